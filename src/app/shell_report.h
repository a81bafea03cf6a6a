#pragma once
// --report: the contest's page of charts written from the shell, from the contest loaded as
// --export loads it.

#include "app/options.h"
#include "app/shell_actions.h"

namespace miru {

class Machine;

inline constexpr std::string_view kReportExtension = ".HTM";

// The file named by --output, or NAME.HTM in the machine's folder. Every refusal and failed
// write leaves the folder as it was.
ShellOutcome RunReport(const Options& options, Machine& machine);

}  // namespace miru
