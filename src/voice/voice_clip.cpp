/*
 * Turns a WAV file into a mono 16-bit clip, or names the one problem that prevents it. Cheap
 * checks on the path come first, then libsndfile is loaded for this call, then the header is
 * checked for format, channels, rate and length before any sample is read. The samples are read in
 * blocks, and each frame is averaged to one value. Without sound built in, only a missing file is
 * told from the rest.
 */
#include "voice/voice_clip.h"

#include <memory>
#include <system_error>

#ifdef MIRU_HAVE_SOUND
#include "voice/sound_functions.h"
#endif

namespace miru {

#ifdef MIRU_HAVE_SOUND

namespace {

struct SndFileCloser {
  const SndFile* sndfile;
  void operator()(SNDFILE* file) const { sndfile->sf_close(file); }
};

}  // namespace

ClipLoad LoadVoiceClipWith(const SoundLibraries& libraries, const std::filesystem::path& path) {
  // With an error code, status does not throw; a path it cannot examine has a type other than
  // regular and ends as kNotWav.
  std::error_code error;
  const auto status = std::filesystem::status(path, error);
  if (status.type() == std::filesystem::file_type::not_found) return {{}, ClipProblem::kMissing};
  // A folder or a FIFO under the name would fail or hang the reader.
  if (status.type() != std::filesystem::file_type::regular) return {{}, ClipProblem::kNotWav};

  std::string unloaded;
  const std::unique_ptr<const SndFile> sndfile = LoadSndFile(libraries.sndfile, unloaded);
  if (!sndfile) return {{}, ClipProblem::kNoLibrary};
  SF_INFO info{};
  // Declared after the function table, so it is destroyed first: its closer still calls through
  // that table.
  std::unique_ptr<SNDFILE, SndFileCloser> file(sndfile->sf_open(path.c_str(), SFM_READ, &info),
                                               SndFileCloser{sndfile.get()});
  if (!file) return {{}, ClipProblem::kNotWav};
  const int major = info.format & SF_FORMAT_TYPEMASK;
  if (major != SF_FORMAT_WAV && major != SF_FORMAT_WAVEX) return {{}, ClipProblem::kNotWav};
  if (info.channels < 1) return {{}, ClipProblem::kNotWav};
  if (info.samplerate < kMinVoiceRate || info.samplerate > kMaxVoiceRate) {
    return {{}, ClipProblem::kBadRate};
  }
  if (info.frames > static_cast<sf_count_t>(kMaxVoiceSeconds) * info.samplerate) {
    return {{}, ClipProblem::kTooLong};
  }

  VoiceClip clip;
  clip.rate = info.samplerate;
  // The check above bounds this: at 48000 frames a second and 120 seconds, at most 5,760,000
  // samples.
  clip.samples.reserve(static_cast<std::size_t>(info.frames));
  const auto channels = static_cast<std::size_t>(info.channels);
  std::vector<short> block(1024 * channels);
  for (;;) {
    // Counted in frames, so the block holds 1024 samples for each channel.
    const sf_count_t frames = sndfile->sf_readf_short(file.get(), block.data(), 1024);
    if (frames <= 0) break;
    for (sf_count_t f = 0; f < frames; ++f) {
      long sum = 0;
      for (std::size_t c = 0; c < channels; ++c)
        sum += block[static_cast<std::size_t>(f) * channels + c];
      // The sum can exceed 16 bits, the average cannot: 30000 and 20000 add up to 50000 and give
      // 25000.
      clip.samples.push_back(static_cast<std::int16_t>(sum / static_cast<long>(channels)));
    }
    // A header that understates the length cannot make the clip longer than allowed.
    if (clip.samples.size() > static_cast<std::size_t>(kMaxVoiceSeconds) * clip.rate) {
      return {{}, ClipProblem::kTooLong};
    }
  }
  if (clip.samples.empty()) return {{}, ClipProblem::kEmpty};
  return {std::move(clip), ClipProblem::kNone};
}

#else

ClipLoad LoadVoiceClipWith(const SoundLibraries&, const std::filesystem::path& path) {
  std::error_code error;
  if (!std::filesystem::exists(path, error)) return {{}, ClipProblem::kMissing};
  return {{}, ClipProblem::kNotBuiltIn};
}

#endif

ClipLoad LoadVoiceClip(const std::filesystem::path& path) {
  return LoadVoiceClipWith(BuiltSoundLibraries(), path);
}

}  // namespace miru
