// The Cabrillo 3.0 file: its header tag by tag against the tags and values WWROF publishes for
// the format, its QSO lines column by column on the published QSO template, the rig's frequency
// where a contact has it, and ASCII only.

#include "commands/cabrillo3_export.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "commands/cabrillo_export.h"
#include "commands/contest_fixture.h"
#include "support/temp_dir.h"

namespace miru {
namespace {

using testing::ContestFixture;

std::vector<std::string> LinesOf(const std::string& text) {
  std::vector<std::string> lines;
  for (std::size_t from = 0; from < text.size();) {
    const std::size_t end = text.find("\r\n", from);
    if (end == std::string::npos) {
      lines.push_back(text.substr(from) + "<no CR LF>");
      break;
    }
    lines.push_back(text.substr(from, end - from));
    from = end + 2;
  }
  return lines;
}

std::vector<std::string> Words(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> words;
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

struct Tag {
  std::string tag;    // the header tag, with its colon
  std::string value;  // after the colon and one blank
};

// The header of the small contest, in the tags and values of the Cabrillo 3.0 header list.
const std::vector<Tag> kHeader = {
    {"START-OF-LOG:", "3.0"},
    {"CALLSIGN:", "CT1ABC"},
    {"CONTEST:", "MIRU-CONTEST"},  // A-Z, 0-9 and '-' only, at most 32
    {"CATEGORY-OPERATOR:", "SINGLE-OP"},
    {"CATEGORY-ASSISTED:", "NON-ASSISTED"},
    {"CATEGORY-BAND:", "ALL"},
    {"CATEGORY-MODE:", "SSB"},
    {"CATEGORY-POWER:", "LOW"},  // 100 W
    {"CATEGORY-STATION:", "FIXED"},
    {"CATEGORY-TRANSMITTER:", "ONE"},
    {"CLAIMED-SCORE:", "120"},  // 8 multipliers x 15 points, 160 m left out
    {"CLUB:", "REP"},
    {"NAME:", "JOAO SILVA"},
    {"ADDRESS:", "RUA A 1, LISBOA"},
    {"OPERATORS:", "CT1ABC CT2XYZ"},
    {"CREATED-BY:", "miru 1.0 beta"},
};

TEST(Cabrillo3Export, TheHeaderTagByTag) {
  testing::TempDir dir;
  ContestFixture contest;
  ExportCabrillo3(contest.input(), kCabrillo3Contest, Assistance::NonAssisted, dir / "TEST.CB3");
  const std::vector<std::string> lines = LinesOf(dir.Read("TEST.CB3"));
  ASSERT_EQ(lines.size(), kHeader.size() + 9 + 1);
  for (std::size_t i = 0; i < kHeader.size(); ++i) {
    SCOPED_TRACE(kHeader[i].tag);
    // "TAG: value": the tag, its colon, one blank.
    EXPECT_EQ(lines[i], kHeader[i].tag + " " + kHeader[i].value);
  }
  EXPECT_EQ(lines.back(), "END-OF-LOG:") << "the last line, with nothing after the colon";

  const std::string assisted = Cabrillo3Text(contest.input(), "X", Assistance::Assisted);
  EXPECT_NE(assisted.find("\r\nCATEGORY-ASSISTED: ASSISTED\r\n"), std::string::npos);
}

TEST(Cabrillo3Export, TheQsoLinesOnTheTemplateWithTheRigsFrequencyWhereKnown) {
  ContestFixture contest;
  ContactFrequencies frequencies;
  frequencies.Set(4, {7'012'345, Sideband::Lower});
  frequencies.Set(5, {14'205'300, Sideband::Upper});
  frequencies.Set(9, {29'699'999, Sideband::Unknown});  // cut to 29699, never 29700
  ExportInput in = contest.input();
  in.frequencies = &frequencies;
  const std::vector<std::string> lines = LinesOf(Cabrillo3Text(in));
  // The template's columns: freq 6, mo 12, date 15, time 26, call 31, rst 45, exch 49, call 56,
  // rst 70, exch 74.
  const std::vector<std::string> expected = {
      //      6     12 15         26   31            45  49     56            70  74
      "QSO:  1800 PH 2026-06-10 1200 CT1ABC        59  LX     EA1ABC        59  001",
      "QSO:  3500 PH 2026-06-10 1201 CT1ABC        59  LX     CT1XYZ        59  LX",
      "QSO:  3500 PH 2026-06-10 1202 CT1ABC        59  LX     CT4AAA        59  PT",
      "QSO:  7012 PH 2026-06-10 1203 CT1ABC        59  LX     DL1AA/P       59  012",
      // 14 characters: kept whole, the rest one column to the right.
      "QSO: 14205 PH 2026-06-10 1204 CT1ABC        59  LX     VP2EE/DL1ABC/P 59  123",
      "QSO: 14000 PH 2026-06-10 1205 CT1ABC        59  LX     F5XYZ         59  005",
      "QSO: 14000 PH 2026-06-10 1206 CT1ABC        59  LX     F5XYZ         59  007",
      // No exchange: the line ends after the report, so nothing stands where it would be.
      "QSO: 21000 PH 1999-06-15 2359 CT1ABC        59  LX     W1AW          59",
      "QSO: 29699 PH 2026-06-10 1208 CT1ABC        59  LX     JA1XX         59  1234",
  };
  const std::size_t first = kHeader.size();
  ASSERT_EQ(lines.size(), first + expected.size() + 1);
  for (std::size_t k = 0; k < expected.size(); ++k) {
    SCOPED_TRACE(expected[k]);
    EXPECT_EQ(lines[first + k], expected[k]);
    std::vector<std::string> words = Words(expected[k]);
    EXPECT_EQ(words.size(), k == 7 ? 10u : 11u) << "a field a word";
  }
  // Without the rig's frequencies every contact is on its band's edge.
  EXPECT_EQ(LinesOf(Cabrillo3Text(contest.input()))[first + 4].substr(0, 10), "QSO: 14000");
}

TEST(Cabrillo3Export, BlanksInsideAFieldAreLeftOutSoThatItStaysOneWord) {
  ContestFixture contest({{"100626", "1200", "15 ", "K1 A", "0 12", "K    ", 1, "5 9", "5 7"}});
  EXPECT_EQ(Cabrillo3QsoLine(contest.input(), 1),
            "QSO: 21000 PH 2026-06-10 1200 CT1ABC        59  LX     K1A           57  012");
}

TEST(Cabrillo3Export, StationDataReachesTheFileInAsciiAndEmptyTagsAreLeftOut) {
  ContestFixture contest(std::vector<testing::ContactSpec>{});
  contest.station.callsign = "CT1 ABC";
  contest.station.operatorName = "JOS\x90 CONCEI\x80\x8EO \xC4";  // É, Ç, Ä and a line piece
  contest.station.homeAddress = "";
  contest.print.club = "";
  contest.print.operators = "";
  contest.print.power = 5;
  const std::string text = Cabrillo3Text(contest.input(), "PORTUGAL-DAY");
  for (char c : text) {
    const auto u = static_cast<unsigned char>(c);
    ASSERT_TRUE((u >= 32 && u <= 126) || c == '\r' || c == '\n') << "byte " << int{u};
  }
  const std::vector<std::string> lines = LinesOf(text);
  const std::vector<std::string> want = {
      "START-OF-LOG: 3.0",
      "CALLSIGN: CT1ABC",
      "CONTEST: PORTUGAL-DAY",
      "CATEGORY-OPERATOR: SINGLE-OP",
      "CATEGORY-ASSISTED: NON-ASSISTED",
      "CATEGORY-BAND: ALL",
      "CATEGORY-MODE: SSB",
      "CATEGORY-POWER: QRP",
      "CATEGORY-STATION: FIXED",
      "CATEGORY-TRANSMITTER: ONE",
      "CLAIMED-SCORE: 0",
      "NAME: JOSE CONCEICAO ?",
      "CREATED-BY: miru 1.0 beta",
      "END-OF-LOG:",
  };
  EXPECT_EQ(lines, want);
}

TEST(Cabrillo3Export, PowerCategoriesAndContestTexts) {
  const std::pair<int, std::string_view> powers[] = {{1, "QRP"},   {5, "QRP"},    {6, "LOW"},
                                                     {100, "LOW"}, {101, "HIGH"}, {9999, "HIGH"}};
  for (const auto& [watts, category] : powers) {
    EXPECT_EQ(PowerCategory(static_cast<std::uint16_t>(watts)), category) << watts;
  }
  EXPECT_EQ(Cabrillo3ContestOf("ct-day-2026"), "CT-DAY-2026");
  EXPECT_EQ(Cabrillo3ContestOf(std::string(32, 'A')), std::string(32, 'A'));
  for (const char* refused : {"", "CT DAY", "CT_DAY", "MIRU-Contest\xE1", "A\nB"}) {
    EXPECT_FALSE(Cabrillo3ContestOf(refused)) << refused;
  }
  EXPECT_FALSE(Cabrillo3ContestOf(std::string(33, 'A')));
  EXPECT_EQ(CabrilloAscii("Stra\xE1"
                          "e \x91 \x92 \xA4\xA5 \x01\x7F\xFE"),
            "Strasse ae AE nN ???");
}

}  // namespace
}  // namespace miru
