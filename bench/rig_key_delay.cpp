// How long a key waits for its echo in the real program on a terminal while it follows a rig:
// miru runs under a pseudo-terminal on rigctld's dummy rig, and each letter typed into the call
// field is timed from its write to the first output byte that carries it back, first with the
// rig answering, then with rigctld stopped (SIGSTOP), then with no rig at all.
// Usage: rig_key_delay MIRU_BINARY [keys per phase]

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "pty_program.h"
#include "support/rigctld.h"
#include "support/temp_dir.h"

using namespace miru::bench;

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: rig_key_delay MIRU_BINARY [keys per phase]\n");
    return 2;
  }
  const std::string binary = std::filesystem::absolute(argv[1]).string();
  const int keys = argc > 2 ? std::atoi(argv[2]) : 100;
  miru::testing::Rigctld rigctld;
  if (!StartRig(rigctld)) return 1;
  miru::testing::TempDir dir;
  WriteContest(dir);
  {
    Pty pty(dir.path(), {binary, "--rig-model", "2", "--rig-port", rigctld.address(), "K"});
    if (!ReachTheLog(pty)) {
      std::fprintf(stderr, "miru did not reach the log\n");
      return 1;
    }
    Report("rig answering", TypeLetters(pty, keys));
    rigctld.Pause();
    const double silent = pty.ReadUntil("RIG ?", std::chrono::seconds(5));
    std::printf("rigctld stopped: \"RIG ?\" shown after %.0f ms\n", silent);
    Report("rigctld stopped", TypeLetters(pty, keys));
    rigctld.Resume();
  }
  Pty pty(dir.path(), {binary, "K"});
  if (!ReachTheLog(pty)) {
    std::fprintf(stderr, "miru did not reach the log\n");
    return 1;
  }
  Report("no rig", TypeLetters(pty, keys));
  return 0;
}
