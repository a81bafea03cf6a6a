#pragma once
// Recording a message from the sound card into a WAV file: mono, 16 bits, 16000 frames a
// second. The file is written beside its target under a name of its own, synced and renamed
// over it, so a failed or cut recording leaves the old message as it was.

#include <filesystem>
#include <functional>
#include <string>

#include "voice/sound_libraries.h"

namespace miru {

inline constexpr int kRecordRate = 16000;
inline constexpr int kDefaultRecordSeconds = 30;

struct RecordOutcome {
  bool written = false;
  double seconds = 0;
  std::string error;  // why nothing was written
};

// Called about ten times a second with the loudest sample of the last part (0 to 1) and the
// seconds recorded; returning false ends the recording.
using RecordProgress = std::function<bool(double peak, double seconds)>;

// device: an ALSA PCM name, empty for "default". Ends at maxSeconds at the latest.
RecordOutcome RecordVoice(const std::string& device, const std::filesystem::path& target,
                          int maxSeconds, const RecordProgress& progress);
// RecordVoice with ALSA and libsndfile loaded from `libraries` in place of the libraries miru
// was built with.
RecordOutcome RecordVoiceWith(const SoundLibraries& libraries, const std::string& device,
                              const std::filesystem::path& target, int maxSeconds,
                              const RecordProgress& progress);

}  // namespace miru
