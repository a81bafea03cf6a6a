#pragma once
// JUMP TO (Alt-1): a logged contact chosen by its number becomes the current one, on the top
// row of a redrawn log window.

#include <optional>
#include <string_view>

namespace miru {

struct Session;

// The typed line as a whole number: digits only, blanks around them allowed.
std::optional<int> WholeNumber(std::string_view line);

// Asks for the number; anything but a logged contact's number (no number, 0, the entry line
// or beyond, text) changes nothing.
void JumpToQso(Session& s);

}  // namespace miru
