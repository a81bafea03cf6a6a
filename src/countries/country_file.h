#pragma once
// CTCTY.DAT, the country prefix file: its lines read into the prefix table, and the loader that
// shows the file's title lines and the number of prefixes installed.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "countries/prefix_table.h"

namespace miru {

class Console;
class Machine;

inline constexpr std::string_view kCountryFileName = "CTCTY.DAT";
// Characters of a line that are read; the rest of a longer line is skipped.
constexpr std::size_t kCountryLineMax = 255;
// Starts an exact-call line: this character, then a data line whose list holds whole calls.
// A reader that knows only data lines skips it, as it starts with no points digit.
constexpr char kExactCallMarker = '=';

struct CountryFileContents {
  PrefixTable table;
  std::vector<std::string> shownLines;  // the "##" lines from their 4th character
};

// Lines end at CR LF, a lone CR or a lone LF; a Ctrl-Z ends the file as DOS text files do. The
// prefix pending after a line's last comma is carried to the next data line, over any
// exact-call lines between. At most kPrefixCountLimit prefixes and whole calls are taken, the
// first in file order.
CountryFileContents ParseCountryFile(std::span<const std::uint8_t> bytes);
CountryFileContents ParseCountryFile(std::string_view bytes);

// "CTCTY.DAT -> 250 prefixes installed.           ...any key...", the count of prefixes and
// whole calls.
std::string CountLineText(int count);

// Reads CTCTY.DAT from the working directory into the table, shows the title lines and the
// count at the cursor and waits for a key, discarding it with any others typed ahead. The
// table's index is left to IndexedPrefixes; until then each search scans every entry.
void LoadCountryFile(Console& con, Machine& machine, PrefixTable& table);

}  // namespace miru
