#pragma once
// Opening the rig named on the command line, once the terminal is up and before the main
// screen. A rig that cannot be opened is said so, with the choice to log without it.

#include <functional>
#include <memory>

#include "rig/hamlib_rig.h"
#include "rig/rig.h"
#include "rig/rig_options.h"

namespace miru {

class Console;

// How the program reaches the radio: OpenRig for a real one, a fake in the tests.
using RigOpener = std::function<RigOpening(const RigOptions&)>;

// Null without a rig model, or when the operator goes on without the rig (Y); N or Esc ends
// the program with status 1 and the reason (ProgramExit).
std::unique_ptr<Rig> OpenRigAtStartUp(Console& con, const RigOptions& options,
                                      const RigOpener& open);

}  // namespace miru
