#include "logging/partial_calls.h"

#include <algorithm>

#include "contestlog/contest_log.h"
#include "contestlog/dupe_check.h"
#include "contestlog/log_view.h"
#include "display/console/console.h"
#include "logging/session.h"

namespace miru {

namespace {

constexpr int kListFirstColumn = 3, kListColumnStep = 14, kListLastColumn = 46;
constexpr int kListRows = 6;
// Columns 3, 17, 31 and 45 of six calls each.
constexpr std::size_t kListShown =
    kListRows * ((kListLastColumn - kListFirstColumn) / kListColumnStep + 1);
constexpr int kLinesPerPage = 6;
constexpr std::size_t kPaddedCall = 14;

void OpenInfoWindow(Console& con) {
  con.TextBackground(colour::kBlue);
  con.TextColor(colour::kWhite);
  con.SetWindow(kInfoWindowX1, kInfoWindowY1, kInfoWindowX2, kInfoWindowY2);
  con.ClearWindow();
}

void WriteCheckLine(Console& con, const QsoRecord& qso) {
  const std::string_view number = qso.number;
  if (number.size() < 4) con.Write(std::string(4 - number.size(), ' '));
  con.Write(number);
  con.Write(" ");
  con.Write(qso.time);
  con.Write(" ");
  con.Write(PadCall(qso.call));
  con.Write(" ");
  con.Write(qso.band);
  con.Write(" SSB ");
  con.Write(qso.reportReceived);
  con.Write(" ");
  con.Write(qso.exchangeReceived);
  // A country prefix is kept only on the contact that made it a multiplier.
  if (!qso.countryPrefix.empty()) con.Write("   MULT");
  con.LineEnd();
}

}  // namespace

void LivePartialList(Session& s, std::string_view call) {
  Console& con = s.con;
  const int x = con.WhereX(), y = con.WhereY();
  OpenInfoWindow(con);
  int column = kListFirstColumn, line = 1;
  for (int i : ContactsContaining(s.log, call, s.log.next - 1, s.log.current, kListShown)) {
    con.WriteAt(column, line, s.log.at(i).call);
    if (++line > kListRows) {
      line = 1;
      column += kListColumnStep;
    }
  }
  SelectLogWindow(con);
  con.GotoXY(x, y);
}

void PartialCallCheck(Session& s, std::string_view call) {
  Console& con = s.con;
  OpenInfoWindow(con);
  int listed = 0;
  const int last = std::min(s.log.current, static_cast<int>(s.log.slots.size()) - 1);
  for (int i = 1; i <= last; ++i) {
    if (i == s.log.current) continue;
    const QsoRecord& qso = s.log.at(i);
    if (!CallContains(qso, call)) continue;
    WriteCheckLine(con, qso);
    if (++listed % kLinesPerPage != 0) continue;
    const std::uint8_t ch = con.ReadKey();
    if (ch == 0) con.ReadKey();
    con.ClearWindow();
    if (ch == key::kEsc) break;
  }
  SelectLogWindow(con);
}

std::string PadCall(std::string_view call) {
  std::string padded(call);
  if (padded.size() < kPaddedCall) padded.resize(kPaddedCall, ' ');
  return padded;
}

}  // namespace miru
