#pragma once
// Hamlib's rigctld with its dummy rig (model 1) on a free local port, for the rig tests and
// the rig benchmarks; rigctl (NET rigctl, model 2) turns its knobs. Stopped when it goes.

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fstream>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "support/tmux_session.h"

namespace miru::testing {

class Rigctld {
 public:
  Rigctld() = default;
  Rigctld(const Rigctld&) = delete;
  Rigctld& operator=(const Rigctld&) = delete;
  ~Rigctld() { Kill(); }

  // Starts it on a free port, or on the port of its last run. False with error() when
  // rigctld is missing or does not come up.
  bool Start() {
    for (int attempt = 0; attempt < 3 && pid_ < 0; ++attempt) {
      const bool reuse = port_ != 0;
      if (!reuse) port_ = FreePort();
      if (port_ == 0) return Fail("no free local port");
      if (!Spawn()) return false;
      if (!WaitUntilListening()) {
        Kill();
        if (!reuse) port_ = 0;
      }
    }
    return pid_ >= 0 || Fail("rigctld did not listen on port " + std::to_string(port_));
  }

  void Kill() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGCONT);
    ::kill(pid_, SIGKILL);
    while (::waitpid(pid_, nullptr, 0) < 0 && errno == EINTR) {
    }
    pid_ = -1;
  }
  // Guarded: kill(-1, ...) would signal every process of the user.
  void Pause() {
    if (pid_ > 0) ::kill(pid_, SIGSTOP);
  }
  void Resume() {
    if (pid_ > 0) ::kill(pid_, SIGCONT);
  }

  // rigctl t: whether the rig's PTT is on; false with error() when rigctl fails.
  std::optional<bool> Ptt() {
    const ProcessResult result = RunProcess({"rigctl", "-m", "2", "-r", address(), "t"});
    if (result.status != 0 || result.output.empty()) {
      Fail("rigctl t failed: " + result.output);
      return std::nullopt;
    }
    return result.output[0] == '1';
  }

  // The address for Hamlib's model 2 (rigctl -r).
  std::string address() const { return "127.0.0.1:" + std::to_string(port_); }
  const std::string& error() const { return error_; }

  // rigctl -m 2 -r ADDRESS followed by the words; false with error() when it fails.
  bool Rigctl(const std::vector<std::string>& words) {
    std::vector<std::string> argv{"rigctl", "-m", "2", "-r", address()};
    argv.insert(argv.end(), words.begin(), words.end());
    const ProcessResult result = RunProcess(argv);
    return result.status == 0 || Fail("rigctl failed: " + result.output);
  }

 private:
  bool Fail(std::string text) {
    error_ = std::move(text);
    return false;
  }

  static sockaddr_in Loopback(int port) {
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(static_cast<std::uint16_t>(port));
    return addr;
  }

  // A free port below the kernel's range of client ports. Inside it, a client's connect to
  // the port while no one listens (before rigctld is up, after it was killed) can be given
  // that same port as its own end and meet itself.
  static int FreePort() {
    int clientLow = 32768;
    std::ifstream("/proc/sys/net/ipv4/ip_local_port_range") >> clientLow;
    clientLow = std::max(clientLow, 2048);
    const int low = std::max(1024, clientLow - 12000);
    std::random_device rd;
    for (int attempt = 0; attempt < 50; ++attempt) {
      const int port = low + static_cast<int>(rd() % static_cast<unsigned>(clientLow - low));
      const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
      if (fd < 0) return 0;
      const sockaddr_in addr = Loopback(port);
      const bool free = ::bind(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) == 0;
      ::close(fd);
      if (free) return port;
    }
    return 0;
  }

  bool Spawn() {
    const std::string port = std::to_string(port_);
    // -P RIG: the dummy rig takes PTT commands, as a radio keyed by CAT does.
    std::vector<std::string> words{"rigctld", "-m",        "1",  "-P", "RIG",
                                   "-T",      "127.0.0.1", "-t", port};
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    const int spawned = ::posix_spawnp(&pid, "rigctld", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
      return Fail(std::string("cannot run rigctld (libhamlib-utils, see scripts/deps): ") +
                  std::strerror(spawned));
    }
    pid_ = pid;
    return true;
  }

  bool WaitUntilListening() {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (std::chrono::steady_clock::now() < deadline) {
      if (::waitpid(pid_, nullptr, WNOHANG) == pid_) {
        pid_ = -1;  // it ended: the port was taken meanwhile
        return false;
      }
      const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
      const sockaddr_in addr = Loopback(port_);
      const bool up = ::connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) == 0;
      ::close(fd);
      // Listening is not yet serving: under load the first clients of a fresh rigctld can be
      // dropped, so wait for an answer to a real question.
      if (up && RunProcess({"rigctl", "-m", "2", "-r", address(), "f"}).status == 0) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
  }

  pid_t pid_ = -1;
  int port_ = 0;
  std::string error_;
};

}  // namespace miru::testing
