#pragma once
// The worked time on disk while the program runs: the PAR file is saved again at most a
// minute after the last save, when a contact is finished, so that a crash loses little of it.

#include <cstdint>

namespace miru {

struct Session;

// Periodic ticks in a minute.
constexpr std::uint64_t kParSaveInterval = 1092;

// Replaces the PAR file with the station data and the current worked ticks.
void SaveWorkedTime(Session& s);
// The same, when the PAR file has been read and a minute has passed since its last save.
void SaveWorkedTimeIfDue(Session& s);

}  // namespace miru
