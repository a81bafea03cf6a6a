// The entry loop on the headless front end with a log of 2500 contacts: one new contact typed
// and finished, and one edit of contact 5 finished (with the recount of the whole log). Each
// iteration starts the real program on a fresh copy of the contest and times, in process CPU
// time, only the contacts typed after the start-up. The LOG file lies on /dev/shm, where the
// sync costs next to nothing; the *OnDisk variants show the same with a real disk's sync.

#include <benchmark/benchmark.h>
#include <time.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "app/program.h"
#include "contestlog/contest_log.h"
#include "contestlog/qso_record.h"
#include "display/console/console.h"
#include "display/terminal/headless_front_end.h"
#include "log_fixture.h"
#include "rig/fake_rig.h"

namespace miru {
namespace {

constexpr int kLogged = 2500;
constexpr int kTypedPerRun = 100;

double CpuSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteFile(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// Calls of many countries, as a contest log has them.
std::string CallNumber(int i) {
  static const char* const kPrefixes[] = {"DL", "F",  "G",  "I",  "EA", "CT",  "K",   "W",
                                          "JA", "VE", "UA", "SP", "OK", "HA",  "YO",  "LZ",
                                          "OH", "SM", "LA", "ON", "PA", "EA8", "CT3", "CU"};
  std::string call = kPrefixes[i % 24];
  call += std::to_string(1 + i % 9);
  for (int n = i; call.size() < 7; n /= 26) call += static_cast<char>('A' + n % 26);
  return call;
}

std::string LogFile(int logged = kLogged) { return bench::LogOfCalls(logged, CallNumber); }

struct Folder {
  std::filesystem::path path;
  explicit Folder(const std::filesystem::path& base, int logged = kLogged) {
    std::random_device rd;
    path = base / ("miru-bench-" + std::to_string(rd()));
    std::filesystem::create_directories(path);
    static const std::string country = ReadFile(MIRU_SOURCE_DIR "/data/CTCTY.DAT");
    static const std::string log = LogFile();
    WriteFile(path / "CTCTY.DAT", country);
    WriteFile(path / "T.PAR", "CT1ABC\r\nJOAO\r\n\r\n\r\nLX\r\n0\r\n");
    WriteFile(path / "T.LOG", logged == kLogged ? log : LogFile(logged));
  }
  ~Folder() { std::filesystem::remove_all(path); }
};

// Starts the program on a fresh contest, lets `script` add what the operator types, and
// returns the CPU seconds between the end of the start-up and the end of the script.
// With openRig the program follows that rig, polled at every key wait.
template <typename Script>
double TimeTyping(const std::filesystem::path& base, Script script, int logged = kLogged,
                  RigOpener openRig = {}) {
  Folder folder(base, logged);
  FakeMachine machine(folder.path, DosDate{10, 6, 2026}, 14, 5, 0);
  machine.set_largest_free_block(std::uint64_t{3000} * kBytesPerContact);
  HeadlessFrontEnd keys(machine);
  RigOptions rigOptions;
  if (openRig) rigOptions.model = 1;
  Program program(keys, machine, rigOptions, openRig);
  double start = 0, end = 0;
  keys.Key(' ').Pause(std::chrono::milliseconds(50)).Key(key::kEsc);
  // Esc for the time check after the help the start-up shows; otherwise the call field
  // ignores it.
  keys.Pause(std::chrono::milliseconds(50)).Key(key::kEsc).Then([&] { start = CpuSeconds(); });
  script(keys);
  keys.Then([&] { end = CpuSeconds(); });
  try {
    program.Run({"miru", "T"});
  } catch (const ScriptEnded&) {
  }
  return end - start;
}

void NewContacts(benchmark::State& state, const std::filesystem::path& base, int logged = kLogged) {
  int serial = 0;
  for (auto _ : state) {
    const double seconds = TimeTyping(
        base,
        [&](HeadlessFrontEnd& keys) {
          for (int i = 0; i < kTypedPerRun; ++i) {
            keys.Type(CallNumber(100000 + serial++)).Key(key::kEnter).Key(key::kEnter);
            keys.Key(key::kEnter).Type("7").Key(key::kEnter);
          }
        },
        logged);
    state.SetIterationTime(seconds / kTypedPerRun);
  }
  state.SetLabel("CPU time per contact");
}

// The rig retuned to the other band before each contact: every contact also redraws the rig's
// status row, moves the band and redraws the panel.
void NewContactsWithRig(benchmark::State& state, const std::filesystem::path& base) {
  int serial = 0;
  for (auto _ : state) {
    FakeRig* rig = nullptr;
    const RigOpener open = [&rig](const RigOptions&) {
      auto fake = std::make_unique<FakeRig>();
      rig = fake.get();
      rig->Tune(14'200'000);
      return RigOpening{std::move(fake), {}};
    };
    const double seconds = TimeTyping(
        base,
        [&](HeadlessFrontEnd& keys) {
          for (int i = 0; i < kTypedPerRun; ++i) {
            keys.Then([&rig, i] { rig->Tune(i % 2 == 0 ? 7'050'000 : 14'200'000); });
            keys.Type(CallNumber(100000 + serial++)).Key(key::kEnter).Key(key::kEnter);
            keys.Key(key::kEnter).Type("7").Key(key::kEnter);
          }
        },
        kLogged, open);
    state.SetIterationTime(seconds / kTypedPerRun);
  }
  state.SetLabel("CPU time per contact, rig polled and changing band");
}

void EditsOfContact5(benchmark::State& state, const std::filesystem::path& base) {
  for (auto _ : state) {
    const double seconds = TimeTyping(base, [&](HeadlessFrontEnd& keys) {
      for (int i = 0; i < kTypedPerRun; ++i) {
        keys.Extended(key::kAltB);
        for (int d = 0; d < 4; ++d) keys.Extended(key::kDown);
        keys.Key(key::kEnter).Key(key::kEnter).Key(key::kEnter);
        keys.Key(key::kBackspace).Type(std::to_string(i % 10)).Key(key::kEnter);
      }
    });
    state.SetIterationTime(seconds / kTypedPerRun);
  }
  state.SetLabel("CPU time per edit, Alt-B and 4 Downs included");
}

// The live list of matching calls runs on every typed call character, on a full log. "ZZ" is in
// 4 calls and "ZZQ" in none: a plain search walks all 3000 calls for each. "CT" is in 254 and
// "CTQ" in none, so each key of the second draws 24 calls or clears them.
void LiveListCharacters(benchmark::State& state, const std::filesystem::path& base,
                        std::string_view typed = "ZZ") {
  for (auto _ : state) {
    const double seconds = TimeTyping(
        base,
        [&](HeadlessFrontEnd& keys) {
          keys.Type(typed);
          for (int i = 0; i < kTypedPerRun; ++i) keys.Key('Q').Key(key::kBackspace);
        },
        kMaxCapacity);
    state.SetIterationTime(seconds / (2 * kTypedPerRun));
  }
  state.SetLabel("CPU time per typed call character, 3000 calls logged");
}

void BM_LiveListCharacter(benchmark::State& state) { LiveListCharacters(state, "/dev/shm"); }
void BM_LiveListCharacterDrawn(benchmark::State& state) {
  LiveListCharacters(state, "/dev/shm", "CT");
}
void BM_NewContact(benchmark::State& state) { NewContacts(state, "/dev/shm"); }
void BM_NewContactWithRig(benchmark::State& state) { NewContactsWithRig(state, "/dev/shm"); }
void BM_EditContact5(benchmark::State& state) { EditsOfContact5(state, "/dev/shm"); }
void BM_NewContactOnDisk(benchmark::State& state) { NewContacts(state, "/var/tmp"); }
void BM_EditContact5OnDisk(benchmark::State& state) { EditsOfContact5(state, "/var/tmp"); }
// The cost of a new contact must not grow with the log: 100 typed on 100 and on 2900 logged
// (the last of them the 3000th, a full log).
void BM_NewContactOnLogOf(benchmark::State& state) {
  NewContacts(state, "/dev/shm", static_cast<int>(state.range(0)));
}
void BM_NewContactOnLogOfOnDisk(benchmark::State& state) {
  NewContacts(state, "/var/tmp", static_cast<int>(state.range(0)));
}

BENCHMARK(BM_LiveListCharacter)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(50);
BENCHMARK(BM_LiveListCharacterDrawn)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(50);
BENCHMARK(BM_NewContact)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_NewContactWithRig)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EditContact5)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_NewContactOnLogOf)
    ->Arg(100)
    ->Arg(2900)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(30);
BENCHMARK(BM_NewContactOnLogOfOnDisk)
    ->Arg(100)
    ->Arg(2900)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(3);
BENCHMARK(BM_NewContactOnDisk)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(3);
BENCHMARK(BM_EditContact5OnDisk)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(3);

}  // namespace
}  // namespace miru

BENCHMARK_MAIN();
