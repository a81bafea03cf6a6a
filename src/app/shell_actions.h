#pragma once
// What the program does without a terminal: --help, --version, a wrong command line and the
// country file import and the exports. Output is UTF-8 text for the shell.

#include <string>

#include "app/options.h"

namespace miru {

struct ShellOutcome {
  int status = 0;
  std::string out;  // for standard output
  std::string err;  // for standard error
};

// Any action but Action::Run.
ShellOutcome RunShellAction(const Options& options);

// RunShellAction with its output printed; returns the exit status.
int RunWithoutTerminal(const Options& options);

}  // namespace miru
