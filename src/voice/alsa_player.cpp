#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "voice/voice_player.h"

#ifdef MIRU_HAVE_SOUND
#include "voice/sound_functions.h"
#endif

namespace miru {

#ifdef MIRU_HAVE_SOUND

namespace {

using Clock = std::chrono::steady_clock;

// How far ahead of the time played the samples are written: the most the sound card holds.
constexpr std::chrono::milliseconds kLatency{60};
// Samples are written a few milliseconds at a time, so a stop is heard at once.
constexpr int kChunksPerSecond = 200;

std::string AlsaError(const Alsa& alsa, const std::string& device, int code) {
  return "Cannot open sound device " + device + ": " + alsa.snd_strerror(code);
}

// ALSA would print its complaints over the operator's screen; they reach him as notices.
void QuietAlsaErrors(const char*, int, const char*, int, const char*, ...) {}

class AlsaPlayer : public VoicePlayer {
 public:
  AlsaPlayer(std::string library, std::string device)
      : library_(std::move(library)), device_(device.empty() ? "default" : device) {}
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
    if (!alsa_) {
      std::string error;
      alsa_ = LoadAlsa(library_, error);
      if (!alsa_) {
        Finish(error);
        return false;
      }
      alsa_->snd_lib_error_set_handler(QuietAlsaErrors);
    }
    const Alsa& a = *alsa_;
    snd_pcm_t* pcm = nullptr;
    // Not blocking on open: a device held by another program is an answer, not a wait.
    int status = a.snd_pcm_open(&pcm, device_.c_str(), SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK);
    if (status >= 0) status = a.snd_pcm_nonblock(pcm, 0);
    if (status >= 0) {
      status = a.snd_pcm_set_params(pcm, SND_PCM_FORMAT_S16, SND_PCM_ACCESS_RW_INTERLEAVED, 1,
                                    static_cast<unsigned>(clip.rate), 1,
                                    static_cast<unsigned>(kLatency.count() * 1000));
    }
    if (status < 0) {
      if (pcm) a.snd_pcm_close(pcm);
      Finish(AlsaError(a, device_, status));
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
      snd_pcm_sframes_t done = a.snd_pcm_writei(pcm, clip.samples.data() + written, frames);
      if (done < 0) done = a.snd_pcm_recover(pcm, static_cast<int>(done), 1);
      if (done < 0) {
        error =
            std::string("Sound device ") + device_ + ": " + a.snd_strerror(static_cast<int>(done));
        break;
      }
      written += done;
    }
    if (stopped || !error.empty()) {
      a.snd_pcm_drop(pcm);
    } else {
      a.snd_pcm_drain(pcm);
      stopped = SleepUntil(timeOf(total));
    }
    a.snd_pcm_close(pcm);
    Finish(error);
    return stopped;
  }

  const std::string library_;
  const std::string device_;
  // Loaded by the first playing; only the playing thread, one at a time, uses it.
  std::unique_ptr<const Alsa> alsa_;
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

std::unique_ptr<VoicePlayer> MakeAlsaPlayerWith(const SoundLibraries& libraries,
                                                std::string device) {
  return std::make_unique<AlsaPlayer>(libraries.alsa, std::move(device));
}

#else

bool SoundBuiltIn() { return false; }

std::unique_ptr<VoicePlayer> MakeAlsaPlayerWith(const SoundLibraries&, std::string) {
  return nullptr;
}

#endif

std::unique_ptr<VoicePlayer> MakeAlsaPlayer(std::string device) {
  return MakeAlsaPlayerWith(BuiltSoundLibraries(), std::move(device));
}

}  // namespace miru
