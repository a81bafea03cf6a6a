#include "app/contest_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "app/startup_messages.h"
#include "display/machine/runtime_error.h"

namespace miru {
namespace {

[[noreturn]] void Refuse(const std::string& message) { throw ProgramExit{1, "miru: " + message}; }

bool SameFile(int fd, const std::filesystem::path& path) {
  struct stat held {
  }, named{};
  return ::fstat(fd, &held) == 0 && ::lstat(path.c_str(), &named) == 0 &&
         held.st_dev == named.st_dev && held.st_ino == named.st_ino;
}

}  // namespace

ContestLock::~ContestLock() { Release(); }

ContestLock::ContestLock(ContestLock&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), path_(std::move(other.path_)) {}

ContestLock& ContestLock::operator=(ContestLock&& other) noexcept {
  if (this != &other) {
    Release();
    fd_ = std::exchange(other.fd_, -1);
    path_ = std::move(other.path_);
  }
  return *this;
}

// The name goes while the lock is still held: a copy that opened the file meanwhile finds,
// once it has the lock, that the name no longer leads to it, and starts over.
void ContestLock::Release() {
  if (fd_ < 0) return;
  ::unlink(path_.c_str());
  ::close(fd_);
  fd_ = -1;
}

ContestLock LockContest(const std::filesystem::path& lockPath, const std::string& contest) {
  // Shown on the terminal: a control byte in a name is not sent to it as it is.
  const std::string name = EscapedForTerminal(lockPath.filename().string());
  const std::string baseName = EscapedForTerminal(contest);
  for (int attempt = 0; attempt < 10; ++attempt) {
    // Never through a link, and never blocking on a FIFO put in its place.
    const int fd =
        ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
    if (fd < 0) {
      if (errno == ELOOP) Refuse(name + " is a link; the contest " + baseName + " is not opened.");
      Refuse("cannot make the lock file " + name + " of the contest " + baseName + ": " +
             std::strerror(errno) + ".");
    }
    ContestLock lock;
    lock.fd_ = fd;
    lock.path_ = lockPath;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
      ::close(std::exchange(lock.fd_, -1));
      Refuse(name + " is not a regular file; the contest " + baseName + " is not opened.");
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
      const int err = errno;
      ::close(std::exchange(lock.fd_, -1));  // not ours to remove
      if (err == EWOULDBLOCK)
        Refuse("the contest " + baseName + " is open in another copy of miru.");
      Refuse("cannot lock the contest " + baseName + ": " + std::strerror(err) + ".");
    }
    if (SameFile(fd, lockPath)) return lock;
    ::close(std::exchange(lock.fd_, -1));  // removed by the copy that just ended
  }
  Refuse("cannot lock the contest " + baseName + ".");
}

}  // namespace miru
