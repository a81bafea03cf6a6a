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
// OpenRig with a guard: guardProgram is started beside the rig, with --ptt-guard and the
// options, to release the PTT should the logger die keyed (SIGKILL, a crash).
RigOpening OpenGuardedRig(const RigOptions& options, const std::string& guardProgram);

// The PTT guard: reads the keyer's state, a byte '1' (about to key) or '0' (released) at a
// time, from input; when input ends with the radio keyed, its program is gone without
// releasing it, and the guard opens the rig itself to release it. Returns the exit status.
int RunPttGuard(const RigOptions& options, int input);

// OpenRig with Hamlib loaded from `library` (a name for dlopen) in place of the shared library
// of the Hamlib that miru was built with.
RigOpening OpenRigWith(const char* library, const RigOptions& options);

}  // namespace miru
