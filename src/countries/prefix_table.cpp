#include "countries/prefix_table.h"

#include <algorithm>
#include <array>

namespace miru {
namespace {

constexpr std::size_t kPrefixMax = FixedText<9>::kMax;

// FNV-1a: the hash of a text extends the hash of its leading part, so all leading parts of a
// call are hashed in one pass.
constexpr std::uint32_t kHashStart = 2166136261u;
constexpr std::uint32_t HashStep(std::uint32_t h, char c) {
  return (h ^ static_cast<std::uint8_t>(c)) * 16777619u;
}

std::uint32_t HashOf(std::string_view text) {
  std::uint32_t h = kHashStart;
  for (char c : text) h = HashStep(h, c);
  return h;
}

std::uint32_t HashOfSlot(std::uint64_t slot) { return static_cast<std::uint32_t>(slot >> 32); }
std::size_t PositionOfSlot(std::uint64_t slot) { return static_cast<std::uint32_t>(slot) - 1u; }

// The text each kind of entry is indexed by.
std::string_view KeyOf(const PrefixEntry& entry) { return entry.prefix.view(); }
std::string_view KeyOf(const ExactCallEntry& entry) { return entry.call.view(); }

template <class Entry>
const Entry* Probe(const std::vector<Entry>& entries, const PrefixIndex& index,
                   std::string_view text, std::uint32_t hash) {
  const std::size_t mask = index.slots.size() - 1;
  for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
    const std::uint64_t slot = index.slots[i];
    if (slot == 0) return nullptr;
    if (HashOfSlot(slot) != hash) continue;
    const Entry& entry = entries[PositionOfSlot(slot)];
    if (KeyOf(entry) == text) return &entry;
  }
}

const PrefixEntry* Probe(const PrefixTable& table, std::string_view text, std::uint32_t hash) {
  return Probe(table.entries, table.index, text, hash);
}

bool IndexUsable(const PrefixTable& table) {
  return table.index.covered == table.entries.size() && !table.index.slots.empty();
}

template <class Entry>
const Entry* PlainScan(const std::vector<Entry>& entries, std::string_view text) {
  if (text.empty()) return nullptr;
  for (const Entry& entry : entries) {
    if (KeyOf(entry) == text) return &entry;
  }
  return nullptr;
}

// Puts entry position pos into the slots unless its text is there already: the entry read
// first keeps the slot.
template <class Entry>
void Insert(const std::vector<Entry>& entries, PrefixIndex& index, std::size_t pos,
            std::uint32_t hash) {
  const std::string_view key = KeyOf(entries[pos]);
  const std::size_t mask = index.slots.size() - 1;
  for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
    const std::uint64_t slot = index.slots[i];
    if (slot == 0) {
      index.slots[i] = (std::uint64_t{hash} << 32) | (pos + 1);
      ++index.keys;
      return;
    }
    if (HashOfSlot(slot) == hash && KeyOf(entries[PositionOfSlot(slot)]) == key) {
      return;
    }
  }
}

// Sized for every covered entry, so that the slots stay at most half full. The slots of a
// large table do not stay in the cache: with the hashes made first, each slot is fetched a few
// inserts ahead of its own.
template <class Entry>
void Rebuild(const std::vector<Entry>& entries, PrefixIndex& index) {
  std::size_t size = 64;
  while (size < 2 * index.covered + 2) size *= 2;
  index.slots.assign(size, 0);
  index.keys = 0;
  const std::size_t mask = size - 1;
  std::vector<std::uint32_t> hashes(index.covered);
  for (std::size_t pos = 0; pos < index.covered; ++pos) {
    hashes[pos] = HashOf(KeyOf(entries[pos]));
  }
  constexpr std::size_t kAhead = 16;
  for (std::size_t pos = 0; pos < index.covered; ++pos) {
    if (pos + kAhead < index.covered) __builtin_prefetch(&index.slots[hashes[pos + kAhead] & mask]);
    if (!KeyOf(entries[pos]).empty()) Insert(entries, index, pos, hashes[pos]);
  }
}

}  // namespace

bool AddPrefixEntry(PrefixTable& table, const PrefixEntry& entry) {
  if (table.entries.size() >= static_cast<std::size_t>(kPrefixCountLimit)) return false;
  PrefixIndex& index = table.index;
  // Entries pushed directly are indexed by the rebuild as well.
  const bool stale = index.covered != table.entries.size();
  table.entries.push_back(entry);
  index.covered = table.entries.size();
  if (stale || (index.keys + 1) * 2 > index.slots.size()) {
    Rebuild(table.entries, index);
  } else if (!entry.prefix.empty()) {
    // An empty prefix is never looked up, so it takes no slot.
    Insert(table.entries, index, table.entries.size() - 1, HashOf(entry.prefix.view()));
  }
  return true;
}

void IndexPrefixes(PrefixTable& table) {
  table.index.covered = table.entries.size();
  Rebuild(table.entries, table.index);
  table.exactIndex.covered = table.exactCalls.size();
  Rebuild(table.exactCalls, table.exactIndex);
}

const PrefixEntry* FindPrefix(const PrefixTable& table, std::string_view text) {
  if (table.index.covered != table.entries.size()) return FindPrefixPlainScan(table, text);
  if (text.empty() || text.size() > kPrefixMax || !IndexUsable(table)) return nullptr;
  return Probe(table, text, HashOf(text));
}

const PrefixEntry* FindLongestPrefix(const PrefixTable& table, std::string_view text) {
  // No prefix is longer than 9, so longer leading parts cannot be listed.
  text = text.substr(0, std::min(text.size(), kPrefixMax));
  if (table.index.covered != table.entries.size()) {
    for (std::size_t len = text.size(); len > 0; --len) {
      if (const PrefixEntry* found = FindPrefixPlainScan(table, text.substr(0, len))) return found;
    }
    return nullptr;
  }
  if (!IndexUsable(table)) return nullptr;
  std::array<std::uint32_t, kPrefixMax + 1> hashes;
  hashes[0] = kHashStart;
  for (std::size_t i = 0; i < text.size(); ++i) hashes[i + 1] = HashStep(hashes[i], text[i]);
  for (std::size_t len = text.size(); len > 0; --len) {
    if (const PrefixEntry* found = Probe(table, text.substr(0, len), hashes[len])) return found;
  }
  return nullptr;
}

const PrefixEntry* FindPrefixPlainScan(const PrefixTable& table, std::string_view text) {
  return PlainScan(table.entries, text);
}

const ExactCallEntry* FindExactCall(const PrefixTable& table, std::string_view text) {
  const PrefixIndex& index = table.exactIndex;
  if (index.covered != table.exactCalls.size()) return FindExactCallPlainScan(table, text);
  if (table.exactCalls.empty() || text.empty() || index.slots.empty()) return nullptr;
  return Probe(table.exactCalls, index, text, HashOf(text));
}

const ExactCallEntry* FindExactCallPlainScan(const PrefixTable& table, std::string_view text) {
  return PlainScan(table.exactCalls, text);
}

}  // namespace miru
