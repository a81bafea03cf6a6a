/*
 * Asks for the print details in a popup and builds the paged log text that PrintLog hands to
 * ReplaceFile. PrintLogText works out the number of pages once and then appends to one string, in
 * this order, the cover sheet, the check list as page 2 and the log from page 3 on.
 * AskPrintDetails fills the details that the text is later made from, and PowerOf and
 * LinesPerPageOf decide which typed numbers it accepts. The page count and the page breaks both
 * take their length from LinesPerPage, which keeps "PAGE n of m" consistent.
 */
#include "commands/print_log.h"

#include <algorithm>
#include <array>

#include "contestlog/band_tables.h"
#include "display/console/popups.h"
#include "display/machine/dos_file.h"
#include "logging/statistics.h"

namespace miru {
namespace {

constexpr char kFormFeed[] = "\f";
constexpr char kHorizontal = '\xC4';
// A contact with this text in its number field is taken for a cancelled one by LogLine.
constexpr std::string_view kCancelledNumber = "\xFE\xFE\xFE\xFE";
constexpr std::size_t kSeparatorWidth = 69;
constexpr int kEntriesPerLine = 10;
constexpr std::size_t kMaxTypedNumber = 4;
constexpr std::size_t kMaxDetailText = 35;

// A whole number of at most 4 typed characters, digits only.
std::optional<int> TypedNumber(std::string_view typed) {
  // The text is cut before it is checked: "12345" counts as 1234, and so does "1234x", whose fifth
  // character is never looked at. Four digits give at most 9999, so value cannot overflow.
  typed = typed.substr(0, std::min(typed.size(), kMaxTypedNumber));
  if (typed.empty()) return std::nullopt;
  int value = 0;
  for (char c : typed) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  return value;
}

// --- the form ---

std::string ReadDetail(Console& con, int x, int y) {
  con.GotoXY(x, y);
  const std::string line = con.ReadLine();
  // A longer line is shortened without asking again.
  return line.substr(0, std::min(line.size(), kMaxDetailText));
}

// Blanks the entry's cells and reads until the typed text is accepted.
template <typename Accept>
auto ReadNumberUntil(Console& con, int x, int y, int blanks, Accept accept) {
  for (;;) {
    con.WriteAt(x, y, std::string(static_cast<std::size_t>(blanks), ' '));
    con.GotoXY(x, y);
    // accept takes the typed line and returns an optional, and the function's return type follows
    // from the value inside it. An empty optional starts another round, so the loop ends only with
    // an accepted value.
    if (auto value = accept(con.ReadLine())) return *value;
  }
}

// --- the file ---

std::string PageLine(int page, int pages) {
  return "                            PAGE  : " + std::to_string(page) + " of " +
         std::to_string(pages);
}

void AddRuleLine(std::string& out) { AddLine(out, " " + std::string(69, kHorizontal)); }

void AddLogHeader(std::string& out) {
  AddRuleLine(out);
  AddLine(out, "   Nr    DATE    UTC  MODE   CALL         BAND Rs Rr NRr  P DXCC  DIST");
  // 62 strokes, the 4 letters of "mult" and 3 more strokes make 69, the same width as the rule
  // line above the headings.
  AddLine(out, " " + std::string(62, kHorizontal) + "mult" + std::string(3, kHorizontal));
}

void AddCoverSheet(std::string& out, const ExportInput& in) {
  const std::string year = std::to_string(in.today.year);
  AddLine(out);
  AddLine(out);
  AddLine(out, "          ***** PORTUGAL  DAY  DX - CONTEST " + year + " *****");
  AddLine(out);
  AddLine(out);
  const StationParams& st = in.station;
  AddLine(out, "              C  A  L  L       :  " + st.callsign.str());
  AddLine(out, "              OPERATOR         :  " + st.operatorName.str());
  AddLine(out, "              HOME ADRESS      :  " + st.homeAddress.str());
  AddLine(out, "              PORTABLE ADRESS  :  " + st.portableAddress.str());
  AddLine(out, "              CATEGORY         :  SOMB SSB");
  AddLine(out, "              DISTRICT         :  " + st.district.str());
  AddLine(out, "              RIG DESCRIPTION");
  AddLine(out, "              ================");
  AddLine(out, "              TX/RX    : " + in.print.rig.str());
  AddLine(out, "              A N T    : " + in.print.antenna.str());
  AddLine(out, "              SOFTWARE : KIMELU(CT) ver " + std::string(kVersionText));
  AddLine(out);
  AddLine(out, "         This is to certify that in the contest I have operated");
  AddLine(out, "         my station in accordance to the license resolution, contest");
  AddLine(out, "         rules and ham-spirit principle`s.");
  AddLine(out);
  AddLine(out);
  AddLine(out);
  AddLine(out, "      Date  " + std::to_string(in.today.day) + "-" +
                   std::to_string(in.today.month) + "-" + year +
                   "                     Signature................");
  AddLine(out, kFormFeed);
}

// A band is in use when a contact or the entry line is on it; a full log has no entry line.
std::array<bool, kBandCount + 1> BandsInUse(const ContestLog& log) {
  std::array<bool, kBandCount + 1> inUse{};
  const int last = log.full() ? log.logged() : log.next;
  for (int i = 1; i <= last; ++i) {
    inUse[static_cast<std::size_t>(BandIndexOf(log.at(i).band))] = true;
  }
  // Slot 0 stands for no band, so a mark left there by the loop is dropped.
  inUse[0] = false;
  return inUse;
}

void AddBandSection(std::string& out, BandIndex b, const BandMultList& list) {
  const std::string band = StripChar(BandTable[static_cast<std::size_t>(b)], ' ');
  // The double rule belongs to band 1, not to the first section printed: when band 1 is not in
  // use, the list begins with a single rule.
  AddLine(out, std::string(kSeparatorWidth, b == 1 ? '=' : '-'));
  AddLine(out, " BAND  " + band + " m :");
  std::string entries;
  const int count = MultCount(list);
  for (int k = 0; k < count; ++k) {
    // The break is put in before the 11th, 21st and following tens, not after the 10th, so a list
    // of exactly 10 entries leaves no empty line behind. A band without multipliers still gets one
    // empty line.
    if (k > 0 && k % kEntriesPerLine == 0) AddLine(entries);
    entries += ' ';
    entries += list.entries[static_cast<std::size_t>(k)];
    entries += ' ';
  }
  AddLine(out, entries);
  AddLine(out, " TOTAL(" + band + " m):  " + std::to_string(count));
}

void AddCheckListPage(std::string& out, const ExportInput& in, int pages) {
  AddLine(out, PageLine(2, pages));
  AddLine(out);
  AddLine(out, "              *****  MULTIPLIER CHECK LIST *****");
  AddLine(out);
  const std::array<bool, kBandCount + 1> inUse = BandsInUse(in.log);
  for (BandIndex b = 1; b <= kBandCount; ++b) {
    if (inUse[static_cast<std::size_t>(b)])
      AddBandSection(out, b, in.book.lists[static_cast<std::size_t>(b)]);
  }
  AddLine(out, std::string(kSeparatorWidth, '='));
  AddLine(out, "       NR OF QSO        :  " + std::to_string(in.log.logged()));
  // The points, multipliers and score come from in.totals and are not summed from the sections
  // above, so the input must carry totals that belong to its book.
  AddLine(out, "       NR OF POINTS     :  " + std::to_string(in.totals.pointTotal));
  AddLine(out, "       NR OF MULTIPL.   :  " + std::to_string(in.totals.multTotal));
  AddLine(out, "       CLAIMED SCORE    :  " + std::to_string(ClaimedScore(in.totals)));
  AddLine(out, kFormFeed);
}

// Number, time, band and reports are written as stored, so their widths must already suit the
// headings of AddLogHeader. Call, exchange and, before a district, the country prefix are padded
// here; a call of more than 14 characters pushes the rest of its line to the right.
std::string LogLine(const QsoRecord& qso) {
  const DateParts date = PartsOfDate(qso.date);
  std::string line = " ";
  line += qso.number;
  line += "  ";
  line += JoinDate(date.day, date.month, date.year, '-');
  line += "  ";
  line += qso.time;
  line += "  SSB  ";
  line += PadRight(qso.call, 14);
  line += ' ';
  line += qso.band;
  line += ' ';
  line += qso.reportSent;
  line += ' ';
  line += qso.reportReceived;
  line += ' ';
  line += PadRight(qso.exchangeReceived, 4);
  line += ' ';
  line += std::to_string(qso.points);
  line += ' ';
  // A district without a new country still stands under DIST.
  line += qso.district.empty() ? std::string(qso.countryPrefix) : PadRight(qso.countryPrefix, 5);
  line += ' ';
  line += qso.district;
  // A cancelled contact keeps its line and counts towards the page length like the others.
  if (qso.number == kCancelledNumber) line += "CANCELLED!";
  return line;
}

// Print details that were never asked for hold 0 lines; a page then holds one.
int LinesPerPage(const PrintDetails& details) { return std::max<int>(1, details.linesPerPage); }

void AddLogPages(std::string& out, const ExportInput& in, int pages) {
  const int perPage = LinesPerPage(in.print);
  // The cover sheet and the check list are pages 1 and 2.
  int page = 3;
  AddLine(out, PageLine(page, pages));
  AddLine(out);
  AddLogHeader(out);
  for (int i = 1; i <= in.log.logged(); ++i) {
    AddLine(out, LogLine(in.log.at(i)));
    // The next page is begun as soon as one is full, even when no contact is left. With 50
    // contacts and 50 lines a page, page 3 holds them all and page 4 only the headings, which
    // agrees with PrintedPages: 3 + 50 / 50 = 4.
    if (i % perPage == 0) {
      AddRuleLine(out);
      AddLine(out, kFormFeed);
      AddLine(out, PageLine(++page, pages));
      AddLine(out);
      AddLogHeader(out);
    }
  }
  // The last page is closed by the rule and the version line, with no form feed after it.
  AddRuleLine(out);
  AddLine(out, "                               KIMELU(CT) ver " + std::string(kVersionText));
}

}  // namespace

std::optional<std::uint16_t> PowerOf(std::string_view typed) {
  const std::optional<int> value = TypedNumber(typed);
  // Zero is refused like text that is no number; what remains is 1 to 9999 and fits 16 bits.
  if (!value || *value == 0) return std::nullopt;
  return static_cast<std::uint16_t>(*value);
}

std::optional<std::uint8_t> LinesPerPageOf(std::string_view typed) {
  const std::optional<int> value = TypedNumber(typed);
  // The range is checked on the int, before the value is narrowed to 8 bits; leading zeros do no
  // harm, as "0045" gives 45.
  if (!value || *value < 30 || *value > 70) return std::nullopt;
  return static_cast<std::uint8_t>(*value);
}

// The division drops the remainder: 120 contacts at 50 lines give 3 + 2 = 5 pages. linesPerPage
// must not be 0, which PrintLogText ensures by passing the result of LinesPerPage.
int PrintedPages(int contacts, int linesPerPage) { return 3 + contacts / linesPerPage; }

void AskPrintDetails(Console& con, PrintDetails& details) {
  OpenPopup(con, 15, 7, 65, 24, " C O N T E S T   L O G   P R I N T ", 10, 11);
  con.ClearWindow();
  con.TextColor(colour::kWhite);
  con.WriteAt(5, 2, "RIG DESCRIPTION");
  con.WriteAt(5, 3, "TX/RX :");
  con.WriteAt(31, 3, "POWER :       W");
  con.WriteAt(5, 4, "A N T :");
  con.WriteAt(5, 5, "OPERATORS :");
  con.WriteAt(5, 6, "CLUB :");

  // The declaration, and then the typed entries, in blue.
  con.TextColor(colour::kBlue);
  con.WriteAt(1, 10, " This is to certify that in the contest I have");
  con.WriteAt(1, 11, " have operated my station in accordance to the");
  con.WriteAt(1, 12, " license resolution, contest rules and");
  con.WriteAt(1, 13, " ham-spirit principle`s.");

  // Each entry goes into details as soon as it is read, so an empty line replaces an earlier text
  // with an empty one.
  details.rig = ReadDetail(con, 15, 3);
  details.power = ReadNumberUntil(con, 39, 3, 3, PowerOf);
  details.antenna = ReadDetail(con, 15, 4);
  details.operators = ReadDetail(con, 17, 5);
  details.club = ReadDetail(con, 12, 6);

  con.TextColor(colour::kWhite);
  con.WriteAt(5, 15, "Lines / page   :       (range 30 - 70)");
  details.linesPerPage = ReadNumberUntil(con, 23, 15, 4, LinesPerPageOf);
  ClosePopup(con);
}

std::string PrintLogText(const ExportInput& in) {
  const int pages = PrintedPages(in.log.logged(), LinesPerPage(in.print));
  std::string out;
  AddCoverSheet(out, in);
  AddCheckListPage(out, in, pages);
  AddLogPages(out, in, pages);
  return out;
}

void PrintLog(const ExportInput& in, const std::filesystem::path& path) {
  ReplaceFile(path, PrintLogText(in), "PrintLog");
}

}  // namespace miru
