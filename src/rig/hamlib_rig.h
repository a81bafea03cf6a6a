#pragma once
// A radio reached through Hamlib: opened once from the options, then read about twice a
// second by a thread of its own, so that a slow or silent radio never holds up the caller.

#include <memory>
#include <string>

#include "rig/rig.h"
#include "rig/rig_options.h"

namespace miru {

struct RigOpening {
  std::unique_ptr<Rig> rig;  // null when the rig could not be opened
  std::string error;         // then why, in one line for the operator
};

// False when miru was built without Hamlib; OpenRig then always fails.
bool RigControlBuiltIn();

// Loads Hamlib, opens the rig at once (waiting up to the options' timeout for a radio that does
// not answer) and starts reading it; a rig that stops answering later is opened again on each
// poll.
RigOpening OpenRig(const RigOptions& options);

// OpenRig with Hamlib loaded from `library` (a name for dlopen) in place of the shared library
// of the Hamlib that miru was built with.
RigOpening OpenRigWith(const char* library, const RigOptions& options);

}  // namespace miru
