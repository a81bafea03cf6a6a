#pragma once
// The real program under a pseudo-terminal for the timed tool runs: keys written to it, its
// output read back, and how long each typed letter waits for its echo.

#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "support/rigctld.h"
#include "support/temp_dir.h"

namespace miru::bench {

using Clock = std::chrono::steady_clock;

// Letters that nothing else the program draws meanwhile (clock, "kHz", "RIG ?") holds.
inline constexpr char kLetters[] = "ADEJNOPQTVXY";

class Pty {
 public:
  // environment: NAME=value entries added to the program's own.
  Pty(const std::filesystem::path& folder, const std::vector<std::string>& command,
      const std::vector<std::string>& environment = {}) {
    winsize size{};
    size.ws_row = 25;
    size.ws_col = 80;
    pid_ = ::forkpty(&fd_, nullptr, nullptr, &size);
    if (pid_ == 0) {
      std::filesystem::current_path(folder);
      ::setenv("TERM", "xterm-256color", 1);
      for (const std::string& entry : environment) ::putenv(const_cast<char*>(entry.c_str()));
      std::vector<char*> argv;
      for (const std::string& word : command) argv.push_back(const_cast<char*>(word.c_str()));
      argv.push_back(nullptr);
      ::execv(argv[0], argv.data());
      std::_Exit(127);
    }
  }
  ~Pty() {
    if (pid_ > 0) {
      ::kill(pid_, SIGTERM);
      ::waitpid(pid_, nullptr, 0);
    }
  }
  void Send(std::string_view bytes) {
    if (::write(fd_, bytes.data(), bytes.size()) < 0) std::perror("write");
  }
  // Reads until `want` has come (in what came since the last call) or the time is up; the
  // time it took, or a negative value.
  double ReadUntil(std::string_view want, std::chrono::milliseconds limit) {
    const auto start = Clock::now();
    while (Clock::now() - start < limit) {
      pollfd p{fd_, POLLIN, 0};
      if (::poll(&p, 1, 5) <= 0) continue;
      char buffer[4096];
      const ssize_t n = ::read(fd_, buffer, sizeof buffer);
      if (n <= 0) return -1;
      seen_.append(buffer, static_cast<std::size_t>(n));
      if (const std::size_t at = seen_.find(want); at != std::string::npos) {
        seen_.erase(0, at + want.size());
        return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
      }
    }
    return -1;
  }
  void Drain() {
    ReadUntil("\x01\x02", std::chrono::milliseconds(300));
    seen_.clear();
  }

 private:
  int fd_ = -1;
  pid_t pid_ = -1;
  std::string seen_;
};

struct Delays {
  std::vector<double> ms;
  int lost = 0;
};

inline Delays TypeLetters(Pty& pty, int count) {
  Delays delays;
  for (int i = 0; i < count; ++i) {
    if (i % 10 == 0) {
      pty.Send("\x1bw");  // Alt-W empties the call field for the next letters
      pty.Drain();
    }
    const char letter = kLetters[i % (sizeof kLetters - 1)];
    pty.Send(std::string(1, letter));
    const double ms = pty.ReadUntil(std::string(1, letter), std::chrono::milliseconds(2000));
    if (ms < 0) {
      ++delays.lost;
    } else {
      delays.ms.push_back(ms);
    }
    // About five keys a second, a fast operator's pace, so the waits fall at every moment of
    // the rig's polling.
    pty.ReadUntil("\x01\x02", std::chrono::milliseconds(150 + i % 7 * 10));
  }
  return delays;
}

inline void Report(const char* phase, Delays d) {
  std::sort(d.ms.begin(), d.ms.end());
  if (d.ms.empty()) {
    std::printf("%-22s no echo at all (%d keys lost)\n", phase, d.lost);
    return;
  }
  const auto at = [&](double q) { return d.ms[static_cast<std::size_t>(q * (d.ms.size() - 1))]; };
  std::printf("%-22s %4zu keys: median %.2f ms, 99%% %.2f ms, longest %.2f ms, lost %d\n", phase,
              d.ms.size(), at(0.5), at(0.99), d.ms.back(), d.lost);
}

inline bool ReachTheLog(Pty& pty) {
  if (pty.ReadUntil("any key", std::chrono::seconds(10)) < 0) return false;
  pty.Send(" ");
  if (pty.ReadUntil("H E L P", std::chrono::seconds(10)) < 0) return false;
  pty.Send("\x1b");
  if (pty.ReadUntil("GMT OK", std::chrono::seconds(5)) < 0) return false;
  pty.Send("\x1b");
  pty.Drain();
  return true;
}

// rigctld's dummy rig on 20 m; false, with the reason on stderr, when it does not come up.
inline bool StartRig(miru::testing::Rigctld& rigctld) {
  if (!rigctld.Start()) {
    std::fprintf(stderr, "%s\n", rigctld.error().c_str());
    return false;
  }
  rigctld.Rigctl({"F", "14200000"});
  return true;
}

// The contest K in the folder, with the country file the program ships.
inline void WriteContest(const miru::testing::TempDir& dir) {
  std::ifstream country(MIRU_SOURCE_DIR "/data/CTCTY.DAT", std::ios::binary);
  dir.Write("CTCTY.DAT", std::string(std::istreambuf_iterator<char>(country), {}));
  dir.Write("K.PAR", "CT1ABC\r\nJOAO\r\n\r\n\r\nLX\r\n0\r\n");
}

}  // namespace miru::bench
