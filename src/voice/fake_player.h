#pragma once
// A player for tests: it keeps the clips it was given and plays until the test ends them.

#include <utility>
#include <vector>

#include "voice/voice_player.h"

namespace miru {

class FakePlayer : public VoicePlayer {
 public:
  void Play(VoiceClip clip, std::function<void()> ended) override {
    clips_.push_back(clip);
    ended_ = std::move(ended);
    state_ = VoicePlayback{
        true, static_cast<std::int64_t>(clip.samples.size()), clip.rate, {}, state_.plays + 1};
  }
  void Stop() override {
    if (state_.playing) ++stops_;
    ended_ = {};
    state_.playing = false;
    state_.framesLeft = 0;
  }
  VoicePlayback Playback() const override { return state_; }

  // As the sound card would: frames played, the end, a device that would not open.
  void Advance(std::int64_t frames) {
    state_.framesLeft = std::max<std::int64_t>(0, state_.framesLeft - frames);
  }
  void End() {
    state_.playing = false;
    state_.framesLeft = 0;
    if (ended_) std::exchange(ended_, {})();
  }
  void Fail(std::string error) {
    state_.error = std::move(error);
    End();
  }

  const std::vector<VoiceClip>& clips() const { return clips_; }
  int stops() const { return stops_; }

 private:
  VoicePlayback state_;
  std::function<void()> ended_;
  std::vector<VoiceClip> clips_;
  int stops_ = 0;
};

}  // namespace miru
