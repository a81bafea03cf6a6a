// miru: parse the argument, build the program on the terminal, run it, and turn a run-time
// error into its report and exit status once the terminal is restored.

#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/options.h"
#include "app/program.h"
#include "app/shell_actions.h"
#include "display/machine/real_machine.h"
#include "display/machine/runtime_error.h"
#include "display/terminal/terminal_front_end.h"

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv, argv + argc);
  // Options are checked, and the shell's own actions run, before the terminal is touched.
  const miru::Options options = miru::ParseOptions(args);
  if (options.action != miru::Action::Run) return miru::RunWithoutTerminal(options);
  std::vector<std::string> runArgs{args.empty() ? std::string("miru") : args.front()};
  if (options.argument) runArgs.push_back(*options.argument);
  miru::RealMachine machine;
  std::string message;
  int status = 0;
  int endingSignal = 0;
  try {
    miru::TerminalFrontEnd frontEnd;
    miru::Program program(frontEnd, machine, options.rig);
    try {
      status = program.Run(runArgs);
      message = program.exitMessage();
    } catch (const miru::RuntimeError& error) {
      message = error.Report();
      status = error.code();
    } catch (const miru::EndingSignal& ending) {
      endingSignal = ending.signal;
    }
  } catch (const std::runtime_error& error) {  // no terminal to run on
    std::fprintf(stderr, "%s\n", error.what());
    return 1;
  }  // the terminal is restored once the front end is gone
  if (endingSignal != 0) miru::EndBySignal(endingSignal);
  if (!message.empty()) std::fprintf(status == 0 ? stdout : stderr, "%s\n", message.c_str());
  return status;
}
