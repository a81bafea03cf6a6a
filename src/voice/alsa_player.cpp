#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "voice/voice_player.h"

#ifdef MIRU_HAVE_SOUND
#include <alsa/asoundlib.h>
#endif

namespace miru {

#ifdef MIRU_HAVE_SOUND

namespace {

using Clock = std::chrono::steady_clock;

// How far ahead of the time played the samples are written: the most the sound card holds.
constexpr std::chrono::milliseconds kLatency{60};
// Samples are written a few milliseconds at a time, so a stop is heard at once.
constexpr int kChunksPerSecond = 200;

std::string AlsaError(const std::string& device, int code) {
  return "Cannot open sound device " + device + ": " + snd_strerror(code);
}

class AlsaPlayer : public VoicePlayer {
 public:
  explicit AlsaPlayer(std::string device) : device_(device.empty() ? "default" : device) {}
  ~AlsaPlayer() override { Stop(); }

  void Play(VoiceClip clip, std::function<void()> ended) override {
    Stop();
    std::lock_guard lock(mutex_);
    state_ = VoicePlayback{};
    state_.playing = true;
    state_.rate = clip.rate;
    state_.framesLeft = static_cast<std::int64_t>(clip.samples.size());
    state_.plays = ++plays_;
    total_ = state_.framesLeft;
    started_ = false;
    stopping_ = false;
    worker_ = std::thread(&AlsaPlayer::Run, this, std::move(clip), std::move(ended));
  }

  void Stop() override {
    {
      std::lock_guard lock(mutex_);
      stopping_ = true;
      wake_.notify_all();
    }
    if (worker_.joinable()) worker_.join();
    std::lock_guard lock(mutex_);
    state_.playing = false;
    state_.framesLeft = 0;
  }

  VoicePlayback Playback() const override {
    std::lock_guard lock(mutex_);
    VoicePlayback playback = state_;
    if (playback.playing && started_) {
      const auto played =
          std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - start_).count() *
          playback.rate / 1'000'000;
      playback.framesLeft = std::max<std::int64_t>(0, total_ - played);
    }
    return playback;
  }

 private:
  bool Stopping() {
    std::lock_guard lock(mutex_);
    return stopping_;
  }

  // Waits until the time, or less when a stop comes; true when stopped.
  bool SleepUntil(Clock::time_point until) {
    std::unique_lock lock(mutex_);
    return wake_.wait_until(lock, until, [this] { return stopping_; });
  }

  void Finish(std::string error) {
    std::lock_guard lock(mutex_);
    state_.playing = false;
    state_.framesLeft = 0;
    state_.error = std::move(error);
  }

  void Run(VoiceClip clip, std::function<void()> ended) {
    const bool stopped = Playing(clip);
    if (!stopped && ended) ended();
  }

  // Plays the clip; true when a stop ended it.
  bool Playing(const VoiceClip& clip) {
    snd_pcm_t* pcm = nullptr;
    // Not blocking on open: a device held by another program is an answer, not a wait.
    int status = snd_pcm_open(&pcm, device_.c_str(), SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK);
    if (status >= 0) status = snd_pcm_nonblock(pcm, 0);
    if (status >= 0) {
      status = snd_pcm_set_params(pcm, SND_PCM_FORMAT_S16, SND_PCM_ACCESS_RW_INTERLEAVED, 1,
                                  static_cast<unsigned>(clip.rate), 1,
                                  static_cast<unsigned>(kLatency.count() * 1000));
    }
    if (status < 0) {
      if (pcm) snd_pcm_close(pcm);
      Finish(AlsaError(device_, status));
      return false;
    }
    const auto total = static_cast<std::int64_t>(clip.samples.size());
    const std::int64_t chunk = std::max(1, clip.rate / kChunksPerSecond);
    const std::int64_t ahead = clip.rate * kLatency.count() / 1000;
    const Clock::time_point start = Clock::now();
    {
      std::lock_guard lock(mutex_);
      start_ = start;
      started_ = true;
    }
    auto playedBy = [&](Clock::time_point t) {
      return std::chrono::duration_cast<std::chrono::microseconds>(t - start).count() * clip.rate /
             1'000'000;
    };
    auto timeOf = [&](std::int64_t frames) {
      return start + std::chrono::microseconds(frames * 1'000'000 / clip.rate);
    };
    std::int64_t written = 0;
    bool stopped = false;
    std::string error;
    while (written < total && !stopped) {
      // A device that takes samples faster than it plays them (a file, the null device) is
      // held to the clip's own pace, so the end of playing is when the sound ends.
      if (written - playedBy(Clock::now()) > ahead) {
        stopped = SleepUntil(timeOf(written - ahead));
        continue;
      }
      if (Stopping()) {
        stopped = true;
        break;
      }
      const auto frames = static_cast<snd_pcm_uframes_t>(std::min(chunk, total - written));
      snd_pcm_sframes_t done = snd_pcm_writei(pcm, clip.samples.data() + written, frames);
      if (done < 0) done = snd_pcm_recover(pcm, static_cast<int>(done), 1);
      if (done < 0) {
        error =
            std::string("Sound device ") + device_ + ": " + snd_strerror(static_cast<int>(done));
        break;
      }
      written += done;
    }
    if (stopped || !error.empty()) {
      snd_pcm_drop(pcm);
    } else {
      snd_pcm_drain(pcm);
      stopped = SleepUntil(timeOf(total));
    }
    snd_pcm_close(pcm);
    Finish(error);
    return stopped;
  }

  const std::string device_;
  mutable std::mutex mutex_;
  std::condition_variable wake_;
  VoicePlayback state_;
  Clock::time_point start_;  // of the samples' first write
  bool started_ = false;
  std::int64_t total_ = 0;
  bool stopping_ = false;
  std::uint64_t plays_ = 0;
  std::thread worker_;
};

}  // namespace

bool SoundBuiltIn() { return true; }

// ALSA would print its complaints over the operator's screen; they reach him as notices.
static void QuietAlsaErrors(const char*, int, const char*, int, const char*, ...) {}

std::unique_ptr<VoicePlayer> MakeAlsaPlayer(std::string device) {
  snd_lib_error_set_handler(QuietAlsaErrors);
  return std::make_unique<AlsaPlayer>(std::move(device));
}

#else

bool SoundBuiltIn() { return false; }

std::unique_ptr<VoicePlayer> MakeAlsaPlayer(std::string) { return nullptr; }

#endif

}  // namespace miru
