#include "app/shell_report.h"

#include "app/shell_contest.h"
#include "commands/report_figures.h"
#include "commands/report_page.h"
#include "countries/country_file.h"
#include "display/machine/dos_file.h"
#include "display/machine/machine.h"

namespace miru {

ShellOutcome RunReport(const Options& options, Machine& machine) {
  return WithShellContest(options, machine, kReportExtension, [&](ShellContest& contest) {
    // The countries of the contacts after the first of each are the calls' own, as the entry
    // line resolves them.
    const CountryFileContents countries =
        ParseCountryFile(ReadWholeFile(machine.PathOf(kCountryFileName), "LoadCountryFile"));
    const ReportFigures figures = ReportFiguresOf(contest.log, contest.book, countries.table);
    WriteReport({figures, contest.station, contest.name, contest.workedTicks}, contest.output);
    return "miru: " + contest.name + " -> " + contest.output.string() +
           " (the report): " + std::to_string(figures.contacts) + " contacts, claimed score " +
           std::to_string(figures.claimedScore) + "\n";
  });
}

}  // namespace miru
