#pragma once
// A recorded message as it is played: mono 16-bit samples at the file's own rate. Files are
// read through libsndfile, so any WAV it reads (8, 16, 24, 32-bit, float, stereo) plays,
// mixed down to one channel.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

#include "voice/sound_libraries.h"

namespace miru {

inline constexpr int kMinVoiceRate = 8000;
inline constexpr int kMaxVoiceRate = 48000;
// A message is seconds long; anything far longer is a wrong file, not a message.
inline constexpr int kMaxVoiceSeconds = 120;

struct VoiceClip {
  int rate = 0;  // frames a second
  std::vector<std::int16_t> samples;
  double seconds() const { return rate > 0 ? static_cast<double>(samples.size()) / rate : 0; }
};

enum class ClipProblem {
  kNone,
  kMissing,     // no such file
  kNotWav,      // not a file, not readable, or not in the WAV format
  kEmpty,       // a WAV without a sample
  kBadRate,     // outside kMinVoiceRate to kMaxVoiceRate
  kTooLong,     // over kMaxVoiceSeconds
  kNotBuiltIn,  // miru was built without libsndfile
  kNoLibrary,   // libsndfile cannot be loaded
};

struct ClipLoad {
  std::optional<VoiceClip> clip;  // set exactly when problem is kNone
  ClipProblem problem = ClipProblem::kNone;
};

ClipLoad LoadVoiceClip(const std::filesystem::path& path);
// LoadVoiceClip with libsndfile loaded from libraries.sndfile in place of the library miru was
// built with.
ClipLoad LoadVoiceClipWith(const SoundLibraries& libraries, const std::filesystem::path& path);

}  // namespace miru
