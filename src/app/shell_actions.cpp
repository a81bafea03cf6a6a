/*
 * Carries out the command-line actions that need no full screen. RunShellAction turns the parsed
 * options into an exit status and two texts, and RunWithoutTerminal prints those texts and hands
 * the status back. Recording and the PTT guard also work directly on standard input while they
 * run, so their action is not just a text returned at the end.
 */
#include "app/shell_actions.h"

#include <unistd.h>

#include <cstdio>

#include "app/check_calls.h"
#include "app/shell_export.h"
#include "app/shell_record.h"
#include "app/shell_report.h"
#include "countries/country_file.h"
#include "countries/cty_import.h"
#include "display/machine/real_machine.h"
#include "display/machine/runtime_error.h"
#include "rig/hamlib_rig.h"

namespace miru {
namespace {

// The status of a command line the program does not take, as GNU programs answer it.
constexpr int kUsageStatus = 2;
constexpr int kImportFailedStatus = 1;

// Failure comes back in two ways: a result that is not ok gives status 1 and the promise that
// nothing was written, while a RuntimeError gives its own code and report.
ShellOutcome ImportCty(const Options& options) {
  ShellOutcome outcome;
  // Without a plain argument the output goes to kCountryFileName, a relative name unless OUT says
  // otherwise.
  const std::string to = options.argument.value_or(std::string(kCountryFileName));
  try {
    const CountryFileImport result = ImportCtyFile(options.ctyFile, to);
    if (!result.ok) {
      outcome.status = kImportFailedStatus;
      outcome.err = "miru: " + options.ctyFile + ": " + result.error + "; nothing written\n";
      return outcome;
    }
    outcome.out = "miru: " + options.ctyFile + " -> " + to + ": " +
                  std::to_string(result.entities) + " DXCC entities, " +
                  std::to_string(result.prefixes) + " prefixes and calls\n";
  } catch (const RuntimeError& error) {
    outcome.status = error.code();
    outcome.err = "miru: " + error.Report() + "\n";
  }
  return outcome;
}

}  // namespace

ShellOutcome RunShellAction(const Options& options) {
  switch (options.action) {
    case Action::Help:
      return {0, HelpText(), {}};
    case Action::Version:
      return {0, VersionLine() + "\n", {}};
    case Action::ImportCty:
      return ImportCty(options);
    case Action::Export: {
      RealMachine machine;
      return RunExport(options, machine);
    }
    case Action::Report: {
      RealMachine machine;
      return RunReport(options, machine);
    }
    case Action::RecordVoice:
      return RecordVoiceMessage(options, STDIN_FILENO, stderr);
    case Action::PttGuard:
      // The guard's return value is the exit status; both texts stay empty.
      return {RunPttGuard(options.rig, STDIN_FILENO), {}, {}};
    case Action::CheckCalls: {
      RealMachine machine;
      return RunCheckCalls(options, machine);
    }
    // Run has no action here, so it would be answered like a wrong command line, with status 2.
    case Action::Usage:
    case Action::Run:
      break;
  }
  return {kUsageStatus,
          {},
          "miru: " + options.error + "\n" + UsageLine() +
              "\nTry 'miru --help' for more information.\n"};
}

int RunWithoutTerminal(const Options& options) {
  // The texts are printed after the action has returned, so an exception leaving it prints
  // neither.
  const ShellOutcome outcome = RunShellAction(options);
  std::fputs(outcome.out.c_str(), stdout);
  std::fputs(outcome.err.c_str(), stderr);
  return outcome.status;
}

}  // namespace miru
