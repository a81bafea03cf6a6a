#pragma once
// --check-calls: the logged calls that MASTER.SCP does not know, with their contact numbers,
// the calls most likely busted. The contest is read as --export reads it: the same refusals,
// the same lock and load rule; nothing is written.

#include <string>
#include <vector>

#include "app/options.h"
#include "app/shell_actions.h"

namespace miru {

class Machine;
struct ContestLog;
struct ScpDatabase;

// The logged contacts whose call is not in the database, nor any of its parts between '/'
// (CT1ABC of CT1ABC/P, DL1ABC of EA8/DL1ABC), in log order.
std::vector<int> ContactsWithUnknownCalls(const ContestLog& log, const ScpDatabase& database);

ShellOutcome RunCheckCalls(const Options& options, Machine& machine);

}  // namespace miru
