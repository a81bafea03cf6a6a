// How long the wait for a key may sleep: to the clock's next update when nothing else can
// change the screen, every tick while a rig is followed or the voice keyer has something under
// way.

#include "logging/quiet_ticks.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "logging/clock.h"
#include "logging/session_fixture.h"
#include "rig/fake_rig.h"

namespace miru {
namespace {

using QuietTicksTest = testing::SessionTest;

TEST_F(QuietTicksTest, ToTheClocksNextUpdateThroughItsWholeRound) {
  EXPECT_EQ(QuietTicks(s), 18u);
  for (int tick = 1; tick <= 40; ++tick) {
    TimerTickHandler(con, s.clock);
    EXPECT_EQ(QuietTicks(s), 18u - tick % 18) << "after tick " << tick;
  }
}

TEST_F(QuietTicksTest, EveryTickWhileTheHookHasSomethingToLookAt) {
  FakeRig rig;
  const std::vector<std::function<void(Session&)>> busy = {
      [&rig](Session& session) { session.rig.rig = &rig; },
      [](Session& session) { session.voice.playingKey = 3; },
      [](Session& session) { session.voice.notice = "Sound device ?"; },
      [](Session& session) { session.voice.repeatAt = 100; },
      [](Session& session) { session.voice.rowUsed = true; },
  };
  for (std::size_t i = 0; i < busy.size(); ++i) {
    Session session{con, machine};
    TimerTickHandler(con, session.clock);
    ASSERT_EQ(QuietTicks(session), 17u);
    busy[i](session);
    EXPECT_EQ(QuietTicks(session), 1u) << "case " << i;
  }
}

}  // namespace
}  // namespace miru
