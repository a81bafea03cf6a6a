/*
 * Carries out the command words typed in the call field. RunCommand looks the text up in a table
 * of words and functions and calls the match with the session. The exports take their input from
 * the session, write files named after its base name, and then report on the message lines.
 */
#include "commands/run_command.h"

#include <array>
#include <string>

#include "commands/adif_export.h"
#include "commands/cabrillo_export.h"
#include "commands/displays.h"
#include "commands/export_input.h"
#include "commands/print_log.h"
#include "commands/quit.h"
#include "commands/res_export.h"
#include "contestlog/log_view.h"
#include "display/console/popups.h"
#include "logging/clock.h"
#include "logging/session.h"

namespace miru {
namespace {

std::filesystem::path OutputPath(Session& s, std::string_view extension) {
  return s.machine.PathOf(s.baseName + std::string(extension));
}

void SystemTimeCommand(Session& s) {
  ConfirmSystemTime(s.con, s.machine);
  SelectLogWindow(s.con);
}

void AdifCommand(Session& s) {
  ExportAdif(ExportInputOf(s), OutputPath(s, ".ADI"));
  ShowMessageLine(s.con, 19, "Conversion ready -> " + s.baseName + ".ADI !");
}

void HelpCommand(Session& s) {
  // The hook may be unset; the background is set to green either way.
  if (s.hooks.showHelp) s.hooks.showHelp();
  s.con.TextBackground(colour::kGreen);
}

// Asks for the print details first, then writes both the printed log and the Cabrillo file from
// the same export input.
void PrintLogCommand(Session& s) {
  AskPrintDetails(s.con, s.printDetails);
  const ExportInput in = ExportInputOf(s);
  PrintLog(in, OutputPath(s, ".FIL"));
  ExportCabrillo(in, OutputPath(s, ".CBR"));
  ShowMessageLine(s.con, 19, "Contest log  OK -> " + s.baseName + ".FIL !");
  ShowMessageLine(s.con, 20, "Cabrillo file OK -> " + s.baseName + ".CBR !");
}

void ResCommand(Session& s) {
  ConvertToRes(ExportInputOf(s), OutputPath(s, ".RES"));
  ShowMessageLine(s.con, 19, "Conversion ready   -> " + s.baseName + ".RES !");
}

// A plain function pointer, so the table can be a compile-time constant.
struct CommandWord {
  std::string_view word;
  void (*run)(Session&);
};

// Tested in this order; a word matches only the whole call field text.
constexpr std::array<CommandWord, 9> kCommands = {{
    {"QUIT", ConfirmQuit},
    {"TIME", SystemTimeCommand},
    {"ADIF", AdifCommand},
    {"MULT", ShowBandMultipliers},
    {"HELP", HelpCommand},
    {"DISTR", ShowDistricts},
    {"PRINTLOG", PrintLogCommand},
    {"LOG/RES", ResCommand},
    {"MEM", ShowFreeCapacity},
}};

}  // namespace

// Returns whether the text was a command. Matching is exact and case-sensitive.
bool RunCommand(Session& s, std::string_view text) {
  // Only the first 14 characters count; a shorter or empty text passes unchanged.
  text = text.substr(0, 14);
  bool matched = false;
  // The loop runs on after a match, but the words differ, so at most one command runs.
  for (const CommandWord& command : kCommands) {
    if (text == command.word) {
      matched = true;
      command.run(s);
    }
  }
  return matched;
}

}  // namespace miru
