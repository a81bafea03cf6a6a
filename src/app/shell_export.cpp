#include "app/shell_export.h"

#include <system_error>

#include "app/contest_files.h"
#include "app/contest_lock.h"
#include "app/export_formats.h"
#include "app/startup_messages.h"
#include "contestlog/band_tables.h"
#include "contestlog/contest_log.h"
#include "countries/country_file.h"
#include "display/machine.h"
#include "display/runtime_error.h"
#include "logging/statistics.h"
#include "setup/contest_picker.h"
#include "setup/par_file.h"

namespace miru {
namespace {

constexpr int kRefusedStatus = 1;
constexpr int kUsageStatus = 2;

// The band of the entry line when the program starts, which marks a band in use in the FIL.
constexpr BandIndex kStartUpBand = 4;

[[noreturn]] void Refuse(const std::string& message) {
  throw ProgramExit{kRefusedStatus, "miru: " + message + "; nothing written."};
}

// An --output naming one of the contest's own files, there or not yet, would replace it with
// the export (the next start would load a Cabrillo text as contacts); a second name of one of
// them elsewhere is refused too.
void RefuseContestFileAsOutput(Machine& machine, const std::string& baseName,
                               const std::filesystem::path& output) {
  const std::string shown = EscapedForTerminal(output.string());
  std::string own = OwnFileNamed(machine, baseName, output);
  for (const std::string_view extension : kContestFileExtensions) {
    std::error_code ec;
    const std::string name = baseName + std::string(extension);
    if (own.empty() && std::filesystem::equivalent(machine.PathOf(name), output, ec) && !ec)
      own = name;
  }
  std::error_code ec;
  if (own.empty() && std::filesystem::equivalent(machine.PathOf(kCountryFileName), output, ec) &&
      !ec)
    own = kCountryFileName;
  if (own == kCountryFileName) Refuse(shown + " is the country file");
  if (!own.empty()) Refuse(shown + " is the contest's own file " + EscapedForTerminal(own));
  if (const std::string_view kind = UnsafeOutputKind(output); !kind.empty())
    Refuse(shown + " is " + std::string(kind));
}

}  // namespace

ShellOutcome RunExport(const Options& options, Machine& machine) {
  const ExportOptions& request = options.exportOptions;
  const ExportFormat& format = *FindExportFormat(request.format);
  const std::optional<std::string> baseName = BaseNameFromArgument(*options.argument);
  if (!baseName) {
    return {kUsageStatus,
            {},
            "miru: \"" + EscapedForTerminal(*options.argument) +
                "\" is not a contest name: up to 8 characters without a path, blank, dot or "
                "any of ( ) * + , / : ; < = > ? [ \\ ]\n"};
  }
  const std::string& name = *baseName;
  try {
    RefuseUnsafeContestFiles(machine, name);
    if (!machine.FileExists(kCountryFileName))
      Refuse(std::string(kCountryFileName) + " is missing in this folder");
    if (!machine.FileExists(name + ".PAR"))
      Refuse("there is no contest " + EscapedForTerminal(name) + " here (no " +
             EscapedForTerminal(name) + ".PAR)");
    const std::filesystem::path output = request.output
                                             ? std::filesystem::path(*request.output)
                                             : machine.PathOf(name + std::string(format.extension));
    RefuseContestFileAsOutput(machine, name, output);
    // Never read a log that the program is writing.
    ContestLock lock = LockContest(machine.PathOf(name + ".LCK"), name);
    const int leftovers = RemoveLeftoverTemporaries(machine, name);

    ContestLog log;
    BandBook book;
    StationParams station;
    std::uint32_t workedTicks = 0;
    AllocateLog(log, machine.LargestFreeBlock());
    ReadStationParams(machine.PathOf(name + ".PAR"), station, workedTicks);
    if (machine.FileExists(name + ".LOG")) LoadLogFile(log, book, machine.PathOf(name + ".LOG"));
    log.at(log.next).band = BandTable[kStartUpBand];

    const ScoreTotals totals = ScoreTotalsOf(book);
    const ExportInput in{log, book, totals, station, request.print, machine.Today()};
    format.write(in, request, output);
    std::string removed = LeftoversRemovedText(leftovers, name);
    if (!removed.empty()) removed += "\n";
    return {0,
            removed + "miru: " + EscapedForTerminal(name) + " -> " +
                EscapedForTerminal(output.string()) + " (" + std::string(format.what) +
                "): " + std::to_string(log.logged()) + " contacts, claimed score " +
                std::to_string(ClaimedScore(totals)) + "\n",
            {}};
  } catch (const ProgramExit& exit) {
    return {exit.status, {}, exit.message + "\n"};
  } catch (const RuntimeError& error) {
    return {error.code(), {}, "miru: " + error.Report() + " Nothing written.\n"};
  }
}

}  // namespace miru
