#include "contestlog/call_index.h"

#include <algorithm>
#include <cassert>
#include <cstring>
#include <type_traits>

#include "contestlog/contest_log.h"
#include "contestlog/dupe_check.h"

namespace miru {

namespace {

using Packed = CallIndex::Packed;

// A text's field bytes, made afresh so that the bytes after its characters are zeros: equal
// texts pack equal. The two words overlap in byte 7.
static_assert(std::is_trivially_copyable_v<FixedText<14>> && sizeof(FixedText<14>) == 15);
Packed PackField(const FixedText<14>& field) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(&field);
  Packed packed;
  std::memcpy(&packed[0], bytes, 8);
  std::memcpy(&packed[1], bytes + 7, 8);
  return packed;
}

constexpr Packed kNoCall{};    // the packing of an empty text made afresh
constexpr int kOneByOne = 64;  // more new contacts than this are indexed all at once

// Characters of calls as 38 symbols, every other character as the last: a pair or triple
// of symbols then numbers a list of its own. Calls that share only a list's symbols, not its
// characters, are told apart by the test of the whole text.
constexpr std::size_t kSymbols = 38;
constexpr std::size_t kPairs = kSymbols * kSymbols;
constexpr std::size_t kGrams = kPairs + kPairs * kSymbols;

constexpr std::array<std::uint8_t, 256> kSymbolOf = [] {
  std::array<std::uint8_t, 256> table{};
  table.fill(kSymbols - 1);
  for (int c = 'A'; c <= 'Z'; ++c)
    table[static_cast<std::size_t>(c)] = static_cast<std::uint8_t>(c - 'A');
  for (int c = '0'; c <= '9'; ++c)
    table[static_cast<std::size_t>(c)] = static_cast<std::uint8_t>(26 + c - '0');
  table['/'] = 36;
  return table;
}();

std::size_t Symbol(char c) { return kSymbolOf[static_cast<unsigned char>(c)]; }
std::size_t PairId(const char* p) { return Symbol(p[0]) * kSymbols + Symbol(p[1]); }
std::size_t TripleId(const char* p) { return kPairs + PairId(p) * kSymbols + Symbol(p[2]); }

// Each pair and each triple of a call; one that recurs in the call comes more than once.
template <typename F>
void ForEachGram(std::string_view call, F f) {
  for (std::size_t at = 0; at + 2 <= call.size(); ++at) f(PairId(call.data() + at));
  for (std::size_t at = 0; at + 3 <= call.size(); ++at) f(TripleId(call.data() + at));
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

void AddNormalised(CallIndex& index, int i) {
  const auto at = static_cast<std::size_t>(i);
  index.normalised[at] = PackField(NormaliseCall(index.calls[at]));
  if (index.normalised[at] != kNoCall) InsertSorted(index.byNormalised[index.normalised[at]], i);
}

void AddEntry(CallIndex& index, int i) {
  AddNormalised(index, i);
  ForEachGram(index.calls[static_cast<std::size_t>(i)],
              [&](std::size_t id) { InsertSorted(index.byGram[id], i); });
}

// Contacts first..last, new to the index, all at once: each list grows once.
void AddEntries(CallIndex& index, int first, int last) {
  index.byNormalised.reserve(static_cast<std::size_t>(last));
  std::vector<std::uint32_t> counts(kGrams);
  for (int i = first; i <= last; ++i) {
    AddNormalised(index, i);
    ForEachGram(index.calls[static_cast<std::size_t>(i)], [&](std::size_t id) { ++counts[id]; });
  }
  for (std::size_t id = 0; id < kGrams; ++id) {
    if (counts[id] != 0) index.byGram[id].reserve(index.byGram[id].size() + counts[id]);
  }
  for (int i = first; i <= last; ++i) {
    ForEachGram(index.calls[static_cast<std::size_t>(i)],
                [&](std::size_t id) { InsertSorted(index.byGram[id], i); });
  }
}

void RemoveEntry(CallIndex& index, int i) {
  const auto at = static_cast<std::size_t>(i);
  if (index.normalised[at] != kNoCall) {
    const auto found = index.byNormalised.find(index.normalised[at]);
    if (found != index.byNormalised.end()) EraseSorted(found->second, i);
  }
  ForEachGram(index.calls[at], [&](std::size_t id) { EraseSorted(index.byGram[id], i); });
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
    ci.calls.resize(size);
    ci.normalised.resize(size);
    ci.pending.resize(size);
    if (ci.byGram.empty()) ci.byGram.resize(kGrams);
    for (int i = ci.seen + 1; i <= last; ++i)
      ci.calls[static_cast<std::size_t>(i)] = log.at(i).call;
    if (last - ci.seen > kOneByOne) {
      AddEntries(ci, ci.seen + 1, last);
    } else {
      for (int i = ci.seen + 1; i <= last; ++i) AddEntry(ci, i);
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
  if (normalised.empty()) return found;
  const auto it = index.byNormalised.find(PackField(FixedText<14>(normalised.view())));
  if (it == index.byNormalised.end()) return found;
  for (int i : it->second) {
    if (i > last) break;
    found.push_back(i);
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
  const std::vector<int>* rarest = nullptr;
  auto consider = [&](std::size_t id) {
    const std::vector<int>& list = ci.byGram[id];
    if (!rarest || list.size() < rarest->size()) rarest = &list;
  };
  if (text.size() == 2) {
    consider(PairId(text.data()));
  } else {
    for (std::size_t at = 0; at + 3 <= text.size(); ++at) consider(TripleId(text.data() + at));
  }
  std::vector<int> found;
  for (int i : *rarest) {
    if (i > last) break;
    if (i == skip || !CallContains(log.at(i), text)) continue;
    found.push_back(i);
    if (found.size() == limit) break;
  }
  return found;
}

}  // namespace miru
