#pragma once
// The line editor of the small popup forms (station data, system time and date, a contact's
// time and date): always overwrites, upper-cases what it reads, and ends on a key that tells
// the form where to go next.

#include <cstddef>
#include <cstdint>
#include <string>

namespace miru {

class Console;

// Exit codes of InputTextField.
namespace field_exit {
constexpr std::uint8_t kEnter = 0, kTab = 1, kUp = 3, kDown = 4, kEsc = 5;
}

// The longest text a form field holds.
constexpr std::size_t kMaxFormText = 35;

// Edits text in place at (column, row) of the current window over width cells.
// Exit codes: 0 Enter, 1 Tab, 3 Up, 4 Down, 5 Esc or the extended code 10.
// formChanged is set whenever a character is accepted; callers clear it before the form.
std::uint8_t InputTextField(Console& con, int column, int row, int width, std::string& text,
                            bool& formChanged);

}  // namespace miru
