#pragma once
// A contest read from the shell for a file written from it: loaded as the program loads it at
// start-up (the same lock, the same refusals, the same load rule and totals), so that what is
// written from it is what the program would write.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "app/contest_lock.h"
#include "app/options.h"
#include "app/shell_actions.h"
#include "contestlog/band_book.h"
#include "contestlog/contest_log.h"
#include "setup/station_params.h"

namespace miru {

class Machine;

struct ShellContest {
  std::string name;
  std::filesystem::path output;  // --output, or NAME with the file's extension
  ContestLock lock;              // held while the file is written
  ContestLog log;
  BandBook book;
  StationParams station;
  std::uint32_t workedTicks = 0;
};

// Loads NAME.LOG, when there is one, into an allocated log by the load rule, with the records
// of an interrupted store laid over it as the program's next start will complete them.
void LoadStoredLog(Machine& machine, const std::string& name, ContestLog& log, BandBook& book);

// Opens the contest named on the command line and runs write on it, which writes the file
// and returns the line to print. A refusal (a bad name, a missing contest or country file, an
// output that is one of the contest's own files, a contest open in the program) or a failed
// write becomes the outcome's message and status; every one of them leaves the folder as it
// was.
ShellOutcome WithShellContest(const Options& options, Machine& machine, std::string_view extension,
                              const std::function<std::string(ShellContest&)>& write);

}  // namespace miru
