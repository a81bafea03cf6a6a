/*
 * Checks the printed log, a text of pages parted by form feed lines: a cover sheet, a multiplier
 * check list with the summary, and then the contacts. One test compares a whole file byte for
 * byte; the others split the text into pages and lines and look at a single rule, such as where a
 * page ends, which bands get a section or how a cancelled contact looks. The last two tests cover
 * the details asked for before printing, first the number checks alone and then the popup form
 * driven by scripted keys.
 */
#include "commands/print_log.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "commands/contest_fixture.h"
#include "display/machine/fake_machine.h"
#include "display/terminal/headless_front_end.h"
#include "support/temp_dir.h"

namespace miru {
namespace {

using testing::ContactSpec;
using testing::ContestFixture;
using testing::CrLf;

const std::string kRule = " " + std::string(69, '\xC4');
const std::string kTitle = "   Nr    DATE    UTC  MODE   CALL         BAND Rs Rr NRr  P DXCC  DIST";
// 1 + 62 + 4 + 3 = 70 columns, the same width as kRule, with "mult" worked into the line.
const std::string kLowerRule = " " + std::string(62, '\xC4') + "mult" + std::string(3, '\xC4');
const std::string kClosing = "                               KIMELU(CT) ver 1.0\xE1";

// The total is part of each page line, so the number of pages has to be known before the first of
// these lines is written.
std::string PageLine(int page, int pages) {
  return "                            PAGE  : " + std::to_string(page) + " of " +
         std::to_string(pages);
}

// Splits at CR LF and drops the line ends. The search resumes two characters after each find, so
// `at` ends at the size of the text exactly when the text closes with CR LF. Anything left over is
// reported as a failure but not returned.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t at = 0;
  for (std::size_t end; (end = text.find("\r\n", at)) != std::string::npos; at = end + 2)
    lines.push_back(text.substr(at, end - at));
  EXPECT_EQ(at, text.size()) << "text after the last CR LF";
  return lines;
}

// The pages of a FIL file: the lines between the form feed lines.
std::vector<std::vector<std::string>> Pages(const std::string& text) {
  // Starts with one page, so n form feed lines give n + 1 pages. A form feed at the very end would
  // therefore show up as an empty last page.
  std::vector<std::vector<std::string>> pages(1);
  for (const std::string& line : Lines(text)) {
    if (line == "\f") {
      pages.emplace_back();
    } else {
      pages.back().push_back(line);
    }
  }
  return pages;
}

TEST(PrintLog, TheSmallContestByteForByte) {
  testing::TempDir dir;
  ContestFixture contest;
  PrintLog(contest.input(), dir / "TEST.FIL");
  const std::string hyphens(69, '-');
  const std::string equals(69, '=');
  // Nine contacts fit on one log page of 30 lines, which makes three pages with the cover and the
  // check list. The cover carries no page line but is counted, so numbering starts at 2 of 3. The
  // signing date is the fixture's fixed `today`, which keeps the expected text the same on any
  // day.
  const std::string expected = CrLf({
      // The cover sheet.
      "",
      "",
      "          ***** PORTUGAL  DAY  DX - CONTEST 2026 *****",
      "",
      "",
      "              C  A  L  L       :  CT1ABC",
      "              OPERATOR         :  JOAO SILVA",
      "              HOME ADRESS      :  RUA A 1, LISBOA",
      "              PORTABLE ADRESS  :  ",
      "              CATEGORY         :  SOMB SSB",
      "              DISTRICT         :  LX",
      "              RIG DESCRIPTION",
      "              ================",
      "              TX/RX    : FT-1000",
      "              A N T    : DIPOLE",
      "              SOFTWARE : KIMELU(CT) ver 1.0\xE1",
      "",
      "         This is to certify that in the contest I have operated",
      "         my station in accordance to the license resolution, contest",
      "         rules and ham-spirit principle`s.",
      "",
      "",
      "",
      "      Date  14-6-2026                     Signature................",
      "\f",
      // The check list of the six bands in use and the summary; 160 m counts only in the
      // number of contacts.
      PageLine(2, 3),
      "",
      "              *****  MULTIPLIER CHECK LIST *****",
      "",
      equals,
      " BAND  160 m :",
      " EA    ",
      " TOTAL(160 m):  1",
      hyphens,
      " BAND  80 m :",
      " CT     LX_     PT_    ",
      " TOTAL(80 m):  3",
      hyphens,
      " BAND  40 m :",
      " DL    ",
      " TOTAL(40 m):  1",
      hyphens,
      " BAND  20 m :",
      " VP2E   F     ",
      " TOTAL(20 m):  2",
      hyphens,
      " BAND  15 m :",
      " K     ",
      " TOTAL(15 m):  1",
      hyphens,
      " BAND  10 m :",
      " JA    ",
      " TOTAL(10 m):  1",
      equals,
      "       NR OF QSO        :  9",
      "       NR OF POINTS     :  15",
      "       NR OF MULTIPL.   :  8",
      "       CLAIMED SCORE    :  120",
      "\f",
      // The log.
      PageLine(3, 3),
      "",
      kRule,
      kTitle,
      kLowerRule,
      "    1  10-06-26  1200  SSB  EA1ABC         160 59 59 001  1 EA    ",
      "    2  10-06-26  1201  SSB  CT1XYZ         80  59 59 LX   3 CT    LX_",
      // A new district with no new country: five blanks keep it under DIST.
      "    3  10-06-26  1202  SSB  CT4AAA         80  59 59 PT   3       PT_",
      "    4  10-06-26  1203  SSB  DL1AA/P        40  59 59 012  2 DL    ",
      "    5  10-06-26  1204  SSB  VP2EE/DL1ABC/P 20  59 59 123  3 VP2E  ",
      "    6  10-06-26  1205  SSB  F5XYZ          20  59 59 005  2 F     ",
      "    7  10-06-26  1206  SSB  F5XYZ          20  59 59 007  0  ",
      "    8  15-06-99  2359  SSB  W1AW           15  59 59      1 K     ",
      "    9  10-06-26  1208  SSB  JA1XX          10  59 59 1234 1 JA    ",
      kRule,
      kClosing,
  });
  // Read back from disk, so the line ends and the single-byte characters are checked as they were
  // written to the file.
  EXPECT_EQ(dir.Read("TEST.FIL"), expected);
}

// Gives n contacts with different calls, K1A, K2A and so on, one point each. Country and exchange
// are empty, so a test that needs a multiplier has to add its own contact.
std::vector<ContactSpec> ContactsOn(std::string_view band, int n) {
  std::vector<ContactSpec> contacts;
  for (int i = 1; i <= n; ++i) {
    std::string call = "K";
    call += std::to_string(i);
    call += 'A';
    contacts.push_back({"100626", "1200", std::string(band), call, "", "", 1});
  }
  return contacts;
}

struct PagingCase {
  const char* name;
  int contacts;
  int linesPerPage;
  // The entries add up to `contacts`, and their number plus 2, for the cover and the check list,
  // is the number of pages. A 0 stands for a log page with headings but no contact.
  std::vector<int> perLogPage;  // contact lines on pages 3, 4, ...
};

class PrintLogPaging : public ::testing::TestWithParam<PagingCase> {};

TEST_P(PrintLogPaging, PagesAndTheirNumbers) {
  const PagingCase& c = GetParam();
  ContestFixture contest(ContactsOn("20 ", c.contacts));
  contest.print.linesPerPage = static_cast<std::uint8_t>(c.linesPerPage);
  const std::string text = PrintLogText(contest.input());
  const auto pages = Pages(text);
  const int total = 2 + static_cast<int>(c.perLogPage.size());
  // This has to stop the test on a mismatch, because the loop below uses the page index to look up
  // perLogPage.
  ASSERT_EQ(static_cast<int>(pages.size()), total);
  // The page count worked out beforehand must agree with the pages really produced, or the "of n"
  // in the page lines would be wrong.
  EXPECT_EQ(PrintedPages(c.contacts, c.linesPerPage), total);
  EXPECT_NE(text.substr(text.size() - 3), "\f\r\n") << "the file ends without a form feed";

  EXPECT_EQ(pages[1].front(), PageLine(2, total));
  // Runs on across the pages, because contact numbers do not start again on a new page.
  int counted = 0;
  for (std::size_t p = 2; p < pages.size(); ++p) {
    const std::vector<std::string>& page = pages[p];
    const int lines = c.perLogPage[p - 2];
    SCOPED_TRACE("page " + std::to_string(p + 1));
    // Page line and blank, three heading lines, the contacts, the closing rule, and one more line
    // on the last page only. A last page of 29 contacts has 2 + 3 + 29 + 1 + 1 = 36 lines. The
    // size is asserted first because the checks below index into the page.
    ASSERT_EQ(static_cast<int>(page.size()), 2 + 3 + lines + 1 + (p + 1 == pages.size()));
    EXPECT_EQ(page[0], PageLine(static_cast<int>(p) + 1, total));
    EXPECT_EQ(page[1], "");
    EXPECT_EQ(page[2], kRule);
    EXPECT_EQ(page[3], kTitle);
    EXPECT_EQ(page[4], kLowerRule);
    for (int k = 0; k < lines; ++k) {
      // A leading blank and the four-character number fill the first five columns of a contact
      // line.
      std::string number = " ";
      number += ContactNumberText(++counted);
      EXPECT_EQ(page[5 + static_cast<std::size_t>(k)].substr(0, 5), number);
    }
    EXPECT_EQ(page[5 + static_cast<std::size_t>(lines)], kRule);
  }
  EXPECT_EQ(pages.back().back(), kClosing);
  EXPECT_EQ(counted, c.contacts);
}

// A page filled to its last line is followed by another even if nothing is left for it: 140
// contacts at 70 lines give log pages of 70, 70 and 0, so five pages in all. One contact fewer
// than a full page, as with 29 or 59, opens no further page.
INSTANTIATE_TEST_SUITE_P(Layouts, PrintLogPaging,
                         ::testing::Values(PagingCase{"EmptyLog", 0, 50, {0}},
                                           PagingCase{"OneShortOfAPage", 29, 30, {29}},
                                           PagingCase{"AFullPageOpensTheNext", 30, 30, {30, 0}},
                                           PagingCase{"TwoPagesLessOne", 59, 30, {30, 29}},
                                           PagingCase{"TwoFullPages", 140, 70, {70, 70, 0}}),
                         [](const auto& info) { return std::string(info.param.name); });

// The check list page between its page line and the summary.
std::vector<std::string> CheckList(const ContestFixture& contest) {
  const auto pages = Pages(PrintLogText(contest.input()));
  const std::vector<std::string>& page = pages.at(1);
  // Skips the page line, a blank, the title and another blank, and drops the last five lines, the
  // rule of equals signs and the four summary figures. What stays begins with the rule above the
  // first section.
  return std::vector<std::string>(page.begin() + 4, page.end() - 5);
}

TEST(PrintLog, AnEmptyLogListsTheEntryLinesBandWithNothingInIt) {
  ContestFixture contest(std::vector<ContactSpec>{}, "40 ");
  // The entry line alone puts its band in use. With no multipliers the section keeps one empty
  // line where the entries would stand. The rule above 40 m is of hyphens although the section
  // comes first; in the small contest the equals signs stand above 160 m.
  EXPECT_EQ(CheckList(contest), (std::vector<std::string>{std::string(69, '-'), " BAND  40 m :", "",
                                                          " TOTAL(40 m):  0"}));
}

TEST(PrintLog, OnlyTheBandsInUseHaveASection) {
  std::vector<ContactSpec> contacts = ContactsOn("40 ", 2);
  contacts.push_back({"100626", "1300", "20 ", "DL1AA", "", "DL   ", 2});
  // Returns just the section headings for a given entry band. CheckList hands back its own copies
  // of the lines, so the loop does not depend on the temporary fixture.
  const auto sections = [&](std::string_view entryBand) {
    std::vector<std::string> bands;
    for (const std::string& line : CheckList(ContestFixture(contacts, entryBand))) {
      if (line.rfind(" BAND", 0) == 0) bands.push_back(line);
    }
    return bands;
  };
  EXPECT_EQ(sections("20 "), (std::vector<std::string>{" BAND  40 m :", " BAND  20 m :"}));
  // No contact was made on 15 m; its section comes from the entry line alone. With the entry line
  // on 20 m, a band already worked, nothing is added.
  EXPECT_EQ(sections("15 "),
            (std::vector<std::string>{" BAND  40 m :", " BAND  20 m :", " BAND  15 m :"}));
}

TEST(PrintLog, TheEntryLineOfAFullLogMarksNoBand) {
  ContestFixture contest(ContactsOn("20 ", 2));
  contest.log.capacity = 2;  // the entry line is the slot beyond the last
  // SetEntryBand writes only while `next` is within the capacity. Here `next` is 3 and the
  // capacity 2, so the call changes nothing, and the following line puts the band into slot 3
  // directly. The check list must not look at that slot.
  contest.SetEntryBand("10 ");
  contest.log.at(3).band = "10 ";
  for (const std::string& line : CheckList(contest)) EXPECT_NE(line, " BAND  10 m :");
}

TEST(PrintLog, TenEntriesAreOneLineAndTheEleventhStartsTheNext) {
  // Makes one contact for each wanted entry, each with another country, and returns only the lines
  // holding entries. The table has 11 countries, so `entries` may not exceed 11.
  const auto listLines = [](int entries) {
    std::vector<ContactSpec> contacts;
    static const char* countries[] = {"AA   ", "BB   ", "CC   ", "DD   ", "EE   ", "FF   ",
                                      "GG   ", "HH   ", "II   ", "JJ   ", "KK   "};
    for (int i = 0; i < entries; ++i)
      contacts.push_back({"100626", "1200", "15 ", "K1A", "", countries[i], 1});
    const std::vector<std::string> list = CheckList(ContestFixture(contacts, "15 "));
    // Drops the rule and the band heading in front and the total behind.
    return std::vector<std::string>(list.begin() + 2, list.end() - 1);
  };
  // A country entry takes seven columns, a blank, its five characters and another blank, so ten of
  // them fill the 70 columns of the page.
  const std::string ten = " AA     BB     CC     DD     EE     FF     GG     HH     II     JJ    ";
  EXPECT_EQ(listLines(10), (std::vector<std::string>{ten}));
  EXPECT_EQ(listLines(11), (std::vector<std::string>{ten, " KK    "}));
}

TEST(PrintLog, ACancelledContactIsMarkedAndStillCounted) {
  ContestFixture contest(ContactsOn("20 ", 2));
  // Four 0xFE characters in place of the number are what marks a contact as cancelled; the rest of
  // the record stays as it was.
  contest.log.at(2).number = "\xFE\xFE\xFE\xFE";
  const auto pages = Pages(PrintLogText(contest.input()));
  // Five lines come before the contacts on a log page, so index 6 is the second contact.
  EXPECT_EQ(pages[2][6],
            " \xFE\xFE\xFE\xFE  10-06-26  1200  SSB  K2A            20  59 59      1  CANCELLED!");
  // The summary is the last four lines of the page, and the number of contacts is the first of
  // them.
  EXPECT_EQ(pages[1][pages[1].size() - 4], "       NR OF QSO        :  2");
}

TEST(PrintDetailsEntries, PowerAndLinesPerPageAreRefusedUnlessInRange) {
  const std::vector<std::pair<std::string, std::optional<int>>> power = {
      {"100", 100},          {"1", 1},           {"0", std::nullopt}, {"0000", std::nullopt},
      {"10W", std::nullopt}, {"", std::nullopt}, {"12345", 1234},  // cut to 4 before the test
      {"-5", std::nullopt},                                        // no negative watts
      {" 10", std::nullopt},
  };
  for (const auto& [typed, expected] : power) {
    const std::optional<std::uint16_t> got = PowerOf(typed);
    EXPECT_EQ(got.has_value(), expected.has_value()) << typed;
    // A mismatch above is only reported and the loop goes on, so both values must exist before
    // they are read.
    if (got && expected) {
      EXPECT_EQ(*got, *expected) << typed;
    }
  }
  // 286 would become 30 if it were cut to eight bits before the range test (286 - 256), and so
  // would pass. It is refused because the test is made on the full number. A leading zero does no
  // harm: "050" is 50.
  const std::vector<std::pair<std::string, std::optional<int>>> lines = {
      {"30", 30},           {"70", 70},           {"050", 50},
      {"29", std::nullopt}, {"71", std::nullopt}, {"286", std::nullopt},
      {"3O", std::nullopt}, {"", std::nullopt},
  };
  for (const auto& [typed, expected] : lines) {
    const std::optional<std::uint8_t> got = LinesPerPageOf(typed);
    EXPECT_EQ(got.has_value(), expected.has_value()) << typed;
    if (got && expected) {
      EXPECT_EQ(*got, *expected) << typed;
    }
  }
}

TEST(PrintDetailsForm, AsksForEveryDetailAndAgainForARefusedNumber) {
  testing::TempDir dir;
  FakeMachine machine(dir.path());
  HeadlessFrontEnd keys(machine);
  Console con(keys, machine);
  con.SetWindow(2, 7, 60, 17);
  const Screen before = con.screen();

  // The popup's interior starts at screen column 16, row 8.
  const auto at = [&](int x, int y, int length) {
    // Turns a position inside the popup into screen coordinates, both ends included: x 5, y 2 and
    // length 15 read row 9, columns 20 to 34.
    return ScreenText(con.screen(), 7 + y, 15 + x, 14 + x + length);
  };
  // The whole script is queued before the form is opened. The checks between the keys see the form
  // as it waits for the next field, in the order rig, power, antenna, operators, club, lines per
  // page.
  keys.Then([&] {
        EXPECT_NE(ScreenText(con.screen(), 7, 15, 65).find(" C O N T E S T   L O G   P R I N T "),
                  std::string::npos);
        EXPECT_EQ(at(5, 2, 15), "RIG DESCRIPTION");
        EXPECT_EQ(at(5, 3, 7), "TX/RX :");
        EXPECT_EQ(at(31, 3, 15), "POWER :       W");
        EXPECT_EQ(at(5, 6, 6), "CLUB :");
        EXPECT_EQ(at(1, 13, 24), " ham-spirit principle`s.");
        EXPECT_EQ(con.WhereX(), 15);
        EXPECT_EQ(con.WhereY(), 3);
      })
      .Type("FT-1000 AND A RIG NAME LONGER THAN THIRTY-FIVE\r")
      .Then([&] {
        // Column 15, row 3 of the popup, the first cell of the rig field, is column 30, row 10 on
        // the screen. The mask keeps the text colour and leaves out the background.
        EXPECT_EQ(con.screen().at(15 + 15, 7 + 3).attr & 0x0F, colour::kBlue) << "typed in blue";
      })
      .Type("0\r10W\r")
      .Then([&] {
        // Both "0" and "10W" have been refused by now. The field is emptied and the cursor is back
        // at its first column, so the next text does not mix with the old one.
        EXPECT_EQ(at(39, 3, 3), "   ") << "the refused power blanked";
        EXPECT_EQ(con.WhereX(), 39);
      })
      .Type("100\rDIPOLE\rCT1ABC CT2XYZ\rREP\r")
      .Then([&] { EXPECT_EQ(at(5, 15, 38), "Lines / page   :       (range 30 - 70)"); })
      .Type("29\r71\r286\r30\r");
  PrintDetails details;
  AskPrintDetails(con, details);

  // The first 35 characters typed are kept, the last of them a blank, which is not trimmed.
  EXPECT_EQ(details.rig, "FT-1000 AND A RIG NAME LONGER THAN ");
  EXPECT_EQ(details.power, 100);
  EXPECT_EQ(details.antenna, "DIPOLE");
  EXPECT_EQ(details.operators, "CT1ABC CT2XYZ");
  EXPECT_EQ(details.club, "REP");
  // 29, 71 and 286 were each refused and asked for again; only the fourth answer was taken.
  EXPECT_EQ(details.linesPerPage, 30);
  EXPECT_EQ(keys.pending(), 0u);
  EXPECT_TRUE(con.screen() == before) << "the popup closed, the screen restored";
  EXPECT_EQ(con.windowX1(), 2);
  EXPECT_EQ(con.windowY1(), 7);
}

}  // namespace
}  // namespace miru
