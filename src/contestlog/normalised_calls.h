#pragma once
// The normalised call of each contact, kept for the duplicate check so that a new contact does
// not normalise the whole log again. Each entry holds the call field it was made from and is made
// again when the contact's call field differs, so an edited call or a reloaded log never leaves
// a stale entry behind, and no editor has to tell the cache about a change.

#include <array>
#include <cstdint>
#include <vector>

namespace miru {

struct NormalisedCalls {
  // 16 bytes as two words, so that the check over the whole log compares words, not texts.
  using Packed = std::array<std::uint64_t, 2>;
  struct Entry {
    Packed field{};       // the contact's call field as it was: its length byte and characters
    Packed normalised{};  // NormaliseCall of it, packed the same way
  };
  std::vector<Entry> entries;  // by contact index; a default entry is right for no call at all
};

}  // namespace miru
