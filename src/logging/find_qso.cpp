/*
 * Searches the log upwards by moving the current contact itself, so the window follows the search.
 */
#include "logging/find_qso.h"

#include "contestlog/contest_log.h"
#include "contestlog/log_view.h"
#include "display/console/console.h"
#include "display/console/popups.h"
#include "display/console/prompt_popup.h"
#include "logging/cursor.h"
#include "logging/log_window.h"
#include "logging/partial_calls.h"
#include "logging/session.h"

namespace miru {

namespace {
constexpr std::size_t kSearchMax = 12;
}

bool QsoMatchesSearch(const ContestLog& log, int index, std::string_view text) {
  if (text.empty()) return false;
  const QsoRecord& qso = log.at(index);
  // The number must match whole, the call only in part: "12" finds contact 12 or a call containing
  // 12, not contact 120.
  return StripChar(qso.number, ' ') == text || CallContains(qso, text);
}

void FindQso(Session& s) {
  const std::string typed = AskInPopup(s.con, 22, 22, 50, 24, " FIND ", "");
  const std::string text = UpperCase(std::string_view(typed).substr(0, kSearchMax));
  HideCursor(s.con);
  if (s.log.current > 1) {
    // Steps before testing, so repeating a search from a match goes on to an earlier one.
    do {
      StepUp(s);
    } while (s.log.current > 1 && !QsoMatchesSearch(s.log, s.log.current, text));
    FlushKeyboard(s.con);
  }
  SetModeCursor(s.con, s.editor.insertMode);
  SelectLogWindow(s.con);
}

}  // namespace miru
