/*
 * Looks up the call of each logged contact in a list of known calls and returns the misses as text
 * with an exit status. RunCheckCalls settles the name, the files and the database first, then
 * locks and loads the log and hands it to ContactsWithUnknownCalls. Refusals thrown on the way as
 * ProgramExit or RuntimeError become outcomes here.
 */
#include "app/check_calls.h"

#include "app/contest_files.h"
#include "app/contest_lock.h"
#include "app/scp_startup.h"
#include "app/shell_contest.h"
#include "app/startup_messages.h"
#include "contestlog/band_book.h"
#include "contestlog/contest_log.h"
#include "contestlog/scp_database.h"
#include "display/machine/machine.h"
#include "display/machine/runtime_error.h"
#include "setup/contest_picker.h"

namespace miru {
namespace {

constexpr int kRefusedStatus = 1;
constexpr int kUsageStatus = 2;

// The whole call is tried first, then each part between slashes. For CT1ABC/P the parts are CT1ABC
// (0 to 6) and P (7 to 8); from then becomes 9, past the size of 8, and the loop ends.
bool Known(const ScpDatabase& db, std::string_view call) {
  if (ScpIndexOf(db, call)) return true;
  for (std::size_t from = 0; from <= call.size();) {
    std::size_t to = call.find('/', from);
    if (to == std::string_view::npos) to = call.size();
    // A part as long as the call is the call itself, already looked up above.
    if (to - from < call.size() && ScpIndexOf(db, call.substr(from, to - from))) return true;
    from = to + 1;
  }
  return false;
}

}  // namespace

std::vector<int> ContactsWithUnknownCalls(const ContestLog& log, const ScpDatabase& database) {
  std::vector<int> unknown;
  // Contacts count from 1, and log.next is one past the last.
  for (int i = 1; i < log.next; ++i) {
    const std::string_view call = log.at(i).call.view();
    if (!call.empty() && !Known(database, call)) unknown.push_back(i);
  }
  return unknown;
}

// options.argument must be set; ParseOptions fills it from the value of --check-calls.
ShellOutcome RunCheckCalls(const Options& options, Machine& machine) {
  const std::optional<std::string> baseName = BaseNameFromArgument(*options.argument);
  if (!baseName) {
    return {kUsageStatus,
            {},
            "miru: \"" + EscapedForTerminal(*options.argument) + "\" is not a contest name\n"};
  }
  const std::string& name = *baseName;
  try {
    RefuseUnsafeContestFiles(machine, name);
    if (!machine.FileExists(name + ".PAR")) {
      return {kRefusedStatus,
              {},
              "miru: there is no contest " + name + " here (no " + name + ".PAR)\n"};
    }
    const ScpChoice scp = ChooseScpDatabase(options.scp, machine);
    if (!scp.database) {
      return {kRefusedStatus,
              {},
              "miru: " +
                  (scp.error.empty()
                       ? std::string("no MASTER.SCP here or installed") + " (--scp FILE names one)"
                       : scp.error) +
                  "\n"};
    }
    // Never read a log that the program is writing.
    ContestLock lock = LockContest(machine.PathOf(name + ".LCK"), name);
    // The lock taken above lives until the return, so it covers both the load and the listing.
    ContestLog log;
    BandBook book;
    AllocateLog(log, machine.LargestFreeBlock());
    LoadStoredLog(machine, name, log, book);

    ShellOutcome outcome;
    const std::vector<int> unknown = ContactsWithUnknownCalls(log, *scp.database);
    for (int i : unknown) {
      outcome.out +=
          std::string(log.at(i).number.view()) + " " + std::string(log.at(i).call.view()) + "\n";
    }
    outcome.out += "miru: " + name + ": " + std::to_string(unknown.size()) + " of " +
                   std::to_string(log.logged()) + " logged calls not in " + scp.path.string() +
                   "\n";
    return outcome;
  } catch (const ProgramExit& exit) {
    return {exit.status, {}, exit.message + "\n"};
  } catch (const RuntimeError& error) {
    return {error.code(), {}, "miru: " + error.Report() + "\n"};
  }
}

}  // namespace miru
