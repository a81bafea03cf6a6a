// The player on a real ALSA device, a `file` PCM the test configures: the samples that reach
// the device are the clip's, a stop cuts them short, another clip replaces the first, and a
// device that cannot be opened is reported, not waited for.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "support/voice_files.h"
#include "voice/voice_player.h"

namespace miru {
namespace {

using namespace std::chrono_literals;

struct AlsaPlayerTest : ::testing::Test {
  testing::TempDir dir;
  testing::AlsaFileDevice device{dir};
  void SetUp() override {
    ASSERT_TRUE(SoundBuiltIn()) << "miru was built without ALSA and libsndfile (scripts/deps)";
    device.Use();
  }
  std::vector<std::int16_t> Played() { return testing::SamplesOf(dir.Read("played.raw")); }
  static bool EndsWithin(const VoicePlayer& player, std::chrono::milliseconds limit) {
    const auto until = std::chrono::steady_clock::now() + limit;
    while (player.Playback().playing) {
      if (std::chrono::steady_clock::now() > until) return false;
      std::this_thread::sleep_for(5ms);
    }
    return true;
  }
};

TEST_F(AlsaPlayerTest, TheDeviceGetsTheClipsSamplesAtTheClipsPace) {
  const auto player = MakeAlsaPlayer("");
  const VoiceClip clip{8000, testing::Tone(8000)};  // one second
  std::atomic<int> ends = 0;
  player->Play(clip, [&] { ++ends; });
  // A file takes samples at once; the playing still lasts as long as the sound.
  std::this_thread::sleep_for(200ms);
  const VoicePlayback during = player->Playback();
  EXPECT_TRUE(during.playing);
  EXPECT_GT(during.framesLeft, 0);
  EXPECT_LT(during.framesLeft, 8000);
  EXPECT_EQ(ends, 0);
  ASSERT_TRUE(EndsWithin(*player, 3s));
  player->Stop();  // the thread, and with it the end handler, is done
  EXPECT_EQ(ends, 1);
  EXPECT_EQ(player->Playback().error, "");
  EXPECT_EQ(Played(), clip.samples);
}

TEST_F(AlsaPlayerTest, AStopCutsTheSoundShortAndAnotherClipReplacesIt) {
  const auto player = MakeAlsaPlayer("default");
  const VoiceClip longClip{8000, testing::Tone(16000)};
  std::atomic<int> ends = 0;
  player->Play(longClip, [&] { ++ends; });
  std::this_thread::sleep_for(200ms);
  player->Stop();
  EXPECT_EQ(ends, 0);  // a stopped message did not end by itself
  EXPECT_FALSE(player->Playback().playing);
  const std::vector<std::int16_t> cut = Played();
  ASSERT_GT(cut.size(), 0u);
  ASSERT_LT(cut.size(), longClip.samples.size() / 2);
  EXPECT_TRUE(std::equal(cut.begin(), cut.end(), longClip.samples.begin()));

  player->Play(longClip);
  std::this_thread::sleep_for(100ms);
  const VoiceClip shortClip{16000, testing::Tone(1600, 3)};
  player->Play(shortClip);
  ASSERT_TRUE(EndsWithin(*player, 3s));
  EXPECT_EQ(Played(), shortClip.samples);
}

TEST_F(AlsaPlayerTest, ADeviceThatCannotBeOpenedEndsThePlayingWithItsReason) {
  const auto player = MakeAlsaPlayer("no_such_device");
  player->Play(VoiceClip{8000, testing::Tone(8000)});
  ASSERT_TRUE(EndsWithin(*player, 1s));
  EXPECT_NE(player->Playback().error.find("no_such_device"), std::string::npos)
      << player->Playback().error;
  EXPECT_EQ(player->Playback().framesLeft, 0);
}

}  // namespace
}  // namespace miru
