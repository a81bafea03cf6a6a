// The floor for miru's CPU cost at the keyboard: a bare program that does only what any
// full-screen logger with a running clock must. It puts the terminal in raw mode, wakes at the
// PC's timer tick rate (18.2 a second) as miru's clock does, writes an eight-character clock
// once a second, and echoes each key: a character as itself, Backspace as "\b \b", Enter as a
// line end, anything else (escape sequences) not at all. It ends on Ctrl-Q or a hang-up.
// Usage: floor_echo [FILE [ENTERS]]: with FILE, every ENTERS-th Enter (default 4, the Enters of
// one contact as bench/typing_cpu.sh types it) also appends a 61-byte record to FILE and syncs
// it, as a logger that keeps each finished contact on disk must.

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>

namespace {

void WriteAll(const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(1, bytes.data() + done, bytes.size() - done);
    if (n <= 0) return;
    done += static_cast<std::size_t>(n);
  }
}

std::string ClockText() {
  const std::time_t now = std::time(nullptr);
  std::tm t{};
  ::gmtime_r(&now, &t);
  char text[32];
  std::snprintf(text, sizeof text,
                "\x1b"
                "7\x1b[1;73H%02d:%02d:%02d\x1b"
                "8",
                t.tm_hour, t.tm_min, t.tm_sec);
  return text;
}

void AppendRecord(const char* path) {
  static const char record[61] = {};
  const int fd = ::open(path, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) return;
  [[maybe_unused]] const ssize_t n = ::write(fd, record, sizeof record);
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

int main(int argc, char** argv) {
  const char* appendTo = argc > 1 ? argv[1] : nullptr;
  const int entersPerRecord = argc > 2 ? std::max(1, std::atoi(argv[2])) : 4;
  int enters = 0;
  termios saved{};
  if (::tcgetattr(0, &saved) != 0) return 1;
  termios raw = saved;
  ::cfmakeraw(&raw);
  ::tcsetattr(0, TCSANOW, &raw);
  WriteAll("\x1b[H\x1b[2J");

  // The ticks keep their own pace, keys or not, as the PC's timer does.
  using Clock = std::chrono::steady_clock;
  constexpr auto kTick = std::chrono::microseconds(54925);  // 1 / 18.2065 s
  auto nextTick = Clock::now() + kTick;
  std::time_t shown = 0;
  for (;;) {
    const auto now = Clock::now();
    if (now >= nextTick) {
      while (nextTick <= now) nextTick += kTick;
      if (const std::time_t second = std::time(nullptr); second != shown) {
        shown = second;
        WriteAll(ClockText());
      }
    }
    const auto wait = std::chrono::ceil<std::chrono::milliseconds>(nextTick - now);
    pollfd pfd{0, POLLIN, 0};
    if (::poll(&pfd, 1, static_cast<int>(wait.count())) <= 0) continue;
    char buf[256];
    const ssize_t n = ::read(0, buf, sizeof buf);
    if (n <= 0) break;
    std::string echo;
    bool quit = false;
    for (ssize_t i = 0; i < n; ++i) {
      const unsigned char c = static_cast<unsigned char>(buf[i]);
      if (c == 0x11) quit = true;
      if (c == 0x1b) break;  // the rest of an escape sequence is not echoed
      if (c == '\r') {
        echo += "\r\n";
        if (appendTo != nullptr && ++enters % entersPerRecord == 0) AppendRecord(appendTo);
      } else if (c == 0x7f || c == '\b') {
        echo += "\b \b";
      } else if (c >= ' ') {
        echo += static_cast<char>(c);
      }
    }
    WriteAll(echo);
    if (quit) break;
  }
  ::tcsetattr(0, TCSANOW, &saved);
  return 0;
}
