#pragma once
// The program's help: the command and key summary in a popup over the whole screen, two pages
// of 23 lines that the operator scrolls a line or a page at a time and leaves with Esc.

#include <array>
#include <cstdint>
#include <string_view>

namespace miru {

class Console;

constexpr int kHelpLineCount = 37;
constexpr int kHelpRowsShown = 23;
constexpr int kHelpLastTop = kHelpLineCount - kHelpRowsShown;  // the second page: lines 15-37

// Lines 1 to 37 at indexes 0 to 36, code page 437.
extern const std::array<std::string_view, kHelpLineCount> HelpLines;

// Light cyan for a line that starts with a blank (the headings), yellow for the others.
int HelpLineColour(std::string_view line);

// Shows the help until Esc, then closes it, the screen as before. The cursor is hidden while it
// is shown and gets back the shape it had.
void ShowHelp(Console& con);

}  // namespace miru
