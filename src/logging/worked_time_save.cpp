/*
 * Saves the station parameters with the worked ticks and stamps the time; the timed save counts
 * from that stamp and needs one.
 */
#include "logging/worked_time_save.h"

#include "logging/session.h"
#include "setup/par_file.h"

namespace miru {

void SaveWorkedTime(Session& s) {
  SaveStationParams(s.parPath(), s.station, s.clock.workedTicks);
  s.clock.parSavedAt = s.machine.PeriodicTicks();
}

void SaveWorkedTimeIfDue(Session& s) {
  if (!s.clock.parSavedAt) return;
  if (s.machine.PeriodicTicks() - *s.clock.parSavedAt < kParSaveInterval) return;
  SaveWorkedTime(s);
}

}  // namespace miru
