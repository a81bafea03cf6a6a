// The voice keyer's timings in the real program on a terminal, with rigctld's dummy rig keyed
// and an ALSA `file` device standing for the sound card: the time from writing F1 to the
// terminal to the first sample reaching the device (its file appearing with data), and how
// long each typed letter waits for its echo while a message plays, beside none playing.
// Usage: voice_timing MIRU_BINARY [trials] [keys per phase]

#include <sys/stat.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "pty_program.h"
#include "support/rigctld.h"
#include "support/temp_dir.h"
#include "support/voice_files.h"

using namespace miru::bench;

namespace {

constexpr char kF1[] = "\x1bOP";  // xterm's F1
constexpr int kRate = 44100;

// Milliseconds from F1 to the device's file holding a sample, or a negative value.
double FirstSample(Pty& pty, const std::filesystem::path& played) {
  std::filesystem::remove(played);
  const auto start = Clock::now();
  pty.Send(kF1);
  while (Clock::now() - start < std::chrono::seconds(2)) {
    struct stat st {};
    if (::stat(played.c_str(), &st) == 0 && st.st_size > 0) {
      return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    }
    std::this_thread::sleep_for(std::chrono::microseconds(100));
  }
  return -1;
}

void StopMessage(Pty& pty) {
  pty.Send("\x1b");
  pty.ReadUntil("\x01\x02", std::chrono::milliseconds(200));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: voice_timing MIRU_BINARY [trials] [keys per phase]\n");
    return 2;
  }
  const std::string binary = std::filesystem::absolute(argv[1]).string();
  const int trials = argc > 2 ? std::atoi(argv[2]) : 30;
  const int keys = argc > 3 ? std::atoi(argv[3]) : 100;
  miru::testing::Rigctld rigctld;
  if (!StartRig(rigctld)) return 1;
  miru::testing::TempDir dir;
  WriteContest(dir);
  miru::testing::AlsaFileDevice device(dir);
  // A long message at a common recording rate, so that typing falls inside it.
  const std::size_t frames = static_cast<std::size_t>(kRate) * 60;
  dir.Write("F1.WAV", miru::testing::MonoWav(kRate, miru::testing::Tone(frames)));
  std::printf("F1.WAV: %zu frames at %d Hz (%.1f MB)\n", frames, kRate, frames * 2 / 1e6);

  Pty pty(dir.path(), {binary, "--rig-model", "2", "--rig-port", rigctld.address(), "K"},
          {"ALSA_CONFIG_PATH=" + device.config().string()});
  if (!ReachTheLog(pty)) {
    std::fprintf(stderr, "miru did not reach the log\n");
    return 1;
  }
  Delays first;
  for (int i = 0; i < trials; ++i) {
    const double ms = FirstSample(pty, device.played());
    if (ms < 0) {
      ++first.lost;
    } else {
      first.ms.push_back(ms);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100 + i % 5 * 20));
    StopMessage(pty);
  }
  Report("F1 to first sample", first);

  pty.Send(kF1);
  pty.Drain();
  const auto keyed = rigctld.Ptt();
  std::printf("PTT while typing: %s\n", keyed ? (*keyed ? "on" : "off") : "rigctl failed");
  Report("echo, F1 playing", TypeLetters(pty, keys));
  StopMessage(pty);
  Report("echo, nothing playing", TypeLetters(pty, keys));
  return 0;
}
