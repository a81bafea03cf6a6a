#pragma once
// The country prefix table read from CTCTY.DAT.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "display/fixed_text.h"

namespace miru {

class Console;

constexpr int kMaxPrefixes = 3500;

struct PrefixEntry {
  char pointsDigit = '0';     // '0'..'3'
  FixedText<5> countryId;     // columns 3-7 of the line, blanks included
  FixedText<9> prefix;
};

struct PrefixTable {
  std::vector<PrefixEntry> entries;  // in file order
  // A lookup index built once after loading (see country_index.h / the loader).
  // Implementation detail owned by the countries library.
  std::vector<std::uint32_t> index;
  int prefixCount() const { return static_cast<int>(entries.size()); }
};

}  // namespace miru
