// The floor for miru's start-up: a bare program that does only what any logger must before its
// first screen. It reads the contest's LOG file and the country file whole, counts the country
// file's prefixes (one per comma), puts the terminal in raw mode and draws one 80 x 25 screen in
// colour: a title row, the last 16 contacts' numbers and calls, and the prefix count. Then it
// waits for a key and ends.
// Usage: floor_startup LOGFILE COUNTRYFILE

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

constexpr std::size_t kRecordSize = 61, kNumberAt = 0, kCallAt = 21;

std::string ReadAll(const char* path) {
  std::string bytes;
  const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return bytes;
  char buf[65536];
  for (ssize_t n; (n = ::read(fd, buf, sizeof buf)) > 0;)
    bytes.append(buf, static_cast<std::size_t>(n));
  ::close(fd);
  return bytes;
}

void WriteAll(const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(1, bytes.data() + done, bytes.size() - done);
    if (n <= 0) return;
    done += static_cast<std::size_t>(n);
  }
}

// A length-prefixed text field of a record.
std::string Field(const std::string& log, std::size_t at, std::size_t max) {
  const std::size_t length = std::min<std::size_t>(static_cast<unsigned char>(log[at]), max);
  return log.substr(at + 1, length);
}

std::string Row(int row, const std::string& text, const char* pen) {
  std::string line(80, ' ');
  line.replace(0, std::min<std::size_t>(text.size(), 80), text.substr(0, 80));
  char move[16];
  std::snprintf(move, sizeof move, "\x1b[%d;1H", row);
  return move + std::string(pen) + line;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: floor_startup LOGFILE COUNTRYFILE\n");
    return 2;
  }
  const std::string log = ReadAll(argv[1]);
  const std::string countries = ReadAll(argv[2]);
  const long prefixes = std::count(countries.begin(), countries.end(), ',');
  const std::size_t contacts = log.size() / kRecordSize;

  termios saved{};
  if (::tcgetattr(0, &saved) != 0) return 1;
  termios raw = saved;
  ::cfmakeraw(&raw);
  ::tcsetattr(0, TCSANOW, &raw);

  std::string screen = "\x1b[H\x1b[2J";
  screen += Row(1, "  FLOOR   " + std::to_string(contacts) + " contacts", "\x1b[1;37;44m");
  for (int row = 2; row <= 24; ++row) {
    const std::size_t back = static_cast<std::size_t>(24 - row);
    std::string text;
    if (row >= 9 && back < contacts) {
      const std::size_t at = (contacts - 1 - back) * kRecordSize;
      text = "  " + Field(log, at + kNumberAt, 4) + "  " + Field(log, at + kCallAt, 14);
    }
    screen += Row(row, text, row % 2 ? "\x1b[0;37;40m" : "\x1b[0;33;40m");
  }
  screen += Row(25, std::to_string(prefixes) + " prefixes installed", "\x1b[0;30;42m");
  screen += "\x1b[0m\x1b[9;1H";
  WriteAll(screen);

  pollfd pfd{0, POLLIN, 0};
  ::poll(&pfd, 1, -1);
  ::tcsetattr(0, TCSANOW, &saved);
  return 0;
}
