#pragma once
// A one-line question in a small popup: the operator types a line, the popup closes and the
// line is the answer.

#include <string>
#include <string_view>

namespace miru {

class Console;

// A popup over screen columns x1-x2, rows y1-y2 with the title; the interior cleared, white
// text, the prompt at (3, 1), then the typed line read there. The popup is closed on return.
std::string AskInPopup(Console& con, int x1, int y1, int x2, int y2, std::string_view title,
                       std::string_view prompt);

}  // namespace miru
