#pragma once
// The logged calls indexed for the two searches that run as the operator types: the duplicate
// check (by normalised call) and the live list of calls containing the typed text (by the pairs
// and triples of characters each call holds). Each contact's entry keeps the call it was made
// from. Calls change only through the few writers that report it (NoteCallChanged), on the
// entry line and the current contact; a refresh makes again only the entries reported since, so
// its cost does not grow with the log. The current contact's entry may lag behind its call while
// it is edited: neither search ever lists the current contact.

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "display/machine/fixed_text.h"

namespace miru {

struct ContestLog;
struct QsoRecord;

struct CallIndex {
  int seen = 0;                       // contacts 1..seen have entries
  std::vector<FixedText<14>> calls;   // by contact: the call its entry was made from
  std::vector<std::uint32_t> keys;    // by contact: a hash of NormaliseCall of that call
  std::vector<std::uint8_t> pending;  // by contact: reported changed since its entry was made
  std::vector<int> changed;           // the contacts marked pending
  // Contacts with a call chained by bucket (the top bits of the key), each chain in log order.
  // A contact number has four digits: 16 bits hold it.
  std::vector<std::uint16_t> heads;     // by bucket: the chain's first contact, 0 for none
  std::vector<std::uint16_t> nextSame;  // by contact: the next of its chain, 0 at the end
  std::size_t chained = 0;
  // Of each pair and triple of symbols (call_index.cpp): the lists of the first build, one
  // array, by list from baseStart; and of contacts indexed since, by list.
  std::vector<std::uint16_t> base;
  std::vector<std::uint32_t> baseStart;
  std::vector<std::uint8_t> inBase;  // by contact: its base entries hold its call
  std::unordered_map<std::uint32_t, std::vector<int>> added;
};

// Whether the text occurs in the contact's call; an empty text occurs in no call.
bool CallContains(const QsoRecord& qso, std::string_view text);

// Every write of a logged call or of the entry line's call outside LoadLogFile reports it here.
void NoteCallChanged(ContestLog& log, int index);

// Brings the entries of contacts 1..last up to their calls, all but `skip`'s (the current
// contact), which stays reported until it is no longer skipped.
void RefreshCallIndex(ContestLog& log, int last, int skip);

// Whether every entry not reported changed holds its contact's call: a walk of the whole log,
// for the checks of a debug build and for tests.
bool CallIndexAgrees(const ContestLog& log);

// Contacts 1..last, in order, whose normalised call is `normalised` (an empty one has none).
// The index must be refreshed to `last` with the current contact skipped, and last below it.
std::vector<int> ContactsWithNormalisedCall(const CallIndex& index, const FixedText<14>& normalised,
                                            int last);

// The first `limit` contacts of 1..last other than `skip`, in order, whose call contains the
// text; refreshes the index first.
std::vector<int> ContactsContaining(ContestLog& log, std::string_view text, int last, int skip,
                                    std::size_t limit);

}  // namespace miru
