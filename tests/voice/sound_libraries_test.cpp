// ALSA and libsndfile are loaded when a message is first played, read or recorded: a library
// that is missing, or that is some other library, is a clear answer there, and nothing is
// played, recorded or overwritten.

#include "voice/sound_libraries.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "support/voice_files.h"
#include "voice/voice_clip.h"
#include "voice/voice_player.h"
#include "voice/voice_recorder.h"

namespace miru {
namespace {

using namespace std::chrono_literals;

TEST(SoundLibraries, AMissingOrForeignLibraryIsAClearErrorAtFirstUse) {
  ASSERT_TRUE(SoundBuiltIn()) << "miru was built without ALSA and libsndfile (scripts/deps)";
  testing::TempDir dir;
  testing::AlsaFileDevice device{dir};
  device.Use();
  dir.Write("recorded.raw", testing::SampleBytes(testing::Tone(kRecordRate)));
  const std::string message = testing::MonoWav(8000, testing::Tone(800));
  dir.Write("F1.WAV", message);
  const SoundLibraries built = BuiltSoundLibraries();
  const struct {
    SoundLibraries libraries;
    std::string error;
  } cases[] = {
      {{"libmiru-no-such-asound.so.2", built.sndfile},
       "Voice messages need ALSA, and libmiru-no-such-asound.so.2 cannot be loaded"},
      // A shared library that is there but is not the one: the first function looked up is
      // missing.
      {{"libm.so.6", built.sndfile},
       "libm.so.6 is not the ALSA miru needs: it has no snd_pcm_open"},
      {{built.alsa, "libmiru-no-such-sndfile.so.1"},
       "Voice messages need libsndfile, and libmiru-no-such-sndfile.so.1 cannot be loaded"},
      {{built.alsa, "libm.so.6"}, "libm.so.6 is not the libsndfile miru needs: it has no sf_open"},
  };
  for (const auto& c : cases) {
    const std::string what = c.libraries.alsa + " and " + c.libraries.sndfile;
    if (c.libraries.alsa != built.alsa) {
      // As a device that does not open: the playing ends with the reason, and its end handler
      // (which releases the radio) runs.
      const auto player = MakeAlsaPlayerWith(c.libraries, "");
      std::atomic<int> ends = 0;
      player->Play(VoiceClip{8000, testing::Tone(800)}, [&] { ++ends; });
      const auto until = std::chrono::steady_clock::now() + 1s;
      while (player->Playback().playing && std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(5ms);
      }
      player->Stop();
      EXPECT_EQ(player->Playback().error, c.error);
      EXPECT_EQ(ends, 1) << what;
      EXPECT_FALSE(dir.Exists("played.raw")) << what;
    } else {
      EXPECT_EQ(LoadVoiceClipWith(c.libraries, dir / "F1.WAV").problem, ClipProblem::kNoLibrary)
          << what;
    }
    // Both libraries are loaded before the first sample is taken.
    int parts = 0;
    const RecordOutcome outcome =
        RecordVoiceWith(c.libraries, "", dir / "F1.WAV", 1, [&](double, double) {
          ++parts;
          return true;
        });
    EXPECT_FALSE(outcome.written) << what;
    EXPECT_EQ(outcome.error, c.error);
    EXPECT_EQ(parts, 0) << what;
    EXPECT_EQ(dir.Read("F1.WAV"), message) << what;
  }
  // The libraries miru was built with read the message.
  EXPECT_EQ(LoadVoiceClipWith(built, dir / "F1.WAV").problem, ClipProblem::kNone);
}

}  // namespace
}  // namespace miru
