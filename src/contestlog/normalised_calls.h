#pragma once
// The duplicate check's index from normalised call to contacts, so that a new contact does not
// normalise and compare the whole log again. Each contact's entry holds the call field it was
// made from, and every check first compares each field with it (two words a contact) and makes
// the entry again where they differ: an edited call or a reloaded log never leaves a stale entry
// behind, and no editor has to tell the index about a change.

#include <array>
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace miru {

struct NormalisedCalls {
  // 16 bytes as two words, so that the check over the whole log compares words, not texts.
  using Packed = std::array<std::uint64_t, 2>;
  struct PackedHash {
    std::size_t operator()(const Packed& p) const {
      return static_cast<std::size_t>((p[0] * 0x9E3779B97F4A7C15ull) ^ (p[1] + (p[0] >> 29)));
    }
  };
  // By contact index; a default entry is right for a call field never written (no call).
  std::vector<Packed> fields;      // the contact's call field as the entry was made from it
  std::vector<Packed> normalised;  // NormaliseCall of it, packed the same way
  // The contacts of each normalised call that is not empty, not in order.
  std::unordered_map<Packed, std::vector<int>, PackedHash> contacts;
};

}  // namespace miru
