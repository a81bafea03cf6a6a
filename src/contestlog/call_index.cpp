#include "contestlog/call_index.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cstring>
#include <limits>
#include <type_traits>

#include "contestlog/call_symbols.h"
#include "contestlog/contest_log.h"
#include "contestlog/dupe_check.h"

namespace miru {

namespace {

// A field's length byte and characters as two words overlapping in byte 7, the bytes after
// its text zeroed: equal texts pack equal whatever their fields held beyond them.
using Packed = std::array<std::uint64_t, 2>;
static_assert(std::is_trivially_copyable_v<FixedText<14>> && sizeof(FixedText<14>) == 15);
static_assert(std::endian::native == std::endian::little);
constexpr std::uint64_t LowBytes(std::size_t count) {
  return count >= 8 ? ~std::uint64_t{0} : (std::uint64_t{1} << (8 * count)) - 1;
}
Packed PackText(const FixedText<14>& field) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(&field);
  Packed packed;
  std::memcpy(&packed[0], bytes, 8);
  std::memcpy(&packed[1], bytes + 7, 8);
  const std::size_t kept = field.size() + 1;
  packed[0] &= LowBytes(kept);
  packed[1] &= LowBytes(kept > 7 ? kept - 7 : 0);
  return packed;
}

// A byte of a word xor '/' is zero; neither the length byte (at most 14) nor a zeroed one is.
bool HasSlash(const Packed& packed) {
  constexpr std::uint64_t kOnes = 0x0101010101010101ull;
  constexpr auto zeroByte = [](std::uint64_t v) { return ((v - kOnes) & ~v & (kOnes << 7)) != 0; };
  return zeroByte(packed[0] ^ (kOnes * '/')) || zeroByte(packed[1] ^ (kOnes * '/'));
}

// The top bits of a multiplied mix: the low bits of a short call's words hardly differ.
std::uint32_t Mix(const Packed& packed) {
  const std::uint64_t mix = (packed[0] * 0x9E3779B97F4A7C15ull) ^ packed[1];
  return static_cast<std::uint32_t>((mix * 0xD6E8FEB86659FD93ull) >> 32);
}

// NormaliseCall leaves a call without a '/' as it is, and most calls have none.
std::uint32_t KeyOf(const FixedText<14>& call) {
  const Packed packed = PackText(call);
  return Mix(HasSlash(packed) ? PackText(NormaliseCall(call)) : packed);
}

constexpr int kOneByOne = 64;  // a first build of more contacts than this is made at once
constexpr int kNoContact = std::numeric_limits<int>::max();

// Characters of calls as their symbols and every other character as one more: a pair of
// symbols numbers a list of its own, a triple one of 4096 lists by its hash. Calls that share
// only a list, not the characters, are told apart by the test of the whole text; the tables
// stay small enough for the cache.
constexpr std::size_t kSymbols = kCallSymbols + 1;
constexpr std::size_t kPairs = kSymbols * kSymbols;
constexpr int kTripleBits = 12;
constexpr std::size_t kGrams = kPairs + (std::size_t{1} << kTripleBits);

std::size_t PairId(const char* p) { return CallSymbol(p[0]) * kSymbols + CallSymbol(p[1]); }
std::size_t TripleList(std::size_t symbols) {
  return kPairs + ((static_cast<std::uint32_t>(symbols) * 2654435761u) >> (32 - kTripleBits));
}
std::size_t TripleId(const char* p) { return TripleList(PairId(p) * kSymbols + CallSymbol(p[2])); }

// Each pair and each triple of a call, each character's symbol looked up once; one that recurs
// in the call comes more than once.
template <typename F>
void ForEachGram(std::string_view call, F f) {
  if (call.size() < 2) return;
  std::size_t previous = CallSymbol(call[1]);
  std::size_t pair = CallSymbol(call[0]) * kSymbols + previous;
  f(pair);
  for (std::size_t at = 2; at < call.size(); ++at) {
    const std::size_t symbol = CallSymbol(call[at]);
    f(TripleList(pair * kSymbols + symbol));
    pair = previous * kSymbols + symbol;
    previous = symbol;
    f(pair);
  }
}

// Contacts arrive mostly in log order, so an insertion is mostly an append; one already there
// (a gram that recurs in a call) is not added again.
void InsertSorted(std::vector<int>& list, int i) {
  if (list.empty() || list.back() < i) {
    list.push_back(i);
    return;
  }
  if (list.back() == i) return;
  const auto at = std::lower_bound(list.begin(), list.end(), i);
  if (*at != i) list.insert(at, i);
}

void EraseSorted(std::vector<int>& list, int i) {
  const auto at = std::lower_bound(list.begin(), list.end(), i);
  if (at != list.end() && *at == i) list.erase(at);
}

std::size_t BucketOf(const CallIndex& index, std::uint32_t key) {
  return key >> (32 - std::countr_zero(index.heads.size()));
}

// Into its bucket's chain, which stays in log order.
void Chain(CallIndex& index, int i) {
  const auto at = static_cast<std::size_t>(i);
  const auto contact = static_cast<std::uint16_t>(i);
  std::uint16_t& head = index.heads[BucketOf(index, index.keys[at])];
  if (head == 0 || head > i) {
    index.nextSame[at] = head;
    head = contact;
    return;
  }
  std::size_t p = head;
  while (index.nextSame[p] != 0 && index.nextSame[p] < i) p = index.nextSame[p];
  index.nextSame[at] = index.nextSame[p];
  index.nextSame[p] = contact;
}

void Unchain(CallIndex& index, int i) {
  const auto at = static_cast<std::size_t>(i);
  std::uint16_t* link = &index.heads[BucketOf(index, index.keys[at])];
  while (*link != 0 && *link != i) link = &index.nextSame[*link];
  if (*link == i) *link = index.nextSame[at];
  --index.chained;
}

// At most half the buckets in use keeps the chains short. A larger table chains again every
// contact indexed but `except`, each chain built from its end.
void Rechain(CallIndex& index, int except) {
  index.heads.assign(std::max<std::size_t>(64, index.heads.size() * 4), 0);
  for (int i = index.seen; i >= 1; --i) {
    const auto at = static_cast<std::size_t>(i);
    if (i == except || index.calls[at].empty()) continue;
    std::uint16_t& head = index.heads[BucketOf(index, index.keys[at])];
    index.nextSame[at] = head;
    head = static_cast<std::uint16_t>(i);
  }
}

// Only a call chains: NormaliseCall empties only an empty one.
void AddKey(CallIndex& index, int i) {
  const auto at = static_cast<std::size_t>(i);
  index.keys[at] = KeyOf(index.calls[at]);
  if (index.calls[at].empty()) return;
  if ((index.chained + 1) * 2 > index.heads.size()) Rechain(index, i);
  Chain(index, i);
  ++index.chained;
}

// A contact indexed after the first build has its grams in the added lists.
void AddEntry(CallIndex& index, int i) {
  AddKey(index, i);
  ForEachGram(index.calls[static_cast<std::size_t>(i)], [&](std::size_t id) {
    InsertSorted(index.added[static_cast<std::uint32_t>(id)], i);
  });
}

// The log's contacts 1..last at once, as a load has them: one array of lists, each list's size
// counted, then each filled from its end by the contacts from the last, so that it is in log
// order. A gram that recurs in a call lists the contact as often.
void BuildBase(CallIndex& index, int last) {
  std::vector<std::uint32_t>& start = index.baseStart;  // each list's end until it is filled
  start.assign(kGrams + 1, 0);
  for (int i = 1; i <= last; ++i) {
    const auto at = static_cast<std::size_t>(i);
    index.keys[at] = KeyOf(index.calls[at]);
    ForEachGram(index.calls[at], [&](std::size_t id) { ++start[id]; });
  }
  std::uint32_t total = 0;
  for (std::size_t id = 0; id < kGrams; ++id) start[id] = total += start[id];
  start[kGrams] = total;
  index.base.resize(total);
  index.heads.assign(std::bit_ceil(static_cast<std::size_t>(last) * 2), 0);
  for (int i = last; i >= 1; --i) {
    const auto at = static_cast<std::size_t>(i);
    const auto contact = static_cast<std::uint16_t>(i);
    ForEachGram(index.calls[at], [&](std::size_t id) { index.base[--start[id]] = contact; });
    if (index.calls[at].empty()) continue;
    std::uint16_t& head = index.heads[BucketOf(index, index.keys[at])];
    index.nextSame[at] = head;
    head = contact;
    ++index.chained;
  }
  std::fill(index.inBase.begin() + 1, index.inBase.end(), std::uint8_t{1});
}

void RemoveEntry(CallIndex& index, int i) {
  const auto at = static_cast<std::size_t>(i);
  if (!index.calls[at].empty()) Unchain(index, i);
  // The base lists keep the contact; walks pass over it from now on.
  if (index.inBase[at]) {
    index.inBase[at] = 0;
    return;
  }
  ForEachGram(index.calls[at], [&](std::size_t id) {
    const auto found = index.added.find(static_cast<std::uint32_t>(id));
    if (found != index.added.end()) EraseSorted(found->second, i);
  });
}

// The contacts of one gram's lists in log order: the base list's still valid, the added list's.
struct GramWalk {
  const std::uint16_t* base = nullptr;
  const std::uint16_t* baseEnd = nullptr;
  const int* added = nullptr;
  const int* addedEnd = nullptr;
  std::size_t size() const {
    return static_cast<std::size_t>((baseEnd - base) + (addedEnd - added));
  }
  // The next contact, kNoContact after the last.
  int Next(const std::vector<std::uint8_t>& inBase) {
    while (true) {
      if (base != baseEnd && (added == addedEnd || *base < *added)) {
        const int i = *base++;
        while (base != baseEnd && *base == i) ++base;  // a gram that recurs in the call
        if (inBase[static_cast<std::size_t>(i)]) return i;
      } else if (added != addedEnd) {
        return *added++;
      } else {
        return kNoContact;
      }
    }
  }
};

GramWalk WalkOf(const CallIndex& index, std::size_t id) {
  GramWalk walk;
  if (!index.baseStart.empty()) {
    walk.base = index.base.data() + index.baseStart[id];
    walk.baseEnd = index.base.data() + index.baseStart[id + 1];
  }
  const auto found = index.added.find(static_cast<std::uint32_t>(id));
  if (found != index.added.end()) {
    walk.added = found->second.data();
    walk.addedEnd = walk.added + found->second.size();
  }
  return walk;
}

void Reserve(CallIndex& index, std::size_t size) {
  index.calls.reserve(size);
  index.keys.reserve(size);
  index.pending.reserve(size);
  index.inBase.reserve(size);
  index.nextSame.reserve(size);
}

std::vector<int> PlainScan(const ContestLog& log, std::string_view text, int last, int skip,
                           std::size_t limit) {
  std::vector<int> found;
  for (int i = 1; i <= last && found.size() < limit; ++i) {
    if (i != skip && CallContains(log.at(i), text)) found.push_back(i);
  }
  return found;
}

}  // namespace

bool CallContains(const QsoRecord& qso, std::string_view text) {
  return !text.empty() && qso.call.view().find(text) != std::string_view::npos;
}

void NoteCallChanged(ContestLog& log, int index) {
  CallIndex& ci = log.callIndex;
  // A contact not indexed yet is read whole when it first is.
  if (index < 1 || index > ci.seen) return;
  const auto at = static_cast<std::size_t>(index);
  if (ci.pending[at]) return;
  ci.pending[at] = 1;
  ci.changed.push_back(index);
}

void RefreshCallIndex(ContestLog& log, int last, int skip) {
  CallIndex& ci = log.callIndex;
  std::erase_if(ci.changed, [&](int i) {
    if (i == skip) return false;
    const auto at = static_cast<std::size_t>(i);
    ci.pending[at] = 0;
    if (!(ci.calls[at] == log.at(i).call)) {
      RemoveEntry(ci, i);
      ci.calls[at] = log.at(i).call;
      AddEntry(ci, i);
    }
    return true;
  });
  if (last > ci.seen) {
    const auto size = static_cast<std::size_t>(last) + 1;
    // Room for every slot the log has: a contact logged later does not move the arrays.
    if (ci.seen == 0) Reserve(ci, std::max(size, log.slots.size()));
    ci.calls.resize(static_cast<std::size_t>(ci.seen) + 1);
    for (int i = ci.seen + 1; i <= last; ++i) ci.calls.push_back(log.at(i).call);
    ci.keys.resize(size);
    ci.pending.resize(size);
    ci.inBase.resize(size);
    ci.nextSame.resize(size);
    if (ci.seen == 0 && last > kOneByOne) {
      BuildBase(ci, last);
    } else {
      // One at a time, so that a larger chain table takes in those already added.
      for (int i = ci.seen + 1; i <= last; ++i) {
        AddEntry(ci, i);
        ci.seen = i;
      }
    }
    ci.seen = last;
  }
  // A writer of a call that does not report it would leave an entry behind its call.
  assert(CallIndexAgrees(log));
}

bool CallIndexAgrees(const ContestLog& log) {
  const CallIndex& ci = log.callIndex;
  for (int i = 1; i <= ci.seen; ++i) {
    const auto at = static_cast<std::size_t>(i);
    if (!ci.pending[at] && !(ci.calls[at] == log.at(i).call)) return false;
  }
  return true;
}

std::vector<int> ContactsWithNormalisedCall(const CallIndex& index, const FixedText<14>& normalised,
                                            int last) {
  std::vector<int> found;
  if (normalised.empty() || last < 1 || index.heads.empty()) return found;
  const std::uint32_t key = Mix(PackText(normalised));
  for (std::size_t i = index.heads[BucketOf(index, key)];
       i != 0 && i <= static_cast<std::size_t>(last); i = index.nextSame[i]) {
    if (index.keys[i] == key && NormaliseCall(index.calls[i]) == normalised) {
      found.push_back(static_cast<int>(i));
    }
  }
  return found;
}

std::vector<int> ContactsContaining(ContestLog& log, std::string_view text, int last, int skip,
                                    std::size_t limit) {
  if (text.empty() || limit == 0) return {};
  // A single character has no pair to look up; the live list never asks for one.
  if (text.size() < 2) return PlainScan(log, text, last, skip, limit);
  RefreshCallIndex(log, last, skip);
  const CallIndex& ci = log.callIndex;
  // The contacts holding the rarest of the text's pairs (a text of two) or triples, each then
  // tested for the whole text.
  GramWalk rarest;
  bool first = true;
  auto consider = [&](std::size_t id) {
    const GramWalk walk = WalkOf(ci, id);
    if (first || walk.size() < rarest.size()) rarest = walk;
    first = false;
  };
  if (text.size() == 2) {
    consider(PairId(text.data()));
  } else {
    for (std::size_t at = 0; at + 3 <= text.size(); ++at) consider(TripleId(text.data() + at));
  }
  std::vector<int> found;
  for (int i = rarest.Next(ci.inBase); i <= last; i = rarest.Next(ci.inBase)) {
    if (i == skip || !CallContains(log.at(i), text)) continue;
    found.push_back(i);
    if (found.size() == limit) break;
  }
  return found;
}

}  // namespace miru
