#pragma once
// WAV files made byte by byte for the voice tests (so that a damaged one can be made as
// easily as a good one), and an ALSA configuration whose default device is a `file` PCM: what
// is played lands as raw samples in a file, what is recorded comes from one.

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace miru::testing {

inline void PutLe(std::string& out, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// A RIFF WAVE file: format tag 1 (PCM) or 3 (float), the fmt chunk's fields, the data bytes.
inline std::string WavBytes(int channels, int rate, int bits, const std::string& data,
                            int formatTag = 1) {
  std::string out = "RIFF";
  PutLe(out, static_cast<std::uint32_t>(36 + data.size()), 4);
  out += "WAVEfmt ";
  PutLe(out, 16, 4);
  PutLe(out, static_cast<std::uint32_t>(formatTag), 2);
  PutLe(out, static_cast<std::uint32_t>(channels), 2);
  PutLe(out, static_cast<std::uint32_t>(rate), 4);
  const int block = channels * bits / 8;
  PutLe(out, static_cast<std::uint32_t>(rate * block), 4);
  PutLe(out, static_cast<std::uint32_t>(block), 2);
  PutLe(out, static_cast<std::uint32_t>(bits), 2);
  out += "data";
  PutLe(out, static_cast<std::uint32_t>(data.size()), 4);
  return out + data;
}

inline std::string SampleBytes(const std::vector<std::int16_t>& samples) {
  std::string out;
  for (std::int16_t s : samples) PutLe(out, static_cast<std::uint16_t>(s), 2);
  return out;
}

// A tone that tells every sample from its neighbours.
inline std::vector<std::int16_t> Tone(std::size_t count, int seed = 1) {
  std::vector<std::int16_t> samples(count);
  for (std::size_t i = 0; i < count; ++i) {
    samples[i] = static_cast<std::int16_t>(9000 * std::sin(0.05 * static_cast<double>(i) * seed) +
                                           static_cast<double>(i % 7));
  }
  return samples;
}

inline std::string MonoWav(int rate, const std::vector<std::int16_t>& samples) {
  return WavBytes(1, rate, 16, SampleBytes(samples));
}

inline std::vector<std::int16_t> SamplesOf(const std::string& raw) {
  std::vector<std::int16_t> samples(raw.size() / 2);
  for (std::size_t i = 0; i < samples.size(); ++i) {
    samples[i] = static_cast<std::int16_t>(static_cast<std::uint8_t>(raw[2 * i]) |
                                           static_cast<std::uint8_t>(raw[2 * i + 1]) << 8);
  }
  return samples;
}

// The ALSA configuration of the test: the default device writes what is played to
// played.raw and reads what is recorded from recorded.raw, both in the folder.
class AlsaFileDevice {
 public:
  explicit AlsaFileDevice(const TempDir& dir)
      : played_(dir / "played.raw"), recorded_(dir / "recorded.raw"), config_(dir / "asound.conf") {
    dir.Write("asound.conf", "pcm.!default {\n  type file\n  slave.pcm { type null }\n  file \"" +
                                 played_.string() + "\"\n  infile \"" + recorded_.string() +
                                 "\"\n  format \"raw\"\n}\n");
  }
  // For this process: ALSA reads it at the first device opened.
  void Use() const { ::setenv("ALSA_CONFIG_PATH", config_.c_str(), 1); }
  const std::filesystem::path& config() const { return config_; }
  const std::filesystem::path& played() const { return played_; }
  const std::filesystem::path& recorded() const { return recorded_; }

 private:
  std::filesystem::path played_, recorded_, config_;
};

}  // namespace miru::testing
