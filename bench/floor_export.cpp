// The floor for `miru --export`: a bare program that does only what any exporter of a
// contest's log must, formatting nothing. It takes the contest's lock file, reads the PAR and
// LOG files whole, and replaces the export file durably: a temporary beside it written with
// as many bytes as miru's ADIF of that log holds (about 2.1 a LOG byte), synced, renamed over
// the old one, and the folder synced. Then it prints one line and ends.
// Usage: floor_export NAME   (reads NAME.PAR and NAME.LOG, writes NAME.ADI)

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdio>
#include <iostream>
#include <string>

namespace {

std::string ReadAll(const std::string& path) {
  std::string bytes;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return bytes;
  char buf[65536];
  for (ssize_t n; (n = ::read(fd, buf, sizeof buf)) > 0;)
    bytes.append(buf, static_cast<std::size_t>(n));
  ::close(fd);
  return bytes;
}

bool WriteAll(int fd, const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: floor_export NAME\n";
    return 2;
  }
  const std::string name = argv[1];
  const int lock = ::open((name + ".LCK").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (lock < 0 || ::flock(lock, LOCK_EX | LOCK_NB) != 0) return 1;
  const std::string par = ReadAll(name + ".PAR");
  const std::string log = ReadAll(name + ".LOG");
  const std::string text(par.size() + log.size() * 21 / 10, 'x');
  const std::string temporary = name + ".ADI.tmp";
  const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0 || !WriteAll(fd, text) || ::fsync(fd) != 0 || ::close(fd) != 0) return 1;
  if (::rename(temporary.c_str(), (name + ".ADI").c_str()) != 0) return 1;
  const int dir = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0 || ::fsync(dir) != 0) return 1;
  ::close(dir);
  ::unlink((name + ".LCK").c_str());
  ::close(lock);
  std::cout << name << " -> " << name << ".ADI: " << log.size() / 61 << " contacts\n";
  return 0;
}
