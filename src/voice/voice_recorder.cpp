/*
 * Records from the sound card into memory, then writes the samples as a WAV file that replaces the
 * target in one step. Both libraries are loaded first, the capture runs until the time limit, a
 * read error or a false from the progress callback, and the file goes through a temporary one:
 * write, set mode, sync, close, rename. Each step of that chain depends on the one before, and a
 * failure removes the temporary file. Without sound built in, the call just returns an error.
 */
#include "voice/voice_recorder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#ifdef MIRU_HAVE_SOUND
#include "voice/sound_functions.h"
#endif

namespace miru {

#ifdef MIRU_HAVE_SOUND

namespace {

// Reads errno, so call it before anything else can change it.
std::string SystemError(const std::string& what) { return what + ": " + std::strerror(errno); }

// The samples captured, or empty with the reason in error.
std::vector<std::int16_t> Capture(const Alsa& a, const std::string& device, int maxSeconds,
                                  const RecordProgress& progress, std::string& error) {
  std::vector<std::int16_t> samples;
  snd_pcm_t* pcm = nullptr;
  // A busy device fails at once here; blocking mode is then restored so that the reads below wait
  // for samples.
  int status = a.snd_pcm_open(&pcm, device.c_str(), SND_PCM_STREAM_CAPTURE, SND_PCM_NONBLOCK);
  if (status >= 0) status = a.snd_pcm_nonblock(pcm, 0);
  if (status >= 0) {
    status = a.snd_pcm_set_params(pcm, SND_PCM_FORMAT_S16, SND_PCM_ACCESS_RW_INTERLEAVED, 1,
                                  kRecordRate, 1, 100'000);
  }
  if (status < 0) {
    if (pcm) a.snd_pcm_close(pcm);
    error = "Cannot open sound device " + device + " for recording: " + a.snd_strerror(status);
    return samples;
  }
  const std::size_t limit = static_cast<std::size_t>(maxSeconds) * kRecordRate;
  // A tenth of a second, 1600 samples, which sets how often progress is called.
  std::vector<std::int16_t> part(kRecordRate / 10);
  while (samples.size() < limit) {
    // The last read is cut to what remains, so the recording never passes the limit.
    const auto want = static_cast<snd_pcm_uframes_t>(std::min(part.size(), limit - samples.size()));
    snd_pcm_sframes_t got = a.snd_pcm_readi(pcm, part.data(), want);
    // A successful recovery returns 0, not a sample count: nothing is appended in this round and
    // the loop reads again.
    if (got < 0) got = a.snd_pcm_recover(pcm, static_cast<int>(got), 1);
    if (got < 0) {
      error = "Sound device " + device + ": " + a.snd_strerror(static_cast<int>(got));
      break;
    }
    int peak = 0;
    for (snd_pcm_sframes_t i = 0; i < got; ++i) {
      // Widened to int because the lowest sample, -32768, has no positive 16-bit counterpart; it
      // gives a peak of exactly 1.0.
      peak = std::max(peak, std::abs(static_cast<int>(part[static_cast<std::size_t>(i)])));
    }
    samples.insert(samples.end(), part.begin(), part.begin() + got);
    // The part was appended before this call, so a false return still keeps it.
    if (progress && !progress(peak / 32768.0, static_cast<double>(samples.size()) / kRecordRate)) {
      break;
    }
  }
  a.snd_pcm_close(pcm);
  return samples;
}

bool WriteWav(const SndFile& sndfile, int fd, const std::vector<std::int16_t>& samples) {
  SF_INFO info{};
  info.samplerate = kRecordRate;
  info.channels = 1;
  info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
  // SF_FALSE leaves the descriptor open after sf_close, as the caller still has to set its mode,
  // sync it and close it.
  SNDFILE* file = sndfile.sf_open_fd(fd, SFM_WRITE, &info, SF_FALSE);
  if (!file) return false;
  const auto frames = static_cast<sf_count_t>(samples.size());
  const bool whole = sndfile.sf_writef_short(file, samples.data(), frames) == frames;
  // sf_close comes first in the condition so that it runs even after a short write.
  return sndfile.sf_close(file) == 0 && whole;
}

// Syncing the folder makes the rename itself last through a crash. A failure is ignored, since the
// file is already in place by then.
void SyncFolder(const std::filesystem::path& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

RecordOutcome RecordVoiceWith(const SoundLibraries& libraries, const std::string& device,
                              const std::filesystem::path& target, int maxSeconds,
                              const RecordProgress& progress) {
  RecordOutcome outcome;
  // Both before the first sample, so that a message is never spoken only to be lost.
  const std::unique_ptr<const Alsa> alsa = LoadAlsa(libraries.alsa, outcome.error);
  if (!alsa) return outcome;
  const std::unique_ptr<const SndFile> sndfile = LoadSndFile(libraries.sndfile, outcome.error);
  if (!sndfile) return outcome;
  const std::string name = device.empty() ? "default" : device;
  const std::vector<std::int16_t> samples =
      Capture(*alsa, name, maxSeconds, progress, outcome.error);
  if (samples.empty()) {
    if (outcome.error.empty()) outcome.error = "Nothing was recorded";
    return outcome;
  }
  outcome.error.clear();  // what was captured before a failing read is kept

  const std::filesystem::path folder = target.parent_path().empty() ? "." : target.parent_path();
  // Appended rather than joined with +, which GCC 12 warns about wrongly (-Wrestrict).
  std::string leaf = ".";
  leaf += target.filename().string();
  // mkstemp replaces the six X's in place, so temp then holds the real name. Being in the target's
  // folder keeps the rename within one file system.
  leaf += ".XXXXXX";
  std::string temp = (folder / leaf).string();
  const int fd = ::mkstemp(temp.data());
  if (fd < 0) {
    outcome.error = SystemError("Cannot write in " + folder.string());
    return outcome;
  }
  bool ok = WriteWav(*sndfile, fd, samples);
  // WriteWav reports no errno of its own, so a general input/output error stands in for the
  // message.
  if (!ok) errno = EIO;
  // mkstemp creates the file readable by its owner only; 0644 lets others read the message too.
  ok = ok && ::fchmod(fd, 0644) == 0 && ::fsync(fd) == 0;
  // close stands on the left so that it runs whatever failed before.
  ok = ::close(fd) == 0 && ok;
  ok = ok && ::rename(temp.c_str(), target.c_str()) == 0;
  if (!ok) {
    // Built before unlink, which could overwrite errno.
    outcome.error = SystemError("Cannot write " + target.string());
    ::unlink(temp.c_str());
    return outcome;
  }
  SyncFolder(folder);
  outcome.written = true;
  outcome.seconds = static_cast<double>(samples.size()) / kRecordRate;
  return outcome;
}

#else

RecordOutcome RecordVoiceWith(const SoundLibraries&, const std::string&,
                              const std::filesystem::path&, int, const RecordProgress&) {
  return {false, 0, "Sound is not built in (miru was built without ALSA and libsndfile)"};
}

#endif

RecordOutcome RecordVoice(const std::string& device, const std::filesystem::path& target,
                          int maxSeconds, const RecordProgress& progress) {
  return RecordVoiceWith(BuiltSoundLibraries(), device, target, maxSeconds, progress);
}

}  // namespace miru
