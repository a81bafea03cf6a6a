/*
 * Reads a contact number from a popup and, if that contact is logged, makes it current and redraws
 * the window from it.
 */
#include "logging/jump_to_qso.h"

#include <string>

#include "contestlog/contest_log.h"
#include "display/console/console.h"
#include "display/console/prompt_popup.h"
#include "logging/log_window.h"
#include "logging/session.h"

namespace miru {

namespace {
constexpr int kCallColumn = 14;
constexpr std::size_t kMaxDigits = 9;  // stays within int
}  // namespace

std::optional<int> WholeNumber(std::string_view line) {
  const std::size_t first = line.find_first_not_of(' ');
  // An empty or all-blank line ends here, so the trimming below has a character to find at both
  // ends.
  if (first == std::string_view::npos) return std::nullopt;
  line = line.substr(first, line.find_last_not_of(' ') - first + 1);
  if (line.size() > kMaxDigits) return std::nullopt;
  int value = 0;
  for (char c : line) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  return value;
}

void JumpToQso(Session& s) {
  const std::optional<int> number =
      WholeNumber(AskInPopup(s.con, 23, 22, 41, 24, " JUMP TO ", "QSO Nr : "));
  // next is the entry line, so with next at 5 the numbers 1 to 4 are accepted.
  if (!number || *number < 1 || *number >= s.log.next) return;
  s.log.current = *number;
  // Must be row 1 to agree with the Top alignment of the redraw.
  s.view.currentRow = 1;
  RedrawLogWindow(s, Alignment::Top);
  s.con.GotoXY(kCallColumn, 1);
}

}  // namespace miru
