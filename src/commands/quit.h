#pragma once

namespace miru {

struct Session;

// "Are you sure ?": on Y or Enter saves the PAR and LOG files and ends the program (throws
// ProgramExit{0}); otherwise blanks the call field and returns with the log window current.
void ConfirmQuit(Session& s);

// The files written at quit, each replaced whole and safely: the PAR file with the worked time,
// and the LOG file with contacts 1 to next - 1 as they were last stored (a change not finished
// is no part of it).
void SaveContestFiles(Session& s);

}  // namespace miru
