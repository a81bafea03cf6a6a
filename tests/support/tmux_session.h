#pragma once
// One command in a detached tmux session of 80 x 25 on a tmux server of its own, so that
// tests can run side by side: keys go in through send-keys, the screen comes back through
// capture-pane (plain or with its colour escapes), and the command's exit status is kept
// when it ends; the pane stays, with the last screen, until the session is killed.

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <optional>
#include <random>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

extern char** environ;

namespace miru::testing {

struct ProcessResult {
  int status = -1;     // exit status; -1 when it could not run or ended by a signal
  std::string output;  // standard output and standard error together
};

// Runs a program found on PATH with the given arguments, no shell in between. `environment`
// entries (NAME=value) replace or add to the test's own environment; `unset` names are left
// out.
inline ProcessResult RunProcess(const std::vector<std::string>& argv,
                                const std::vector<std::string>& environment = {},
                                const std::vector<std::string>& unset = {}) {
  ProcessResult result;
  if (argv.empty()) return result;

  std::vector<std::string> env;
  const auto named = [](const std::string& entry, const std::string& name) {
    return entry.size() > name.size() && entry.compare(0, name.size(), name) == 0 &&
           entry[name.size()] == '=';
  };
  for (char** e = environ; e && *e; ++e) {
    const std::string entry(*e);
    bool drop = false;
    for (const std::string& name : unset) drop = drop || named(entry, name);
    for (const std::string& given : environment) {
      drop = drop || named(entry, given.substr(0, given.find('=')));
    }
    if (!drop) env.push_back(entry);
  }
  env.insert(env.end(), environment.begin(), environment.end());

  std::vector<char*> args, envp;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  for (const std::string& e : env) envp.push_back(const_cast<char*>(e.c_str()));
  envp.push_back(nullptr);

  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) return result;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
  posix_spawn_file_actions_adddup2(&actions, fds[1], 2);
  pid_t pid = -1;
  const int spawned = ::posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  ::close(fds[1]);
  if (spawned != 0) {
    ::close(fds[0]);
    result.output = std::string("cannot run ") + argv[0] + ": " + std::strerror(spawned);
    return result;
  }
  char buf[4096];
  for (;;) {
    const ssize_t n = ::read(fds[0], buf, sizeof buf);
    if (n > 0) {
      result.output.append(buf, static_cast<std::size_t>(n));
    } else if (n == 0 || errno != EINTR) {
      break;
    }
  }
  ::close(fds[0]);
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

inline bool TmuxInstalled() { return RunProcess({"tmux", "-V"}).status == 0; }

// Quotes a word for sh.
inline std::string ShellWord(std::string_view word) {
  std::string quoted = "'";
  for (char c : word) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

// A line of capture-pane output cut into its cells: one UTF-8 character each, blanks added
// up to `width` (tmux leaves out the blanks at a line's end). Escape sequences, if any, stay
// with the character that follows them, so use this on plain captures.
inline std::vector<std::string> CellsOf(std::string_view line, int width = 80) {
  std::vector<std::string> cells;
  for (std::size_t i = 0; i < line.size();) {
    const auto lead = static_cast<unsigned char>(line[i]);
    std::size_t n = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    n = std::min(n, line.size() - i);
    cells.emplace_back(line.substr(i, n));
    i += n;
  }
  while (static_cast<int>(cells.size()) < width) cells.emplace_back(" ");
  return cells;
}

inline std::vector<std::string> LinesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

class TmuxSession {
 public:
  struct Options {
    std::filesystem::path folder;          // the command's working directory
    std::vector<std::string> command;      // program and arguments
    std::vector<std::string> environment;  // NAME=value for the command
    int columns = 80;
    int rows = 25;
  };

  // Starts the server and the session; throws std::runtime_error when tmux refuses.
  explicit TmuxSession(const Options& options)
      : server_(UniqueName()),
        status_(std::filesystem::temp_directory_path() / (server_ + ".status")),
        columns_(options.columns),
        rows_(options.rows) {
    // The shell around the command writes its exit status to a file: tmux does not always
    // collect the status of a pane's process when several servers run at once (the process
    // stays a zombie and #{pane_dead_status} empty). The file appears whole, by rename.
    std::filesystem::path part = status_;
    part += ".part";
    std::string shell = "env";
    // Appended word by word: GCC 12 warns falsely (-Wrestrict) on " " + a string once inlined.
    for (const std::string& e : options.environment) shell.append(" ").append(ShellWord(e));
    for (const std::string& word : options.command) shell.append(" ").append(ShellWord(word));
    shell += "; echo $? > " + ShellWord(part.string()) + " && mv " + ShellWord(part.string()) +
             " " + ShellWord(status_.string());

    const ProcessResult r = Tmux({"start-server",
                                  ";",
                                  "set-option",
                                  "-g",
                                  "remain-on-exit",
                                  "on",
                                  ";",
                                  "set-option",
                                  "-g",
                                  "status",
                                  "off",
                                  ";",
                                  "new-session",
                                  "-d",
                                  "-s",
                                  kSession,
                                  "-x",
                                  std::to_string(columns_),
                                  "-y",
                                  std::to_string(rows_),
                                  "-c",
                                  options.folder.string(),
                                  shell});
    if (r.status != 0) {
      Tmux({"kill-server"});
      throw std::runtime_error("tmux new-session failed: " + r.output);
    }
  }
  ~TmuxSession() { Kill(); }
  TmuxSession(const TmuxSession&) = delete;
  TmuxSession& operator=(const TmuxSession&) = delete;

  // Keys by tmux name ("Enter", "Escape", "M-x", "C-j", "F1", or plain characters).
  void SendKeys(std::initializer_list<std::string> keys) {
    std::vector<std::string> args = {"send-keys", "-t", kSession};
    args.insert(args.end(), keys.begin(), keys.end());
    Check(Tmux(args), "send-keys");
  }
  // Text typed as it stands, each character one key.
  void Type(std::string_view text) {
    Check(Tmux({"send-keys", "-t", kSession, "-l", std::string(text)}), "send-keys -l");
  }

  // The screen as text, one line a row; with `escapes` the colours and attributes as SGR
  // sequences too.
  std::string Capture(bool escapes = false) const {
    std::vector<std::string> args = {"capture-pane", "-p", "-t", kSession};
    if (escapes) args.insert(args.begin() + 1, "-e");
    return Tmux(args).output;
  }
  std::vector<std::string> Lines(bool escapes = false) const {
    std::vector<std::string> lines = LinesOf(Capture(escapes));
    lines.resize(static_cast<std::size_t>(rows_));
    return lines;
  }
  // Screen columns `from` to `to` of a row (all 1-based) of a plain capture.
  static std::string Cells(const std::vector<std::string>& lines, int row, int from, int to) {
    if (row < 1 || row > static_cast<int>(lines.size())) return {};
    const std::vector<std::string> cells = CellsOf(lines[static_cast<std::size_t>(row - 1)]);
    std::string text;
    for (int c = from; c <= to && c <= static_cast<int>(cells.size()); ++c) {
      text += cells[static_cast<std::size_t>(c - 1)];
    }
    return text;
  }
  std::string Cells(int row, int from, int to) const { return Cells(Lines(), row, from, to); }

  // Polls the plain screen until `ok(lines)` holds or the time is up. Once the command has
  // ended its screen no longer changes, so the wait ends there too.
  template <typename Predicate>
  bool WaitUntil(Predicate ok, std::chrono::milliseconds limit = std::chrono::seconds(5)) const {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
      // The screen and whether the pane is dead in one call; the state comes last.
      std::vector<std::string> lines =
          LinesOf(Tmux({"capture-pane", "-p", "-t", kSession, ";", "display-message", "-p", "-t",
                        kSession, "#{pane_dead}"})
                      .output);
      const bool dead = !lines.empty() && lines.back() == "1";
      if (!lines.empty()) lines.pop_back();
      lines.resize(static_cast<std::size_t>(rows_));
      if (ok(static_cast<const std::vector<std::string>&>(lines))) return true;
      if (dead || std::chrono::steady_clock::now() >= deadline) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(15));
    }
  }
  bool WaitForText(std::string_view text,
                   std::chrono::milliseconds limit = std::chrono::seconds(5)) const {
    return WaitUntil(
        [&](const std::vector<std::string>& lines) {
          for (const std::string& line : lines) {
            if (line.find(text) != std::string::npos) return true;
          }
          return false;
        },
        limit);
  }

  // The start-up screens up to the log: the prefix count, the help pages and the time check,
  // each left with its key once it shows. The text of the first screen that never showed, or
  // nothing when all three came.
  std::optional<std::string> PassStartUp() {
    if (!WaitForText("...any key...")) return "...any key...";
    SendKeys({"Space"});
    if (!WaitForText(" H E L P ")) return " H E L P ";
    SendKeys({"Escape"});
    if (!WaitForText(" GMT OK? ")) return " GMT OK? ";
    SendKeys({"Escape"});
    return std::nullopt;
  }

  // The command's exit status once it has ended (128 + the signal for one ended by a signal);
  // nothing while it runs.
  std::optional<int> ExitStatus() const {
    std::ifstream in(status_);
    int status = -1;
    if (in >> status) return status;
    return std::nullopt;
  }
  std::optional<int> WaitForExit(std::chrono::milliseconds limit = std::chrono::seconds(5)) const {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
      if (auto status = ExitStatus()) return status;
      if (std::chrono::steady_clock::now() >= deadline) return std::nullopt;
      std::this_thread::sleep_for(std::chrono::milliseconds(15));
    }
  }

  // The command's process: the pane's shell runs it as its child. -1 when there is none.
  int CommandPid() const {
    const std::string shell = Tmux({"display-message", "-p", "-t", kSession, "#{pane_pid}"}).output;
    const std::string pid = shell.substr(0, shell.find('\n'));
    if (pid.empty()) return -1;
    std::ifstream children(std::filesystem::path("/proc") / pid / "task" / pid / "children");
    int child = -1;
    children >> child;
    return child;
  }

  // The pane's process and state in words, for failure messages.
  std::string PaneState() const {
    return Tmux({"display-message", "-p", "-t", kSession, "pid #{pane_pid} dead #{pane_dead}"})
        .output;
  }

  // Ends the server and with it the command, if it still runs.
  void Kill() {
    if (killed_) return;
    killed_ = true;
    Tmux({"kill-server"});
    std::error_code ec;
    std::filesystem::remove(status_, ec);
    std::filesystem::path part = status_;
    std::filesystem::remove(part += ".part", ec);
  }

  const std::string& server() const { return server_; }

 private:
  static constexpr const char* kSession = "miru";

  static std::string UniqueName() {
    static std::atomic<unsigned> counter{0};
    std::random_device rd;
    return "miru-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++) + "-" +
           std::to_string(rd() % 1000000);
  }

  ProcessResult Tmux(std::vector<std::string> args) const {
    // A server of our own (-L), no user configuration, UTF-8 whatever the test's locale, and
    // no TMUX of an outer session that would make tmux think it is nested.
    args.insert(args.begin(), {"tmux", "-u", "-f", "/dev/null", "-L", server_});
    return RunProcess(args, {"LC_ALL=C.UTF-8"}, {"TMUX", "TMUX_PANE"});
  }
  static void Check(const ProcessResult& r, const std::string& what) {
    if (r.status != 0) throw std::runtime_error("tmux " + what + " failed: " + r.output);
  }

  std::string server_;
  std::filesystem::path status_;  // where the shell around the command leaves its status
  int columns_, rows_;
  bool killed_ = false;
};

}  // namespace miru::testing
