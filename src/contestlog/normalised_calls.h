#pragma once
// The normalised call of each contact, kept for the duplicate check so that a new contact does
// not normalise the whole log again. Each entry holds the call text it was made from and is made
// again when the contact's call differs, so an edited call or a reloaded log never leaves a stale
// entry behind, and no editor has to tell the cache about a change.

#include <vector>

#include "display/fixed_text.h"

namespace miru {

struct NormalisedCalls {
  struct Entry {
    FixedText<14> call;        // the text the entry was made from
    FixedText<14> normalised;  // NormaliseCall of it
  };
  std::vector<Entry> entries;  // by contact index; a default entry is right for an empty call
};

}  // namespace miru
