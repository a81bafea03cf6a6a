#pragma once
// Drives the real program headless: a folder for its files, a fake clock, scripted keys. The
// program runs until it ends or waits for a key the script does not have.

#include <chrono>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/program.h"
#include "display/machine/runtime_error.h"
#include "display/terminal/headless_front_end.h"
#include "rig/fake_rig.h"
#include "support/temp_dir.h"

namespace miru::testing {

inline std::string ShippedCountryFile() {
  std::ifstream in(std::string(MIRU_SOURCE_DIR) + "/data/CTCTY.DAT", std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

struct ProgramDriver {
  TempDir dir;
  FakeMachine machine{dir.path(), DosDate{10, 6, 2026}, 14, 5, 0};
  HeadlessFrontEnd keys{machine};
  std::optional<Program> program;
  std::optional<int> status;  // set when the program ended
  std::optional<int> endedBySignal;
  RigOptions rigOptions;  // model 0: no rig, openRig never called
  RigOpener openRig = OpenRig;
  VoiceOptions voiceOptions;
  VoicePlayerMaker makePlayer = MakeAlsaPlayer;

  FakeRig* rig = nullptr;  // UseFakeRig's radio, owned by the program once opened
  int rigOpenings = 0;

  ProgramDriver() { dir.Write("CTCTY.DAT", ShippedCountryFile()); }

  // The rig is a fake radio, on 14.200 MHz USB until the test retunes it.
  void UseFakeRig() {
    rigOptions.model = 1;
    openRig = [this](const RigOptions&) {
      ++rigOpenings;
      auto fake = std::make_unique<FakeRig>();
      rig = fake.get();
      rig->Tune(14'200'000, "USB");
      return RigOpening{std::move(fake), {}};
    };
  }
  // Retunes the fake radio while the program waits, and lets one key wait pass.
  void Tune(std::int64_t hz, std::string_view mode = "USB") {
    keys.Then([this, hz, m = std::string(mode)] { rig->Tune(hz, m); })
        .Pause(std::chrono::milliseconds(10));
  }

  // Starts the program with a command line (arguments after the program name) and runs it
  // until it ends or the script runs out.
  ProgramDriver& Start(const std::vector<std::string>& args = {}) {
    std::vector<std::string> commandLine{"miru"};
    commandLine.insert(commandLine.end(), args.begin(), args.end());
    program.emplace(keys, machine, rigOptions, openRig, voiceOptions, makePlayer);
    try {
      status = program->Run(commandLine);
    } catch (const ScriptEnded&) {
    } catch (const EndingSignal& ending) {
      endedBySignal = ending.signal;
    }
    return *this;
  }

  // Takes an existing contest through the start-up to the entry loop: the prefix count's key,
  // Esc for the help pages, Esc in the time check (after its keyboard flush).
  void PassStartUp() {
    keys.Key(' ').Pause(std::chrono::milliseconds(50)).Key(key::kEsc);
    keys.Pause(std::chrono::milliseconds(50)).Key(key::kEsc);
  }

  // A contact typed on the entry line: the call, Enter through the reports, the exchange, Enter.
  void TypeContact(std::string_view call, std::string_view exchange) {
    keys.Type(call).Key(key::kEnter).Key(key::kEnter).Key(key::kEnter).Type(exchange);
    keys.Key(key::kEnter);
  }

  Session& session() { return program->session(); }
  const Screen& screen() { return program->console().screen(); }
  std::string Row(int row, int from = 1, int to = 80) {
    return ScreenText(screen(), row, from, to);
  }
  std::uint8_t Attr(int column, int row) { return screen().at(column, row).attr; }
};

}  // namespace miru::testing
