#pragma once
// How long the wait for a key may sleep: the program wakes only when something it shows may
// change, so that an idle logger costs the machine next to nothing.

#include <cstdint>

namespace miru {

struct Session;

// Ticks from the last handled one that the wait for a key may sleep through: to the clock's
// next update while no rig is followed and the voice keyer has nothing under way; otherwise
// 1, every tick, for the key-wait hook to look out.
std::uint64_t QuietTicks(const Session& s);

}  // namespace miru
