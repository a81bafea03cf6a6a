// Recording a message from a real ALSA device (a `file` PCM reading the test's samples): the
// WAV written holds those samples, up to the limit or until the caller ends it, and a
// recording that fails leaves the old message and no stray file.

#include "voice/voice_recorder.h"

#include <gtest/gtest.h>

#include "support/voice_files.h"
#include "voice/voice_clip.h"

namespace miru {
namespace {

struct VoiceRecorderTest : ::testing::Test {
  testing::TempDir dir;
  testing::AlsaFileDevice device{dir};
  const std::vector<std::int16_t> voice = testing::Tone(kRecordRate * 3 / 2, 2);
  void SetUp() override {
    device.Use();
    dir.Write("recorded.raw", testing::SampleBytes(voice));
  }
  // The folder's files besides the device's own.
  std::vector<std::string> Files() {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
      const std::string name = entry.path().filename().string();
      if (name != "asound.conf" && name != "played.raw" && name != "recorded.raw") {
        names.push_back(name);
      }
    }
    std::sort(names.begin(), names.end());
    return names;
  }
};

TEST_F(VoiceRecorderTest, TheMessageHoldsTheSamplesRecordedUpToTheLimitAndShowsItsLevel) {
  std::vector<double> peaks, seconds;
  const RecordOutcome outcome = RecordVoice("", dir / "F1.WAV", 1, [&](double peak, double at) {
    peaks.push_back(peak);
    seconds.push_back(at);
    return true;
  });
  ASSERT_TRUE(outcome.written) << outcome.error;
  EXPECT_DOUBLE_EQ(outcome.seconds, 1.0);
  const ClipLoad load = LoadVoiceClip(dir / "F1.WAV");
  ASSERT_TRUE(load.clip);
  EXPECT_EQ(load.clip->rate, kRecordRate);
  EXPECT_EQ(load.clip->samples,
            std::vector<std::int16_t>(voice.begin(), voice.begin() + kRecordRate));
  ASSERT_EQ(peaks.size(), 10u);  // a tenth of a second each
  EXPECT_NEAR(peaks.front(), 9006.0 / 32768, 0.01);
  EXPECT_DOUBLE_EQ(seconds.back(), 1.0);
  EXPECT_EQ(Files(), std::vector<std::string>{"F1.WAV"});
}

TEST_F(VoiceRecorderTest, TheCallerEndsTheRecordingEarly) {
  int parts = 0;
  const RecordOutcome outcome =
      RecordVoice("", dir / "F2.WAV", 30, [&](double, double) { return ++parts < 3; });
  ASSERT_TRUE(outcome.written) << outcome.error;
  const ClipLoad load = LoadVoiceClip(dir / "F2.WAV");
  ASSERT_TRUE(load.clip);
  EXPECT_EQ(load.clip->samples.size(), 3u * kRecordRate / 10);
}

TEST_F(VoiceRecorderTest, AFailedRecordingKeepsTheOldMessageAndLeavesNoOtherFile) {
  const std::string old = testing::MonoWav(8000, testing::Tone(800));
  dir.Write("F3.WAV", old);
  const RecordOutcome outcome = RecordVoice("no_such_device", dir / "F3.WAV", 1, {});
  EXPECT_FALSE(outcome.written);
  EXPECT_NE(outcome.error.find("no_such_device"), std::string::npos) << outcome.error;
  EXPECT_EQ(dir.Read("F3.WAV"), old);
  EXPECT_EQ(Files(), std::vector<std::string>{"F3.WAV"});
}

}  // namespace
}  // namespace miru
