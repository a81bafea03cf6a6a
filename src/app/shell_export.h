#pragma once
// --export: one file of a contest written from the shell, with no terminal. The contest is
// loaded as the program loads it at start-up (the same lock, the same refusals, the same load
// rule and totals), so the file has the bytes the command word writes.

#include "app/options.h"
#include "app/shell_actions.h"

namespace miru {

class Machine;

// The file named by --output, or NAME with the format's extension in the machine's folder.
// Every refusal and failed write leaves the folder as it was.
ShellOutcome RunExport(const Options& options, Machine& machine);

}  // namespace miru
