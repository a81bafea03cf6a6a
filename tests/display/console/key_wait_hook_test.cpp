// The key-wait hook: run before a key typed ahead is handed over and at each wake-up of a
// wait, never for the second half of an extended key and never by KeyPressed or Wait, which
// the screen saver and the scrolling loops use while they own the screen.

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace miru
