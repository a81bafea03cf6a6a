#include "app/program.h"

#include "app/contest_files.h"
#include "app/main_screen.h"
#include "app/startup_messages.h"
#include "commands/backup.h"
#include "commands/quit.h"
#include "commands/run_command.h"
#include "contestlog/call_index.h"
#include "contestlog/dupe_check.h"
#include "countries/country_file.h"
#include "display/console/help_pages.h"
#include "display/console/popups.h"
#include "display/console/screen_saver.h"
#include "display/machine/runtime_error.h"
#include "logging/clock.h"
#include "logging/contact_frequency.h"
#include "logging/cursor.h"
#include "logging/entry_loop.h"
#include "logging/log_window.h"
#include "logging/quiet_ticks.h"
#include "logging/rig_status.h"
#include "logging/statistics.h"
#include "logging/voice_keys.h"
#include "logging/worked_time_save.h"
#include "notebook/note_file.h"
#include "notebook/notebook_window.h"
#include "setup/contest_picker.h"
#include "setup/par_file.h"
#include "setup/station_form.h"

namespace miru {
namespace {

// The program could not start: as for a refused contest.
constexpr int kCountryFileMissingStatus = 1;

// The command-line name is checked like a typed one, so that it cannot put the contest's
// files outside the current directory.
void RefuseUnsafeArgument(const std::string& arg) {
  if (BaseNameFromArgument(arg)) return;
  throw ProgramExit{2, "miru: \"" + EscapedForTerminal(arg) +
                           "\" is not a contest name. Use up to 8 characters without a path, "
                           "blank, dot or any of ( ) * + , / : ; < = > ? [ \\ ]"};
}

}  // namespace

Program::Program(FrontEnd& frontEnd, Machine& machine, RigOptions rigOptions, RigOpener openRig,
                 VoiceOptions voiceOptions, VoicePlayerMaker makePlayer)
    : con_(frontEnd, machine),
      session_(con_, machine),
      rigOptions_(std::move(rigOptions)),
      openRig_(std::move(openRig)),
      voiceOptions_(std::move(voiceOptions)),
      makePlayer_(std::move(makePlayer)) {}

Program::~Program() { ReleaseVoice(session_.voice); }

int Program::Run(const std::vector<std::string>& args) {
  // However the run ends (quit, run-time error, signal), the radio is released first.
  struct Release {
    VoiceKeyerState& voice;
    ~Release() { ReleaseVoice(voice); }
  } release{session_.voice};
  const auto withLeftovers = [this](const std::string& message) {
    std::string text = LeftoversRemovedText(leftoversRemoved_, session_.baseName);
    if (!text.empty() && !message.empty()) text += "\n";
    return text + message;
  };
  try {
    StartUp(args);
    RunEntryLoop(session_);
    exitMessage_ = withLeftovers("");
    return 0;
  } catch (const ProgramExit& exit) {
    exitMessage_ = withLeftovers(exit.message);
    return exit.status;
  } catch (const EndingSignal&) {
    ReleaseVoice(session_.voice);  // before the slower save
    // The worked time of the run is kept; every finished contact is on disk already.
    if (session_.clock.parSavedAt) SaveWorkedTime(session_);
    throw;
  }
}

void Program::ChooseContest(const std::vector<std::string>& args) {
  Session& s = session_;
  if (args.size() > 1) {
    s.baseName = *BaseNameFromArgument(args[1]);
    return;
  }
  con_.LineEnd();
  const int row = PickContestFile(con_, 5, 3, 73, 19, "*.PAR", 11, 10);
  con_.SetWindow(1, 1, kScreenWidth, kScreenHeight);
  std::size_t refused = 0;
  do {
    con_.GotoXY(5, row);
    con_.Write("Enter file name (max. 8 char) : ");
    // A refused name's characters would otherwise stay under the new one.
    con_.Write(std::string(refused, ' '));
    con_.GotoXY(37, row);
    const std::string line = con_.ReadLine();
    refused = line.size();
    // In capitals, as the file system of the PC knew no case: "old" is the contest OLD.
    s.baseName = UpperCase(line.substr(0, 8));
  } while (!IsValidFileName(s.baseName));
  ClosePopup(con_);
}

void Program::WireHooks() {
  Session& s = session_;
  s.hooks.runCommand = [&s](std::string_view text) { return RunCommand(s, text); };
  s.hooks.confirmQuit = [&s] { ConfirmQuit(s); };
  s.hooks.openNotebook = [this] { OpenNotebook(session_, notebook_); };
  s.hooks.saveNotebook = [this] { SaveNotebook(session_, notebook_); };
  s.hooks.backupToDriveA = [&s] { BackupToDriveA(s); };
  s.hooks.showHelp = [&s] {
    ShowHelp(s.con);
    SetModeCursor(s.con, s.editor.insertMode);
    s.con.TextBackground(colour::kGreen);
  };
  s.hooks.runScreenSaver = [&s](std::string_view text) {
    RunScreenSaver(s.con, text, s.saverRandom);
  };
}

// Refused files, an unwritable folder or a contest open in another copy end the program here.
void Program::OpenContest(const std::string& baseName) {
  RefuseUnsafeContestFiles(session_.machine, baseName);
  RefuseUnwritableFolder(session_.machine, baseName);
  lock_ = LockContest(session_.machine.PathOf(baseName + ".LCK"), baseName);
  session_.baseName = baseName;
  leftoversRemoved_ = RemoveLeftoverTemporaries(session_.machine, baseName);
}

void Program::StartUp(const std::vector<std::string>& args) {
  Session& s = session_;
  // A refused contest name is answered before anything is shown or written.
  if (args.size() > 1) RefuseUnsafeArgument(args[1]);
  if (args.size() > 1) OpenContest(*BaseNameFromArgument(args[1]));

  con_.SetWindow(1, 1, kScreenWidth, kScreenHeight);
  con_.ClearWindow();
  s.clock = ClockState{};
  s.editor = EditorState{};
  s.book = BandBook{};
  AllocateLog(s.log, s.machine.LargestFreeBlock());
  notebook_ = Notebook{};
  WireHooks();

  if (!s.machine.FileExists("CTCTY.DAT")) {
    con_.Write("File CTCTY.DAT missing program aborted...");
    con_.LineEnd();
    const std::filesystem::path installed = InstalledCountryFile();
    // A folder, a FIFO or a device in its place is not read, and said to be what it is.
    std::error_code ec;
    const std::filesystem::file_status st =
        std::filesystem::status(s.machine.PathOf("CTCTY.DAT"), ec);
    const std::string hint =
        !std::filesystem::exists(st)
            ? CountryFileHint(installed, std::filesystem::exists(installed))
        : std::filesystem::is_directory(st)
            ? "miru: CTCTY.DAT is a folder; put the country file in its place."
            : "miru: CTCTY.DAT is not a regular file; put the country file in its place.";
    throw ProgramExit{kCountryFileMissingStatus,
                      "File CTCTY.DAT missing program aborted...\n" + hint};
  }
  LoadCountryFile(con_, s.machine, s.prefixes);
  con_.ClearWindow();
  rig_ = OpenRigAtStartUp(con_, rigOptions_, openRig_);
  s.rig = RigFollowState{};
  s.rig.rig = rig_.get();
  player_ = makePlayer_ ? makePlayer_(voiceOptions_.device) : nullptr;
  s.voice = VoiceKeyerState{};
  s.voice.player = player_.get();
  s.voice.ptt = rig_.get();
  s.voice.folderGiven = !voiceOptions_.folder.empty();
  s.voice.folder =
      s.voice.folderGiven ? std::filesystem::path(voiceOptions_.folder) : s.machine.PathOf(".");
  s.voice.cqRepeatSeconds = voiceOptions_.cqRepeatSeconds;

  s.log.current = 1;
  s.log.next = 1;
  s.view.currentRow = 1;
  s.currentBand = 4;
  con_.ClearWindow();

  ChooseContest(args);
  if (!lock_.held()) OpenContest(s.baseName);

  if (!s.machine.FileExists(s.parName()))
    EditStationParams(con_, s.machine, s.station, s.baseName, s.clock.workedTicks);

  con_.SetWindow(1, 1, kScreenWidth, kScreenHeight);
  con_.ClearWindow();
  con_.GotoXY(63, 1);
  con_.Write("TIME-");
  DrawLogFrame(con_);

  SelectLogWindow(con_);
  con_.ClearWindow();
  con_.TextColor(colour::kWhite);

  if (s.machine.FileExists(s.parName())) {
    ReadStationParams(s.machine.PathOf(s.parName()), s.station, s.clock.workedTicks);
    s.clock.parSavedAt = s.machine.PeriodicTicks();
    // Under the lock: an edit whose store a crash cut short is completed first.
    CompletePendingStore(s.logPath(), s.logFiles().journal);
    if (s.machine.FileExists(s.logName())) {
      LoadLogFile(s.log, s.book, s.logPath());
      // Indexed here, with the rest of the start-up, the log's calls cost the first typed
      // contact nothing.
      RefreshCallIndex(s.log, s.log.next - 1, 0);
      ShowLogTail(s);
    }
    LoadContactFrequencies(s);
  }
  if (s.machine.FileExists(s.notName())) LoadNotebook(notebook_, s.machine.PathOf(s.notName()));

  DrawTitleArea(con_, s.baseName, s.station);
  DrawStatisticsFrame(con_);
  RefreshStatistics(con_, s.book, s.totals, s.currentBand, s.log.next, s.clock.workedTicks,
                    static_cast<std::uint16_t>(s.log.next - 1));
  // Each returns at once when it has nothing to do: no rig, no message playing or shown.
  con_.SetKeyWaitHook([&s] {
    PollRig(s);
    PollVoice(s);
  });
  con_.SetQuietTicks([&s] { return QuietTicks(s); });
  RunCommand(s, "HELP");
  CheckDupe(con_, s.log, s.book, s.view, "", "");
  ConfirmSystemTime(con_, s.machine);

  s.savedTickHandler = con_.InstallTickHandler([&s] { TimerTickHandler(s.con, s.clock); });
}

}  // namespace miru
