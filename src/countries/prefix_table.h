#pragma once
// The country prefix table read from CTCTY.DAT: every listed prefix in file order, the whole
// calls of the exact-call lines apart from them, and one hash index from a text to the first
// prefix and the first whole call that are that text.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "display/machine/fixed_text.h"

namespace miru {

// The room the table was laid out for; a longer file is still taken whole, up to the largest
// count the 16-bit prefix count holds (prefixes and whole calls together).
constexpr int kMaxPrefixes = 3500;
constexpr int kPrefixCountLimit = 65535;

struct PrefixEntry {
  char pointsDigit = '0';  // '0'..'3'
  FixedText<5> countryId;  // columns 3-7 of the line, blanks included
  FixedText<9> prefix;
};

// A whole call: it stands for that call only, never for a longer one that starts with it.
// There are thousands: each keeps its text and its line's digit and identifier in the table,
// once, so that loading them touches little memory.
struct ExactCallEntry {
  std::uint32_t textAt = 0;  // its first character in PrefixTable::exactCallText
  std::uint8_t length = 0;   // 1 to 14 characters
  std::uint16_t line = 0;    // in PrefixTable::exactCallLines
};

struct ExactCallLine {
  char pointsDigit = '0';
  FixedText<5> countryId;
};

// Open addressing over entry positions, so that a copied table keeps a valid index. Prefixes
// and whole calls share the slots: the probe of a call's whole text finds either.
struct PrefixIndex {
  // 0 is a free slot, otherwise 15 bits of the text's hash, whether it is a whole call, and
  // the entry's position + 1 in the low 16 bits: a probe compares the hash bits before it
  // reads the entry.
  using Slot = std::uint32_t;
  std::vector<Slot> slots;
  std::size_t keys = 0;          // distinct texts held
  std::size_t covered = 0;       // entries [0, covered) are indexed
  std::size_t coveredCalls = 0;  // whole calls [0, coveredCalls) are indexed
};

struct PrefixTable {
  std::vector<PrefixEntry> entries;        // in file order; append through AddPrefixEntry
  std::vector<ExactCallEntry> exactCalls;  // in file order
  std::vector<ExactCallLine> exactCallLines;
  std::string exactCallText;  // the whole calls' texts one after the other
  PrefixIndex index;
  int prefixCount() const { return static_cast<int>(entries.size()); }
  // What the loader installed: the prefixes and the whole calls.
  int installedCount() const { return static_cast<int>(entries.size() + exactCalls.size()); }
};

inline std::string_view CallOf(const PrefixTable& table, const ExactCallEntry& call) {
  return std::string_view(table.exactCallText).substr(call.textAt, call.length);
}
inline const ExactCallLine& LineOf(const PrefixTable& table, const ExactCallEntry& call) {
  return table.exactCallLines[call.line];
}

// Appends the entry and indexes it; false (nothing added) once the table holds
// kPrefixCountLimit entries.
bool AddPrefixEntry(PrefixTable& table, const PrefixEntry& entry);

// Indexes every entry and whole call at once: a table filled by pushing its entries (at most
// kPrefixCountLimit) is ready sooner so than through AddPrefixEntry one by one.
void IndexPrefixes(PrefixTable& table);

// The table, indexed first unless it is already.
const PrefixTable& IndexedPrefixes(PrefixTable& table);

// The first entry, in file order, whose prefix equals text as a whole; nullptr when none does.
// Uses the index, or the plain scan when entries were added behind the index's back.
const PrefixEntry* FindPrefix(const PrefixTable& table, std::string_view text);
// The same answer by comparing every entry from the first.
const PrefixEntry* FindPrefixPlainScan(const PrefixTable& table, std::string_view text);

// The first whole call, in file order, that is text; nullptr when none is.
const ExactCallEntry* FindExactCall(const PrefixTable& table, std::string_view text);
const ExactCallEntry* FindExactCallPlainScan(const PrefixTable& table, std::string_view text);

// The entry of the longest non-empty leading part of text that is listed (the first read of
// that prefix); nullptr when no leading part is listed.
const PrefixEntry* FindLongestPrefix(const PrefixTable& table, std::string_view text);

// The whole call that is text, else the longest listed leading part of it: one of the two is
// set, or neither.
struct CallMatch {
  const ExactCallEntry* exact = nullptr;
  const PrefixEntry* prefix = nullptr;
};
CallMatch FindCall(const PrefixTable& table, std::string_view text);

}  // namespace miru
