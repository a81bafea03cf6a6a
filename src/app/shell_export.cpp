/*
 * Writes one contest file from the shell. RunExport looks up the requested format and gives its
 * extension to WithShellContest, which loads the contest and runs the lambda on it. The lambda
 * gathers log, totals, station and clock into an ExportInput, passes it to the format's writer and
 * returns the line to print.
 */
#include "app/shell_export.h"

#include "app/export_formats.h"
#include "app/shell_contest.h"
#include "app/startup_messages.h"
#include "contestlog/frequency_file.h"
#include "display/machine/machine.h"
#include "logging/statistics.h"

namespace miru {

ShellOutcome RunExport(const Options& options, Machine& machine) {
  const ExportOptions& request = options.exportOptions;
  const ExportFormat& format = *FindExportFormat(request.format);
  return WithShellContest(options, machine, format.extension, [&](ShellContest& contest) {
    // The rig's frequencies, where a run with a rig kept them; missing or damaged, none.
    const ContactFrequencies frequencies =
        LoadFrequencyFile(contest.log, machine.PathOf(contest.name + ".FRQ"));
    const ScoreTotals totals = ScoreTotalsOf(contest.book);
    const ExportInput in{contest.log,
                         contest.book,
                         totals,
                         contest.station,
                         request.print,
                         machine.Today(),
                         machine.TicksSinceMidnight(),
                         &frequencies};
    // The result line is built after this returns, so a ProgramExit or RuntimeError thrown here
    // reaches WithShellContest and no success is reported.
    format.write(in, request, contest.output);
    return "miru: " + EscapedForTerminal(contest.name) + " -> " +
           EscapedForTerminal(contest.output.string()) + " (" + std::string(format.what) +
           "): " + std::to_string(contest.log.logged()) + " contacts, claimed score " +
           std::to_string(ClaimedScore(totals)) + "\n";
  });
}

}  // namespace miru
