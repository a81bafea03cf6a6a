/*
 * Asks one question in a popup and returns the typed line.
 */
#include "display/console/prompt_popup.h"

#include "display/console/console.h"
#include "display/console/popups.h"

namespace miru {

namespace {
constexpr std::uint8_t kTitleAttr = 11, kFrameAttr = 12;
}

std::string AskInPopup(Console& con, int x1, int y1, int x2, int y2, std::string_view title,
                       std::string_view prompt) {
  OpenPopup(con, x1, y1, x2, y2, title, kTitleAttr, kFrameAttr);
  con.ClearWindow();
  con.TextColor(colour::kWhite);
  con.WriteAt(3, 1, prompt);
  // Read before ClosePopup, which puts the covered cells back over the prompt and the typed text.
  std::string line = con.ReadLine();
  ClosePopup(con);
  return line;
}

}  // namespace miru
