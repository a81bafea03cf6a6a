#pragma once
// The characters of calls as small numbers, for the indexes of the texts that calls contain:
// A-Z as 0-25, 0-9 as 26-35, '/' as 36 and every other character as kOtherSymbol.

#include <array>
#include <cstddef>
#include <cstdint>

namespace miru {

inline constexpr std::size_t kCallSymbols = 37;
inline constexpr std::uint8_t kOtherSymbol = kCallSymbols;

inline constexpr std::array<std::uint8_t, 256> kCallSymbolOf = [] {
  std::array<std::uint8_t, 256> table{};
  table.fill(kOtherSymbol);
  for (int c = 'A'; c <= 'Z'; ++c)
    table[static_cast<std::size_t>(c)] = static_cast<std::uint8_t>(c - 'A');
  for (int c = '0'; c <= '9'; ++c)
    table[static_cast<std::size_t>(c)] = static_cast<std::uint8_t>(26 + c - '0');
  table['/'] = 36;
  return table;
}();

inline std::size_t CallSymbol(char c) { return kCallSymbolOf[static_cast<unsigned char>(c)]; }

}  // namespace miru
