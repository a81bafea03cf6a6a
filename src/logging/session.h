#pragma once
// The state of the logging screen, owned once by the program and handed to the entry loop and
// the editors. Operations of the layers above (commands, notebook, help) arrive as hooks.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "contestlog/band_book.h"
#include "contestlog/band_tables.h"
#include "contestlog/contest_log.h"
#include "contestlog/frequency_file.h"
#include "contestlog/log_view.h"
#include "contestlog/scp_database.h"
#include "countries/prefix_table.h"
#include "display/console/console.h"
#include "display/console/screen_saver.h"
#include "logging/rig_status.h"
#include "logging/voice_keys.h"
#include "setup/print_details.h"
#include "setup/station_params.h"

namespace miru {

// Worked time and the clock, shared by the tick handler and the program.
struct ClockState {
  std::uint32_t workedTicks = 0;  // written only by the tick handler while the program runs
  bool countWorkedTime = true;
  std::uint16_t clockTickCount = 0;
  // Periodic tick of the last PAR file save; none until the contest's PAR file is read.
  std::optional<std::uint64_t> parSavedAt;
};

// Editing state of the entry line's editors, for the whole run.
struct EditorState {
  bool insertMode = false;  // false: overwrite
  bool duplicate = false;   // result of the last duplicate check
  bool callTyped = false;   // the last key changed the call text
  int position = 1;         // 1-based cursor position in the field being edited
  // The call editor waits for a key on the entry line.
  bool entryCallWaits = false;
  bool scpSecondPage = false;  // the live list shows the MASTER.SCP calls after its first page
  bool scpMore = false;        // the first page leaves MASTER.SCP calls out: Alt-C shows them
};

// Totals of the last statistics refresh, from which the claimed score is computed.
struct ScoreTotals {
  std::int32_t multTotal = 0;
  std::int32_t pointTotal = 0;
};

struct SessionHooks {
  std::function<bool(std::string_view)> runCommand;  // true when the text was a command word
  std::function<void()> confirmQuit;  // returns only when the operator did not confirm
  std::function<void()> showHelp;
  std::function<void()> openNotebook;
  std::function<void()> saveNotebook;
  std::function<void()> backupToDriveA;
  std::function<void(std::string_view)> runScreenSaver;
};

struct Session {
  Session(Console& console, Machine& mach) : con(console), machine(mach) {}

  Console& con;
  Machine& machine;
  ContestLog log;
  BandBook book;
  PrefixTable prefixes;
  StationParams station;
  PrintDetails printDetails;  // from the last PRINTLOG of the run
  LogView view;
  BandIndex currentBand = 4;
  std::string baseName;  // at most 8 characters
  EditorState editor;
  ClockState clock;
  ScoreTotals totals;
  SessionHooks hooks;
  Console::TickHandler savedTickHandler;  // the handler the clock replaced, put back at quit
  SaverRandom saverRandom;                // the screen saver's columns and colours
  RigFollowState rig;
  ContactFrequencies frequencies;  // the rig's, of finished contacts; none without a rig
  VoiceKeyerState voice;
  ScpSource scp;  // MASTER.SCP; none: the live list has only the log's calls

  std::string parName() const { return baseName + ".PAR"; }
  std::string logName() const { return baseName + ".LOG"; }
  std::string notName() const { return baseName + ".NOT"; }
  std::string journalName() const { return baseName + ".JNL"; }
  std::filesystem::path logPath() const { return machine.PathOf(logName()); }
  std::filesystem::path frqPath() const { return machine.PathOf(baseName + ".FRQ"); }
  std::filesystem::path parPath() const { return machine.PathOf(parName()); }
  LogFiles logFiles() const { return LogFiles{logPath(), machine.PathOf(journalName())}; }
  LogScreen logScreen() { return LogScreen{con, view}; }
};

}  // namespace miru
