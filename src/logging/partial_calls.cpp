#include "logging/partial_calls.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "contestlog/contest_log.h"
#include "contestlog/dupe_check.h"
#include "contestlog/log_view.h"
#include "contestlog/scp_database.h"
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
constexpr int kScpColour = colour::kYellow;

void OpenInfoWindow(Console& con) {
  con.TextBackground(colour::kBlue);
  con.TextColor(colour::kWhite);
  con.SetWindow(kInfoWindowX1, kInfoWindowY1, kInfoWindowX2, kInfoWindowY2);
  con.ClearWindow();
}

// The place'th of the list's four columns of six, by column.
void WriteListed(Console& con, std::size_t place, std::string_view call) {
  const int column = kListFirstColumn + kListColumnStep * static_cast<int>(place / kListRows);
  con.WriteAt(column, 1 + static_cast<int>(place % kListRows), call);
}

// The database's calls that contain the text, but for the log's calls listed, in the places
// after those (on the second page, the next 24 of them), in their own colour; below them which
// of them are shown and how many there are.
void ListScpCalls(Session& s, std::string_view call, const std::vector<int>& logged,
                  std::size_t place) {
  Console& con = s.con;
  const ScpDatabase& db = ScpCalls(s.scp);
  std::vector<std::uint32_t> found = ScpCallsContaining(db, call);
  for (int i : logged) {
    const std::optional<std::uint32_t> same = ScpIndexOf(db, s.log.at(i).call.view());
    if (!same) continue;
    const auto at = std::lower_bound(found.begin(), found.end(), *same);
    if (at != found.end() && *at == *same) found.erase(at);
  }
  const std::size_t firstPageFree = kListShown - logged.size();
  const std::size_t from = s.editor.scpSecondPage ? firstPageFree : 0;
  const std::size_t to = std::max(from, std::min(found.size(), from + kListShown - place));
  if (!s.editor.scpSecondPage) s.editor.scpMore = found.size() > to;
  // A call the database does not know leaves the window as the log's calls alone leave it.
  if (found.empty()) return;
  con.TextColor(kScpColour);
  for (std::size_t k = from; k < to; ++k) WriteListed(con, place++, db.calls[found[k]].view());
  std::string count = "MASTER.SCP ";
  count += to > from ? std::to_string(from + 1) + "-" + std::to_string(to) : "-";
  count += " of " + std::to_string(found.size());
  if (s.editor.scpSecondPage) {
    count += "   Alt-C: back";
  } else if (found.size() > to) {
    count += "   Alt-C: more";
  }
  con.WriteAt(kListFirstColumn, kListRows + 1, count);
  con.TextColor(colour::kWhite);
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
  std::vector<int> logged;
  if (s.log.next > 1) {
    logged = ContactsContaining(s.log, call, s.log.next - 1, s.log.current, kListShown);
  }
  const bool scpShown = ScpKnown(s.scp) && call.size() >= kScpMinText;
  if (!scpShown) s.editor.scpMore = false;
  std::size_t place = 0;
  if (!(scpShown && s.editor.scpSecondPage)) {
    for (int i : logged) WriteListed(con, place++, s.log.at(i).call);
  }
  if (scpShown) ListScpCalls(s, call, logged, place);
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
    // A full page waits only when there is more to show: the last page stays without a wait.
    if (listed > 0 && listed % kLinesPerPage == 0) {
      const std::uint8_t ch = con.ReadKey();
      if (ch == 0) con.ReadKey();
      con.ClearWindow();
      if (ch == key::kEsc) break;
    }
    WriteCheckLine(con, qso);
    ++listed;
  }
  SelectLogWindow(con);
}

std::string PadCall(std::string_view call) {
  std::string padded(call);
  if (padded.size() < kPaddedCall) padded.resize(kPaddedCall, ' ');
  return padded;
}

}  // namespace miru
