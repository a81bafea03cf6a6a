#include "rig/hamlib_rig.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <thread>

#include "rig/rig_bands.h"
#include "support/rigctld.h"
#include "support/temp_dir.h"

namespace miru {
namespace {

using std::chrono::milliseconds;
using Clock = std::chrono::steady_clock;

class HamlibRigTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(rigctld.Start()) << rigctld.error(); }

  std::unique_ptr<Rig> Open(milliseconds timeout = milliseconds(300)) {
    RigOpening opening = OpenRig({2, rigctld.address(), 0, milliseconds(50), timeout});
    EXPECT_TRUE(opening.rig) << opening.error;
    return std::move(opening.rig);
  }

  // Reads the snapshot the way the key wait would, until `done` or a few seconds have
  // passed; keeps the longest single read.
  RigSnapshot Until(const Rig& rig, const std::function<bool(const RigSnapshot&)>& done) {
    const auto deadline = Clock::now() + std::chrono::seconds(6);
    for (;;) {
      const auto start = Clock::now();
      RigSnapshot s = rig.Snapshot();
      longestRead = std::max(longestRead, Clock::now() - start);
      if (done(s) || Clock::now() > deadline) return s;
      std::this_thread::sleep_for(milliseconds(2));
    }
  }
  RigSnapshot UntilFrequency(const Rig& rig, std::int64_t hz) {
    return Until(rig, [hz](const RigSnapshot& s) { return s.answering && s.frequencyHz == hz; });
  }

  // rigctl t until it says `keyed` or a few seconds have passed.
  std::optional<bool> UntilPtt(bool keyed) {
    const auto deadline = Clock::now() + std::chrono::seconds(5);
    std::optional<bool> ptt;
    while ((ptt = rigctld.Ptt()) && *ptt != keyed && Clock::now() < deadline) {
      std::this_thread::sleep_for(milliseconds(20));
    }
    return ptt;
  }

  testing::Rigctld rigctld;
  Clock::duration longestRead{};
};

TEST_F(HamlibRigTest, SnapshotFollowsTheRigsFrequencyAndMode) {
  std::unique_ptr<Rig> rig = Open();
  ASSERT_TRUE(rig);
  // Opening reads the rig once: the first snapshot is a reading, not a rig that seems silent.
  EXPECT_TRUE(rig->Snapshot().answering);
  EXPECT_GT(rig->Snapshot().frequencyHz, 0);
  const struct {
    std::int64_t hz;
    BandIndex band;
  } tunes[] = {{7'050'000, 3}, {14'200'000, 4}, {3'650'000, 2}, {10'120'000, 0}};
  for (const auto& t : tunes) {
    ASSERT_TRUE(rigctld.Rigctl({"F", std::to_string(t.hz)})) << rigctld.error();
    const RigSnapshot s = UntilFrequency(*rig, t.hz);
    EXPECT_TRUE(s.answering);
    EXPECT_EQ(s.frequencyHz, t.hz);
    EXPECT_EQ(RigBandOf(s.frequencyHz), t.band);
  }
  for (const char* mode : {"USB", "LSB", "CW"}) {
    ASSERT_TRUE(rigctld.Rigctl({"M", mode, "2400"})) << rigctld.error();
    const RigSnapshot s = Until(*rig, [mode](const RigSnapshot& s) { return s.mode == mode; });
    EXPECT_EQ(s.mode, mode);
    EXPECT_EQ(s.frequencyHz, 10'120'000);
  }

  // Readings that bring nothing new are not counted as changes.
  const std::uint64_t changes = rig->Snapshot().changes;
  std::this_thread::sleep_for(milliseconds(300));
  EXPECT_EQ(rig->Snapshot().changes, changes);
}

TEST_F(HamlibRigTest, ASerialSpeedIsNoErrorForARigOnTheNetwork) {
  // As with rigctl -s, the speed only matters to a rig on a serial port.
  const RigOpening opening = OpenRig({2, rigctld.address(), 4800});
  EXPECT_TRUE(opening.rig) << opening.error;
}

TEST_F(HamlibRigTest, KilledRigctldIsNotAnsweringUntilItIsBack) {
  std::unique_ptr<Rig> rig = Open();
  ASSERT_TRUE(rig);
  ASSERT_TRUE(rigctld.Rigctl({"F", "7050000"}));
  ASSERT_TRUE(UntilFrequency(*rig, 7'050'000).answering);

  rigctld.Kill();
  RigSnapshot s = Until(*rig, [](const RigSnapshot& s) { return !s.answering; });
  EXPECT_FALSE(s.answering);
  EXPECT_EQ(s.frequencyHz, 7'050'000);  // the last band stays known

  // A restarted daemon (the dummy rig starts again on its own frequency) is found again.
  ASSERT_TRUE(rigctld.Start()) << rigctld.error();
  ASSERT_TRUE(rigctld.Rigctl({"F", "21200000"}));
  s = UntilFrequency(*rig, 21'200'000);
  EXPECT_TRUE(s.answering);
  EXPECT_EQ(s.frequencyHz, 21'200'000);
}

TEST_F(HamlibRigTest, StoppedRigctldNeverHoldsUpTheReader) {
  // A long timeout: a read that waited on the radio would take all of it.
  const milliseconds timeout(1000);
  std::unique_ptr<Rig> rig = Open(timeout);
  ASSERT_TRUE(rig);
  ASSERT_TRUE(rigctld.Rigctl({"F", "14200000"}));
  ASSERT_TRUE(UntilFrequency(*rig, 14'200'000).answering);

  rigctld.Pause();
  longestRead = {};
  RigSnapshot s = Until(*rig, [](const RigSnapshot& s) { return !s.answering; });
  EXPECT_FALSE(s.answering);
  EXPECT_LT(longestRead, timeout / 4);

  // Replies queued during the stall must not be taken for answers to later questions.
  rigctld.Resume();
  ASSERT_TRUE(rigctld.Rigctl({"F", "3650000"}));
  s = UntilFrequency(*rig, 3'650'000);
  EXPECT_TRUE(s.answering);
  EXPECT_EQ(s.frequencyHz, 3'650'000);

  // Letting go of a rig that hangs waits for one exchange at the most, not forever.
  rigctld.Pause();
  const auto start = Clock::now();
  rig.reset();
  EXPECT_LT(Clock::now() - start, 3 * timeout);
}

TEST_F(HamlibRigTest, PttFollowsTheCommandsAndAKeyedRigIsReleasedWhenItIsClosed) {
  std::unique_ptr<Rig> rig = Open();
  ASSERT_TRUE(rig);
  for (bool keyed : {true, false, true}) {
    rig->SetPtt(keyed);
    EXPECT_EQ(UntilPtt(keyed), keyed) << rigctld.error();
  }
  rig.reset();
  EXPECT_EQ(rigctld.Ptt(), false) << rigctld.error();
}

TEST_F(HamlibRigTest, AReleaseThatFindsTheRigStoppedReachesItWhenItAnswersAgain) {
  std::unique_ptr<Rig> rig = Open();
  ASSERT_TRUE(rig);
  rig->SetPtt(true);
  ASSERT_EQ(UntilPtt(true), true) << rigctld.error();
  rigctld.Pause();
  rig->SetPtt(false);
  EXPECT_FALSE(Until(*rig, [](const RigSnapshot& s) { return !s.answering; }).answering);
  std::this_thread::sleep_for(milliseconds(700));  // more than one try meets the silence
  rigctld.Resume();
  EXPECT_EQ(UntilPtt(false), false) << rigctld.error();
  EXPECT_TRUE(Until(*rig, [](const RigSnapshot& s) { return s.answering; }).answering);
  std::this_thread::sleep_for(milliseconds(300));
  EXPECT_EQ(rigctld.Ptt(), false) << "keyed again by a command queued in the silence";
}

TEST_F(HamlibRigTest, ARigClosedWhileStoppedIsReleasedBeforeItIsLetGo) {
  std::unique_ptr<Rig> rig = Open();
  ASSERT_TRUE(rig);
  rig->SetPtt(true);
  ASSERT_EQ(UntilPtt(true), true) << rigctld.error();
  // The program ends while the radio is silent for a moment shorter than the closing's
  // patience: the release still gets there.
  rigctld.Pause();
  std::thread resume([this] {
    std::this_thread::sleep_for(milliseconds(400));
    rigctld.Resume();
  });
  rig.reset();
  resume.join();
  EXPECT_EQ(UntilPtt(false), false) << rigctld.error();
}

TEST(HamlibRig, OpenFailsWithAClearErrorAndNothingOnStderr) {
  const std::string closedPort = "127.0.0.1:1";  // no one listens there
  const struct {
    int model;
    std::string port;
    int speed;
    std::string error;
  } cases[] = {
      {999999, "", 0, "Rig model 999999 is not known to Hamlib"},
      {0, "", 0, "Rig model 0 is not known to Hamlib"},
      {2, closedPort, 0, "Cannot open rig model 2 (Hamlib NET rigctl) on 127.0.0.1:1: IO error"},
      // Like rigctl, a speed for a rig that is not on a serial port is no error.
      {2, closedPort, 4800, "Cannot open rig model 2 (Hamlib NET rigctl) on 127.0.0.1:1: IO error"},
      {1035, "/nonexistent/ttyUSB9", 4800,
       "Cannot open rig model 1035 (Yaesu FT-991) on /nonexistent/ttyUSB9: IO error"},
      {2, std::string(600, 'x'), 0, "Rig port " + std::string(600, 'x') + " is too long"},
  };
  testing::TempDir dir;
  const std::string errPath = (dir / "stderr").string();
  const int savedErr = ::dup(2);
  const int errFile = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  ::dup2(errFile, 2);
  std::vector<RigOpening> openings;
  for (const auto& c : cases) {
    RigOptions options;
    options.model = c.model;
    options.port = c.port;
    options.speed = c.speed;
    openings.push_back(OpenRig(options));
  }
  ::dup2(savedErr, 2);
  ::close(savedErr);
  ::close(errFile);

  for (std::size_t i = 0; i < openings.size(); ++i) {
    EXPECT_FALSE(openings[i].rig) << cases[i].error;
    EXPECT_EQ(openings[i].error, cases[i].error);
  }
  EXPECT_EQ(dir.Read("stderr"), "");
}

TEST(HamlibRig, AMissingOrForeignLibraryIsAClearErrorAtOpen) {
  const struct {
    const char* library;
    std::string error;
  } cases[] = {
      {"libmiru-no-such-hamlib.so.4",
       "Rig control needs Hamlib, and libmiru-no-such-hamlib.so.4 cannot be loaded"},
      // A shared library that is there but is not Hamlib: the first function looked up is missing.
      {"libm.so.6", "libm.so.6 is not the Hamlib miru needs: it has no rig_init"},
  };
  for (const auto& c : cases) {
    const RigOpening opening = OpenRigWith(c.library, {2, "127.0.0.1:1"});
    EXPECT_FALSE(opening.rig) << c.library;
    EXPECT_EQ(opening.error, c.error);
  }
}

}  // namespace
}  // namespace miru
