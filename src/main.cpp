// miru: parse the argument, build the program on the terminal, run it, and turn a run-time
// error into its report and exit status once the terminal is restored.

#include <signal.h>

#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/options.h"
#include "app/program.h"
#include "app/scp_startup.h"
#include "app/shell_actions.h"
#include "display/machine/real_machine.h"
#include "display/machine/runtime_error.h"
#include "display/terminal/terminal_front_end.h"

int main(int argc, char** argv) {
  // A file-size limit then fails the write (EFBIG), which is reported as the write error it is
  // and undone, instead of killing the program in the middle of it.
  ::signal(SIGXFSZ, SIG_IGN);
  const std::vector<std::string> args(argv, argv + argc);
  // Options are checked, and the shell's own actions run, before the terminal is touched.
  const miru::Options options = miru::ParseOptions(args);
  if (options.action != miru::Action::Run) return miru::RunWithoutTerminal(options);
  std::vector<std::string> runArgs{args.empty() ? std::string("miru") : args.front()};
  if (options.argument) runArgs.push_back(*options.argument);
  // Should miru die with the radio keyed, a copy of itself started beside the rig releases it.
  std::error_code noPath;
  const std::string self = std::filesystem::read_symlink("/proc/self/exe", noPath).string();
  const miru::RigOpener openRig = [self](const miru::RigOptions& rig) {
    return miru::OpenGuardedRig(rig, self);
  };
  miru::RealMachine machine;
  // A refused MASTER.SCP is told before the terminal is taken.
  const miru::ScpChoice scp = miru::ChooseScpFile(options.scp, machine);
  if (!scp.error.empty()) {
    std::fprintf(stderr, "miru: %s; --no-scp runs without it.\n", scp.error.c_str());
    return 1;
  }
  std::string message;
  int status = 0;
  int endingSignal = 0;
  try {
    miru::TerminalFrontEnd frontEnd;
    miru::Program program(frontEnd, machine, options.rig, openRig, options.voice);
    program.session().scp.path = scp.path;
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
