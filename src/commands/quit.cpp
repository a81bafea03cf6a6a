/*
 * Asks before quitting and, on a yes, puts back the saved tick handler, clears the screen, saves
 * the PAR and LOG files and leaves by throwing ProgramExit. Another key leads back to the log
 * window.
 */
#include "commands/quit.h"

#include "display/console/popups.h"
#include "display/machine/dos_file.h"
#include "display/machine/runtime_error.h"
#include "logging/session.h"
#include "setup/par_file.h"

namespace miru {

void SaveContestFiles(Session& s) {
  SaveStationParams(s.parPath(), s.station, s.clock.workedTicks);
  ReplaceFile(s.logPath(), StoredLogBytes(s.log), "Quit");
}

void ConfirmQuit(Session& s) {
  Console& con = s.con;
  OpenPopup(con, 18, 22, 45, 24, " QUIT ", 12, 14);
  con.ClearWindow();
  con.GotoXY(2, 1);
  con.Write("  Are you sure ?  (Y/N) ");
  con.GotoXY(21, 1);
  const std::uint8_t answer = con.ReadKey();
  if (answer == 0) con.ReadKey();  // an extended key is no answer; its scan code goes too
  ClosePopup(con);

  if (answer == 'Y' || answer == 'y' || answer == key::kEnter) {
    // The handler is moved out of the session, so this branch must end the program and not return
    // to logging.
    con.InstallTickHandler(std::move(s.savedTickHandler));
    con.TextColor(colour::kLightGrey);
    con.NormVideo();
    con.SetWindow(1, 1, kScreenWidth, kScreenHeight);
    con.ClearWindow();
    // Saving has to stand before the throw, which ends this function.
    SaveContestFiles(s);
    throw ProgramExit{0, {}};
  }
  SelectLogWindow(con);
  WriteAtCurrentRow(con, s.view, 14, std::string(14, ' '));
  con.GotoXY(14, s.view.currentRow);
}

}  // namespace miru
