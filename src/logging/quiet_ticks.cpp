/*
 * A followed rig or a busy voice keyer forces a one-tick wait; otherwise the clock decides.
 */
#include "logging/quiet_ticks.h"

#include "logging/clock.h"
#include "logging/session.h"
#include "logging/voice_keys.h"

namespace miru {

std::uint64_t QuietTicks(const Session& s) {
  if (s.rig.rig != nullptr || !VoiceKeyerIdle(s.voice)) return 1;
  return TicksUntilClockUpdate(s.clock);
}

}  // namespace miru
