/*
 * Copies the contest's LOG and PAR files to drive A from the session in memory, in that order, and
 * shows whether it was done.
 */
#include "commands/backup.h"

#include "contestlog/contest_log.h"
#include "display/console/popups.h"
#include "display/machine/dos_file.h"
#include "logging/session.h"
#include "setup/par_file.h"

namespace miru {

void BackupToDriveA(Session& s) {
  const std::optional<std::filesystem::path> drive = s.machine.DriveA();
  if (!drive) {
    ShowMessageLine(s.con, 19, "     Drive A: not ready    !");
    return;
  }
  ReplaceFile(*drive / s.logName(), StoredLogBytes(s.log), "BackupToDriveA");
  // The worked time comes from the session's clock, not from the station parameters.
  ReplaceFile(*drive / s.parName(), WriteStationParams(s.station, s.clock.workedTicks),
              "BackupToDriveA");
  ShowMessageLine(s.con, 19, " Contest-log saved to drive A: !");
}

}  // namespace miru
