#pragma once
// The country prefix table read from CTCTY.DAT: every listed prefix in file order, with a hash
// index from prefix text to the first entry that lists it.

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "display/machine/fixed_text.h"

namespace miru {

// The room the table was laid out for; a longer file is still taken whole, up to the largest
// count the 16-bit prefix count holds.
constexpr int kMaxPrefixes = 3500;
constexpr int kPrefixCountLimit = 65535;

struct PrefixEntry {
  char pointsDigit = '0';  // '0'..'3'
  FixedText<5> countryId;  // columns 3-7 of the line, blanks included
  FixedText<9> prefix;
};

// Open addressing over entry positions, so that a copied table keeps a valid index.
struct PrefixIndex {
  // 0 is a free slot, otherwise the prefix's hash in the high half and entry position + 1 in
  // the low half: a probe compares the hash before it reads the entry.
  std::vector<std::uint64_t> slots;
  std::size_t keys = 0;     // distinct prefixes held
  std::size_t covered = 0;  // entries [0, covered) are indexed
};

struct PrefixTable {
  std::vector<PrefixEntry> entries;  // in file order; append through AddPrefixEntry
  PrefixIndex index;
  int prefixCount() const { return static_cast<int>(entries.size()); }
};

// Appends the entry and indexes it; false (nothing added) once the table holds
// kPrefixCountLimit entries.
bool AddPrefixEntry(PrefixTable& table, const PrefixEntry& entry);

// Indexes every entry at once: a table filled by pushing its entries (at most
// kPrefixCountLimit) is ready sooner so than through AddPrefixEntry one by one.
void IndexPrefixes(PrefixTable& table);

// The first entry, in file order, whose prefix equals text as a whole; nullptr when none does.
// Uses the index, or the plain scan when entries were added behind the index's back.
const PrefixEntry* FindPrefix(const PrefixTable& table, std::string_view text);
// The same answer by comparing every entry from the first.
const PrefixEntry* FindPrefixPlainScan(const PrefixTable& table, std::string_view text);

// The entry of the longest non-empty leading part of text that is listed (the first read of
// that prefix); nullptr when no leading part is listed.
const PrefixEntry* FindLongestPrefix(const PrefixTable& table, std::string_view text);

}  // namespace miru
