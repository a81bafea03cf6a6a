#pragma once
// The list of existing contests shown before the name prompt, and the rules for a contest name.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace miru {

class Console;

// Opens the popup " ARCHIVED CONTEST FILES " at (x1, y1)-(x2, y1 + R + 2), where R is the
// number of name rows (five names a row, at most 11), lists the base names of the entries
// matching mask, waits for a key after each full page of 60, and shows the free disk space on
// the last interior row. The popup stays open, its interior the current window. Returns the
// screen row just below the popup. The fourth coordinate is not used: the list sets the height.
int PickContestFile(Console& con, int x1, int y1, int x2, int unusedY2, std::string_view mask,
                    std::uint8_t titleAttr, std::uint8_t frameAttr);

// False for the empty name and for a name holding, in its first 12 characters, a space or one
// of ( ) * + , . / : ; < = > ? [ \ ].
bool IsValidFileName(std::string_view name);

// value in a field of width characters with decimals places; decimals 0 rounds to a whole
// number; decimals >= width gives the exponent form. A longer text is not cut.
std::string RealToText(double value, int width, int decimals);

// The contest name given on the command line: upper-cased and cut to 8 characters, then held
// to the rule of a typed name, so that it can never reach outside the current directory.
// nullopt for a name that is refused.
std::optional<std::string> BaseNameFromArgument(std::string_view arg);

}  // namespace miru
