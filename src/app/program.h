#pragma once
// The program object: it owns the console and every piece of state, runs the start-up and
// then the entry loop. A test builds one over a headless front end and a fake machine.

#include <memory>
#include <string>
#include <vector>

#include "app/contest_lock.h"
#include "app/rig_startup.h"
#include "display/console/console.h"
#include "logging/session.h"
#include "notebook/notebook.h"
#include "voice/voice_options.h"
#include "voice/voice_player.h"

namespace miru {

// How the program reaches the sound card: the ALSA player for a real one, a fake in tests.
using VoicePlayerMaker = std::function<std::unique_ptr<VoicePlayer>(const std::string& device)>;

class Program {
 public:
  // Without a rig model the program is keyboard-only and never calls openRig.
  Program(FrontEnd& frontEnd, Machine& machine, RigOptions rigOptions = {},
          RigOpener openRig = OpenRig, VoiceOptions voiceOptions = {},
          VoicePlayerMaker makePlayer = MakeAlsaPlayer);
  // Nothing plays and the radio is released, however the program ends.
  ~Program();
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  // Runs from start-up to the end; returns the exit status. A run-time error propagates as
  // RuntimeError for the caller to report once the terminal is restored; a ProgramExit's
  // message is in exitMessage(), after the note of the leftovers of an interrupted run removed
  // at start-up, if any. EndingSignal propagates after the PAR file is saved, for the
  // caller to end by that signal once the terminal is restored.
  int Run(const std::vector<std::string>& args);
  const std::string& exitMessage() const { return exitMessage_; }

  Console& console() { return con_; }
  Session& session() { return session_; }
  Notebook& notebook() { return notebook_; }

 private:
  void StartUp(const std::vector<std::string>& args);
  void ChooseContest(const std::vector<std::string>& args);
  void WireHooks();
  void OpenContest(const std::string& baseName);

  Console con_;
  Session session_;
  Notebook notebook_;  // beside the session, which cannot hold the notebook's types
  std::string exitMessage_;
  ContestLock lock_;
  int leftoversRemoved_ = 0;  // told at the end, on the restored terminal
  RigOptions rigOptions_;
  RigOpener openRig_;
  std::unique_ptr<Rig> rig_;
  VoiceOptions voiceOptions_;
  VoicePlayerMaker makePlayer_;
  std::unique_ptr<VoicePlayer> player_;  // after the rig: it stops before the rig is closed
};

}  // namespace miru
