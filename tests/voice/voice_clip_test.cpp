// Message files as the keyer meets them: good ones in every common shape, converted to the
// mono 16-bit samples that are played, and damaged or odd ones refused with their reason.

#include "voice/voice_clip.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "support/voice_files.h"

namespace miru {
namespace {

using testing::MonoWav;
using testing::Tone;
using testing::WavBytes;

// Builds the expected samples next to the bytes, so each case compares the loader's output with
// values worked out here, not with a second decoder. The rate is compared too, since a loader that
// resampled would change both it and the samples.
TEST(VoiceClip, EveryCommonShapeOfWavIsReadAsMonoSixteenBitSamplesAtItsOwnRate) {
  testing::TempDir dir;
  const std::vector<std::int16_t> tone = Tone(800);
  std::string stereo, eightBit;
  std::vector<std::int16_t> mixed, widened;
  for (std::size_t i = 0; i < tone.size(); ++i) {
    // The right channel differs from the left in sign and size, so taking one channel alone would
    // not pass for mixing. With a tone value of 450, right is -150 and the expected mix is (450 -
    // 150) / 2 = 150.
    const auto left = tone[i], right = static_cast<std::int16_t>(-tone[i] / 3);
    testing::PutLe(stereo, static_cast<std::uint16_t>(left), 2);
    testing::PutLe(stereo, static_cast<std::uint16_t>(right), 2);
    mixed.push_back(static_cast<std::int16_t>((left + right) / 2));
    // 37 shares no factor with 256, so 800 steps reach every byte value. Eight-bit WAV samples are
    // unsigned with silence at 128: 0 widens to -32768, 128 to 0 and 255 to 32512.
    const auto byte = static_cast<std::uint8_t>(i * 37 % 256);
    eightBit.push_back(static_cast<char>(byte));
    widened.push_back(static_cast<std::int16_t>((byte - 128) * 256));
  }
  struct Case {
    const char* what;
    std::string bytes;
    int rate;
    std::vector<std::int16_t> samples;
  } cases[] = {
      {"16-bit mono", MonoWav(8000, tone), 8000, tone},
      {"the highest rate", MonoWav(48000, tone), 48000, tone},
      {"44.1 kHz", MonoWav(44100, tone), 44100, tone},
      {"stereo, mixed to one channel", WavBytes(2, 16000, 16, stereo), 16000, mixed},
      {"8-bit, widened", WavBytes(1, 11025, 8, eightBit), 11025, widened},
  };
  for (const Case& c : cases) {
    dir.Write("F1.WAV", c.bytes);
    const ClipLoad load = LoadVoiceClip(dir / "F1.WAV");
    ASSERT_EQ(load.problem, ClipProblem::kNone) << c.what;
    // Stops the test before the clip is dereferenced below.
    ASSERT_TRUE(load.clip) << c.what;
    EXPECT_EQ(load.clip->rate, c.rate) << c.what;
    EXPECT_EQ(load.clip->samples, c.samples) << c.what;
  }
}

TEST(VoiceClip, DamagedAndOddFilesAreRefusedWithTheirReason) {
  testing::TempDir dir;
  // A whole header takes 44 bytes, so a cut at 30 ends inside the fmt chunk.
  const std::string good = MonoWav(8000, Tone(400));
  struct Case {
    const char* what;
    std::string bytes;
    // Tells refusals apart: a valid header with no data is kEmpty, not kNotWav, and 121 * 8000
    // samples last 121 seconds, one past the limit.
    ClipProblem problem;
  } cases[] = {
      {"an empty file", "", ClipProblem::kNotWav},
      {"a header without samples", WavBytes(1, 8000, 16, ""), ClipProblem::kEmpty},
      {"a header cut short", good.substr(0, 30), ClipProblem::kNotWav},
      {"text", "This is no sound file, only a note about one.\n", ClipProblem::kNotWav},
      {"a rate below the voice's", MonoWav(4000, Tone(400)), ClipProblem::kBadRate},
      {"a rate above the card's", MonoWav(96000, Tone(400)), ClipProblem::kBadRate},
      {"over two minutes", MonoWav(8000, Tone(121 * 8000)), ClipProblem::kTooLong},
      {"raw samples without a header", testing::SampleBytes(Tone(400)), ClipProblem::kNotWav},
  };
  for (const Case& c : cases) {
    dir.Write("F2.WAV", c.bytes);
    const ClipLoad load = LoadVoiceClip(dir / "F2.WAV");
    EXPECT_EQ(load.problem, c.problem) << c.what;
    // A refusal must not hand back a partly read clip.
    EXPECT_FALSE(load.clip) << c.what;
  }
}

TEST(VoiceClip, AMissingFileAFolderAndAFifoAreToldApartAndNothingWaits) {
  testing::TempDir dir;
  EXPECT_EQ(LoadVoiceClip(dir / "F3.WAV").problem, ClipProblem::kMissing);
  std::filesystem::create_directory(dir / "F4.WAV");
  EXPECT_EQ(LoadVoiceClip(dir / "F4.WAV").problem, ClipProblem::kNotWav);
  // Opening a FIFO for reading would wait for a writer for ever.
  ASSERT_EQ(::mkfifo((dir / "F5.WAV").c_str(), 0600), 0);
  // Nothing here opens the writing end, so a loader that blocked would hang the test instead of
  // failing it.
  EXPECT_EQ(LoadVoiceClip(dir / "F5.WAV").problem, ClipProblem::kNotWav);
}

}  // namespace
}  // namespace miru
