#pragma once
// Playing a clip on the sound card. Playing runs on a thread of its own: the calls return at
// once (Stop within a few milliseconds), so the keyboard never waits on the sound card.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "voice/sound_libraries.h"
#include "voice/voice_clip.h"

namespace miru {

struct VoicePlayback {
  bool playing = false;
  std::int64_t framesLeft = 0;
  int rate = 0;
  // Why the last clip could not be played (the device would not open); empty otherwise.
  std::string error;
  // Grows by one at each Play, so that a reader can tell which playing an error belongs to.
  std::uint64_t plays = 0;
};

class VoicePlayer {
 public:
  virtual ~VoicePlayer() = default;
  // Stops what plays and starts the clip. ended, when given, runs on the player's own thread
  // once the clip has played to its end or the device failed: so the radio is released on
  // time even while the program's flow is busy elsewhere. Never after Stop has returned.
  virtual void Play(VoiceClip clip, std::function<void()> ended = {}) = 0;
  // Returns once the sound has stopped.
  virtual void Stop() = 0;
  virtual VoicePlayback Playback() const = 0;
};

// False when miru was built without ALSA and libsndfile.
bool SoundBuiltIn();

// device: an ALSA PCM name; empty for "default". The device is opened at each Play and
// closed at the end of it, so it is free between messages.
std::unique_ptr<VoicePlayer> MakeAlsaPlayer(std::string device);
// MakeAlsaPlayer with ALSA loaded from libraries.alsa in place of the library miru was built
// with; a library that cannot be loaded ends each playing with the reason.
std::unique_ptr<VoicePlayer> MakeAlsaPlayerWith(const SoundLibraries& libraries,
                                                std::string device);

}  // namespace miru
