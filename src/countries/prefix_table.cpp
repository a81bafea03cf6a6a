#include "countries/prefix_table.h"

#include <algorithm>
#include <array>
#include <type_traits>

namespace miru {
namespace {

constexpr std::size_t kPrefixMax = FixedText<9>::kMax;
constexpr std::size_t kCallMax = FixedText<14>::kMax;

// FNV-1a: the hash of a text extends the hash of its leading part, so all leading parts of a
// call are hashed in one pass, and a whole call lands among the slots of the prefix of its
// length, which the search reads anyway.
constexpr std::uint32_t kHashStart = 2166136261u;
constexpr std::uint32_t HashStep(std::uint32_t h, char c) {
  return (h ^ static_cast<std::uint8_t>(c)) * 16777619u;
}

std::uint32_t HashOf(std::string_view text) {
  std::uint32_t h = kHashStart;
  for (char c : text) h = HashStep(h, c);
  return h;
}

// A slot: 15 bits of the hash, the whole-call bit, the position + 1 in 16 bits, which holds
// every position of a vector of kPrefixCountLimit entries.
using Slot = PrefixIndex::Slot;
constexpr std::size_t kIndexedMax = kPrefixCountLimit;
constexpr Slot kWholeCallBit = 0x10000u;

template <class Entry>
constexpr bool kWholeCall = std::is_same_v<Entry, ExactCallEntry>;

template <class Entry>
Slot TagOf(std::uint32_t hash) {
  return (hash & 0xFFFE0000u) | (kWholeCall<Entry> ? kWholeCallBit : 0u);
}
Slot TagOfSlot(Slot slot) { return slot & 0xFFFF0000u; }
std::size_t PositionOfSlot(Slot slot) { return (slot & 0xFFFFu) - 1u; }

std::string_view KeyOf(const PrefixTable&, const PrefixEntry& entry) { return entry.prefix.view(); }
std::string_view KeyOf(const PrefixTable& table, const ExactCallEntry& entry) {
  const std::string& text = table.exactCallText;
  if (entry.textAt + std::size_t{entry.length} > text.size()) return {};
  return std::string_view(text.data() + entry.textAt, entry.length);
}

template <class Entry>
const std::vector<Entry>& EntriesOf(const PrefixTable& table) {
  if constexpr (kWholeCall<Entry>) {
    return table.exactCalls;
  } else {
    return table.entries;
  }
}

template <class Entry>
const Entry* Probe(const PrefixTable& table, std::string_view text, std::uint32_t hash) {
  const std::vector<Slot>& slots = table.index.slots;
  const std::size_t mask = slots.size() - 1;
  const Slot tag = TagOf<Entry>(hash);
  for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
    const Slot slot = slots[i];
    if (slot == 0) return nullptr;
    if (TagOfSlot(slot) != tag) continue;
    const Entry& entry = EntriesOf<Entry>(table)[PositionOfSlot(slot)];
    if (KeyOf(table, entry) == text) return &entry;
  }
}

// The whole call that is text, else the prefix that is text, in one walk over the slots both
// share.
CallMatch ProbeBoth(const PrefixTable& table, std::string_view text, std::uint32_t hash) {
  const std::vector<Slot>& slots = table.index.slots;
  const std::size_t mask = slots.size() - 1;
  const Slot prefixTag = TagOf<PrefixEntry>(hash);
  const Slot callTag = TagOf<ExactCallEntry>(hash);
  CallMatch match;
  for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
    const Slot slot = slots[i];
    if (slot == 0) return match;
    if (TagOfSlot(slot) == callTag) {
      const ExactCallEntry& call = table.exactCalls[PositionOfSlot(slot)];
      if (CallOf(table, call) == text) return {&call, nullptr};
    } else if (TagOfSlot(slot) == prefixTag && match.prefix == nullptr) {
      const PrefixEntry& entry = table.entries[PositionOfSlot(slot)];
      if (entry.prefix.view() == text) match.prefix = &entry;
    }
  }
}

bool PrefixesIndexed(const PrefixTable& table) {
  return table.index.covered == table.entries.size() && !table.index.slots.empty();
}
bool CallsIndexed(const PrefixTable& table) {
  return table.index.coveredCalls == table.exactCalls.size() && !table.index.slots.empty();
}

template <class Entry>
const Entry* PlainScan(const PrefixTable& table, std::string_view text) {
  if (text.empty()) return nullptr;
  for (const Entry& entry : EntriesOf<Entry>(table)) {
    if (KeyOf(table, entry) == text) return &entry;
  }
  return nullptr;
}

// Puts entry position pos into the slots unless its text is there already as the same kind:
// the entry read first keeps the slot.
template <class Entry>
void Insert(PrefixTable& table, std::size_t pos, std::uint32_t hash) {
  const std::vector<Entry>& entries = EntriesOf<Entry>(table);
  std::vector<Slot>& slots = table.index.slots;
  const std::string_view key = KeyOf(table, entries[pos]);
  const Slot tag = TagOf<Entry>(hash);
  const std::size_t mask = slots.size() - 1;
  for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
    const Slot slot = slots[i];
    if (slot == 0) {
      slots[i] = tag | static_cast<Slot>(pos + 1);
      ++table.index.keys;
      return;
    }
    if (TagOfSlot(slot) == tag && KeyOf(table, entries[PositionOfSlot(slot)]) == key) return;
  }
}

// The hashes of count entries' texts, four at a time: their characters up to the shortest of
// the four are hashed side by side, as four chains of multiplications that do not wait on
// each other.
template <class Entry>
void HashBlock(const PrefixTable& table, const Entry* entries, std::size_t count,
               std::uint32_t* hashes) {
  const auto rest = [](std::uint32_t h, std::string_view text, std::size_t from) {
    for (std::size_t j = from; j < text.size(); ++j) h = HashStep(h, text[j]);
    return h;
  };
  std::size_t k = 0;
  for (; k + 4 <= count; k += 4) {
    const std::string_view a = KeyOf(table, entries[k]), b = KeyOf(table, entries[k + 1]),
                           c = KeyOf(table, entries[k + 2]), d = KeyOf(table, entries[k + 3]);
    std::uint32_t ha = kHashStart, hb = kHashStart, hc = kHashStart, hd = kHashStart;
    const std::size_t common = std::min({a.size(), b.size(), c.size(), d.size()});
    for (std::size_t j = 0; j < common; ++j) {
      ha = HashStep(ha, a[j]);
      hb = HashStep(hb, b[j]);
      hc = HashStep(hc, c[j]);
      hd = HashStep(hd, d[j]);
    }
    hashes[k] = rest(ha, a, common);
    hashes[k + 1] = rest(hb, b, common);
    hashes[k + 2] = rest(hc, c, common);
    hashes[k + 3] = rest(hd, d, common);
  }
  for (; k < count; ++k) hashes[k] = HashOf(KeyOf(table, entries[k]));
}

// The slots of a large table do not stay in the cache: the slots of the next block of
// entries are fetched while this block is inserted.
template <class Entry>
void InsertAll(PrefixTable& table, std::size_t count) {
  constexpr std::size_t kBlock = 16;
  const std::size_t mask = table.index.slots.size() - 1;
  const Entry* entries = EntriesOf<Entry>(table).data();
  std::array<std::uint32_t, 2 * kBlock> hashes;
  HashBlock(table, entries, std::min(count, kBlock), hashes.data());
  for (std::size_t start = 0; start < count; start += kBlock) {
    const std::uint32_t* current = hashes.data() + (start / kBlock % 2) * kBlock;
    std::uint32_t* following = hashes.data() + (start / kBlock % 2 == 0 ? kBlock : 0);
    const std::size_t next = start + kBlock;
    if (next < count) {
      const std::size_t n = std::min(kBlock, count - next);
      HashBlock(table, entries + next, n, following);
      for (std::size_t i = 0; i < n; ++i)
        __builtin_prefetch(&table.index.slots[following[i] & mask]);
    }
    for (std::size_t i = 0; i < std::min(kBlock, count - start); ++i) {
      // An empty text is never looked up, so it takes no slot.
      if (!KeyOf(table, entries[start + i]).empty()) {
        Insert<Entry>(table, start + i, current[i]);
      }
    }
  }
}

bool Crowded(std::size_t keys, std::size_t slots) { return keys * 2 > slots; }

// Sized for every covered entry and whole call, so that the slots stay at most half full.
void Rebuild(PrefixTable& table) {
  PrefixIndex& index = table.index;
  std::size_t size = 64;
  while (Crowded(index.covered + index.coveredCalls + 1, size)) size *= 2;
  index.slots.assign(size, 0);
  index.keys = 0;
  InsertAll<PrefixEntry>(table, index.covered);
  InsertAll<ExactCallEntry>(table, index.coveredCalls);
}

// hashes[n] is the hash of the first n characters of text.
using LeadingHashes = std::array<std::uint32_t, kCallMax + 1>;
std::size_t HashLeadingParts(std::string_view text, LeadingHashes& hashes) {
  const std::size_t length = std::min(text.size(), kCallMax);
  hashes[0] = kHashStart;
  for (std::size_t i = 0; i < length; ++i) hashes[i + 1] = HashStep(hashes[i], text[i]);
  return length;
}

// The longest listed part of at most `longest` characters, through the index.
const PrefixEntry* LongestIndexed(const PrefixTable& table, std::string_view text,
                                  const LeadingHashes& hashes, std::size_t longest) {
  for (std::size_t len = std::min(longest, kPrefixMax); len > 0; --len) {
    if (const PrefixEntry* found = Probe<PrefixEntry>(table, text.substr(0, len), hashes[len])) {
      return found;
    }
  }
  return nullptr;
}

}  // namespace

bool AddPrefixEntry(PrefixTable& table, const PrefixEntry& entry) {
  if (table.entries.size() >= static_cast<std::size_t>(kPrefixCountLimit)) return false;
  PrefixIndex& index = table.index;
  // Entries pushed directly are indexed by the rebuild as well.
  const bool stale =
      index.covered != table.entries.size() || index.coveredCalls != table.exactCalls.size();
  table.entries.push_back(entry);
  index.covered = table.entries.size();
  if (stale || Crowded(index.keys + 1, index.slots.size())) {
    index.coveredCalls = std::min(table.exactCalls.size(), kIndexedMax);
    Rebuild(table);
  } else if (!entry.prefix.empty()) {
    Insert<PrefixEntry>(table, table.entries.size() - 1, HashOf(entry.prefix.view()));
  }
  return true;
}

void IndexPrefixes(PrefixTable& table) {
  // Entries past the limit, pushed behind the loader's back, leave their kind unindexed: the
  // plain scan answers for it.
  table.index.covered = std::min(table.entries.size(), kIndexedMax);
  table.index.coveredCalls = std::min(table.exactCalls.size(), kIndexedMax);
  Rebuild(table);
}

const PrefixTable& IndexedPrefixes(PrefixTable& table) {
  if (table.index.slots.empty()) IndexPrefixes(table);
  return table;
}

const PrefixEntry* FindPrefix(const PrefixTable& table, std::string_view text) {
  if (table.index.covered != table.entries.size()) return FindPrefixPlainScan(table, text);
  if (text.empty() || text.size() > kPrefixMax || !PrefixesIndexed(table)) return nullptr;
  return Probe<PrefixEntry>(table, text, HashOf(text));
}

const PrefixEntry* FindPrefixPlainScan(const PrefixTable& table, std::string_view text) {
  return PlainScan<PrefixEntry>(table, text);
}

const ExactCallEntry* FindExactCall(const PrefixTable& table, std::string_view text) {
  if (table.index.coveredCalls != table.exactCalls.size()) {
    return FindExactCallPlainScan(table, text);
  }
  if (table.exactCalls.empty() || text.empty() || text.size() > kCallMax || !CallsIndexed(table)) {
    return nullptr;
  }
  return Probe<ExactCallEntry>(table, text, HashOf(text));
}

const ExactCallEntry* FindExactCallPlainScan(const PrefixTable& table, std::string_view text) {
  return PlainScan<ExactCallEntry>(table, text);
}

const PrefixEntry* FindLongestPrefix(const PrefixTable& table, std::string_view text) {
  if (table.index.covered != table.entries.size()) {
    // No prefix is longer than 9, so longer leading parts cannot be listed.
    for (std::size_t len = std::min(text.size(), kPrefixMax); len > 0; --len) {
      if (const PrefixEntry* found = FindPrefixPlainScan(table, text.substr(0, len))) return found;
    }
    return nullptr;
  }
  if (!PrefixesIndexed(table)) return nullptr;
  LeadingHashes hashes;
  const std::string_view part = text.substr(0, std::min(text.size(), kPrefixMax));
  return LongestIndexed(table, part, hashes, HashLeadingParts(part, hashes));
}

CallMatch FindCall(const PrefixTable& table, std::string_view text) {
  CallMatch match;
  if (!PrefixesIndexed(table) || !CallsIndexed(table)) {
    match.exact = FindExactCall(table, text);
    if (match.exact == nullptr) match.prefix = FindLongestPrefix(table, text);
    return match;
  }
  LeadingHashes hashes;
  if (table.exactCalls.empty() || text.empty() || text.size() > kCallMax) {
    match.prefix = FindLongestPrefix(table, text);
    return match;
  }
  const std::size_t length = HashLeadingParts(text, hashes);
  if (length <= kPrefixMax) {
    match = ProbeBoth(table, text, hashes[length]);
    if (match.exact != nullptr || match.prefix != nullptr) return match;
    match.prefix = LongestIndexed(table, text, hashes, length - 1);
    return match;
  }
  match.exact = Probe<ExactCallEntry>(table, text, hashes[length]);
  if (match.exact == nullptr) match.prefix = LongestIndexed(table, text, hashes, length);
  return match;
}

}  // namespace miru
