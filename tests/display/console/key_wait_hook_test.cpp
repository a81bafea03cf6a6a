// The key-wait hook: run before a key typed ahead is handed over and at each wake-up of a
// wait, never for the second half of an extended key and never by KeyPressed or Wait, which
// the screen saver and the scrolling loops use while they own the screen.

#include <gtest/gtest.h>

#include <vector>

#include "display/console/console.h"
#include "display/terminal/headless_front_end.h"
#include "support/temp_dir.h"

namespace miru {
namespace {

using namespace std::chrono_literals;

struct KeyWaitHook : ::testing::Test {
  testing::TempDir dir;
  FakeMachine machine{dir.path()};
  HeadlessFrontEnd keys{machine};
  Console con{keys, machine};
  int calls = 0;
  KeyWaitHook() {
    con.SetKeyWaitHook([this] { ++calls; });
  }
};

TEST_F(KeyWaitHook, RunsOncePerKeyTypedAheadAndNotForTheScanCodeHalf) {
  keys.Key('A').Extended(key::kAltF1);
  EXPECT_TRUE(con.KeyPressed());
  EXPECT_EQ(calls, 0) << "KeyPressed does not run it";
  EXPECT_EQ(con.ReadKey(), 'A');
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(con.ReadKey(), 0);
  EXPECT_EQ(con.ReadKey(), key::kAltF1);
  EXPECT_EQ(calls, 2) << "an extended key is one keystroke";
}

TEST_F(KeyWaitHook, RunsAtEveryWakeUpOfAWaitAndSeesWhatCameMeanwhile) {
  int callsAtCheck = -1;
  keys.Pause(100ms).Pause(100ms).Then([&] { callsAtCheck = calls; }).Key('B');
  EXPECT_EQ(con.ReadKey(), 'B');
  EXPECT_EQ(callsAtCheck, 3) << "one wake-up for each pause";
  EXPECT_EQ(calls, 4);
  con.Wait(200'000);
  EXPECT_EQ(calls, 4) << "Wait does not run it";
}

// A terminal where no key comes for a while: each wait lets its whole timeout pass, and the
// key comes once `quietFor` has.
struct SilentFrontEnd : FrontEnd {
  FakeMachine& machine;
  std::chrono::milliseconds quietFor;
  std::vector<std::uint64_t> wokenAt;  // the tick of each wake-up
  SilentFrontEnd(FakeMachine& m, std::chrono::milliseconds quiet) : machine(m), quietFor(quiet) {}
  std::optional<PcKey> WaitKey(std::chrono::milliseconds timeout) override {
    if (quietFor <= 0ms) return PcKey{'k', 0};
    const auto passed = std::min(timeout, quietFor);
    machine.Advance(passed);
    quietFor -= passed;
    wokenAt.push_back(machine.PeriodicTicks());
    return std::nullopt;
  }
  void Present(const Screen&, const CursorView&) override {}
};

// The wait for a key sleeps through the ticks it is told are quiet, waking at the one asked
// for, and still hands each tick to the handler.
TEST(QuietTicks, TheWaitWakesOnlyAtTheTicksThatNeedItAndEveryTickIsHandled) {
  for (const std::uint64_t quiet : {1u, 5u, 18u}) {
    testing::TempDir dir;
    FakeMachine machine(dir.path());
    SilentFrontEnd silent(machine, 3000ms);
    Console con(silent, machine);
    std::vector<std::uint64_t> handled;  // the tick count at each handling
    con.InstallTickHandler([&] { handled.push_back(machine.PeriodicTicks()); });
    std::uint64_t hooked = 0;
    con.SetKeyWaitHook([&] { ++hooked; });
    // Counted from the ticks handled, as the clock counts to its next update.
    con.SetQuietTicks([&] { return quiet - handled.size() % quiet; });

    EXPECT_EQ(con.ReadKey(), 'k');
    const std::uint64_t ticks = machine.PeriodicTicks();
    ASSERT_EQ(handled.size(), ticks) << quiet;  // 3 s is 54 ticks
    for (std::size_t i = 0; i < handled.size(); ++i) {
      // Ticks slept through are handled on waking, before anything is shown.
      EXPECT_GE(handled[i], i + 1);
      if ((i + 1) % quiet == 0) {
        EXPECT_EQ(handled[i], i + 1) << "on time: " << quiet;
      }
    }
    ASSERT_FALSE(silent.wokenAt.empty());
    for (const std::uint64_t tick : silent.wokenAt) {
      if (tick < ticks) {
        EXPECT_EQ(tick % quiet, 0u) << "woken at " << tick << " for " << quiet;
      }
    }
    EXPECT_LE(silent.wokenAt.size(), ticks / quiet + 1) << quiet;
    EXPECT_EQ(hooked, silent.wokenAt.size() + 1) << "the hook runs at every wake-up";
  }
}

}  // namespace
}  // namespace miru
