#include "app/shell_contest.h"

#include <sys/stat.h>

#include <algorithm>
#include <system_error>

#include "app/contest_files.h"
#include "app/startup_messages.h"
#include "contestlog/band_tables.h"
#include "contestlog/log_journal.h"
#include "countries/country_file.h"
#include "display/machine/machine.h"
#include "display/machine/runtime_error.h"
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
  // A second name can only be one of an output that exists; that one is looked at once.
  struct stat out {};
  if (own.empty() && ::stat(output.c_str(), &out) == 0) {
    auto sameFile = [&](const std::string& name) {
      struct stat st {};
      return ::stat(machine.PathOf(name).c_str(), &st) == 0 && st.st_dev == out.st_dev &&
             st.st_ino == out.st_ino;
    };
    for (const std::string_view extension : kContestFileExtensions) {
      const std::string name = baseName + std::string(extension);
      if (own.empty() && sameFile(name)) own = name;
    }
    if (own.empty() && sameFile(std::string(kCountryFileName))) own = kCountryFileName;
  }
  if (own == kCountryFileName) Refuse(shown + " is the country file");
  if (!own.empty()) Refuse(shown + " is the contest's own file " + EscapedForTerminal(own));
  if (const std::string_view kind = UnsafeOutputKind(output); !kind.empty())
    Refuse(shown + " is " + std::string(kind));
}

}  // namespace

void LoadStoredLog(Machine& machine, const std::string& name, ContestLog& log, BandBook& book) {
  if (!machine.FileExists(name + ".LOG")) return;
  // A store that a crash cut short counts as the program will complete it; the shell itself
  // writes nothing of the contest's.
  const std::optional<RecordSpan> pending =
      PendingStore(machine.PathOf(name + ".LOG"), machine.PathOf(name + ".JNL"));
  LoadLogFile(log, book, machine.PathOf(name + ".LOG"), pending ? &*pending : nullptr);
}

ShellOutcome WithShellContest(const Options& options, Machine& machine, std::string_view extension,
                              const std::function<std::string(ShellContest&)>& write) {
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
    ShellContest contest;
    contest.name = name;
    const std::optional<std::string>& output = options.exportOptions.output;
    contest.output =
        output ? std::filesystem::path(*output) : machine.PathOf(name + std::string(extension));
    RefuseContestFileAsOutput(machine, name, contest.output);
    // Never read a log that the program is writing.
    contest.lock = LockContest(machine.PathOf(name + ".LCK"), name);
    const int leftovers = RemoveLeftoverTemporaries(machine, name);

    // The shell never adds a contact: slots for the stored ones and the entry line are all it
    // makes, and the log gets the capacity the logger's would have.
    AllocateLog(contest.log, 0);
    ReadStationParams(machine.PathOf(name + ".PAR"), contest.station, contest.workedTicks);
    LoadStoredLog(machine, name, contest.log, contest.book);
    contest.log.capacity = std::max(contest.log.capacity, CapacityFor(machine.LargestFreeBlock()));
    contest.log.at(contest.log.next).band = BandTable[kStartUpBand];
    std::string removed = LeftoversRemovedText(leftovers, name);
    if (!removed.empty()) removed += "\n";
    return {0, removed + write(contest), {}};
  } catch (const ProgramExit& exit) {
    return {exit.status, {}, exit.message + "\n"};
  } catch (const RuntimeError& error) {
    return {error.code(), {}, "miru: " + error.Report() + " Nothing written.\n"};
  }
}

}  // namespace miru
