#pragma once
// The copy of the contest to drive A: the LOG file and the PAR file with the worked time, in
// the drive's root. The notebook is not copied.

namespace miru {

struct Session;

// Shows "Drive A: not ready" and writes nothing when the drive is not ready; otherwise each
// file is replaced whole on the drive (a failing write ends the program with the run-time
// error report before the success message).
void BackupToDriveA(Session& s);

}  // namespace miru
