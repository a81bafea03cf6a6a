/*
 * Reads whole files and writes bytes durably through POSIX calls, raising errors labelled with the
 * operation and the bare file name. Both writers push their data through one loop, then sync and
 * close before going on. The replacing writer does this on a sibling file and only afterwards
 * renames it over the target, so the order write, sync, rename matters. Descriptors sit in an
 * owning wrapper that closes them when its scope is left.
 */
#include "display/dos_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <utility>

#include "display/runtime_error.h"

namespace miru {
namespace {

constexpr std::size_t kReadBlock = 65536;

std::string Address(std::string_view op, const std::filesystem::path& path) {
  return std::string(op) + " " + path.filename().string();
}

// Closes on every way out; a failing close of a written file is an error of its own.
class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }
  // Leaves -1 behind, so the destructor will not close the same descriptor again.
  int release() { return std::exchange(fd_, -1); }

 private:
  int fd_;
};

// pwrite may take fewer bytes than asked: if 60 of 100 go out, the next call sends the other 40 at
// offset + 60. Empty input makes no call.
void WriteAll(int fd, std::span<const std::uint8_t> bytes, std::uint64_t offset,
              const std::string& address) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n =
        ::pwrite(fd, bytes.data() + done, bytes.size() - done, static_cast<off_t>(offset + done));
    if (n < 0) {
      if (errno == EINTR) continue;
      RaiseFileError(FileAccess::Write, address);
    }
    // No progress and no errno to report, so a fixed error code ends what could otherwise loop
    // forever.
    if (n == 0) RaiseRuntimeError(dos::kDiskWriteError, address);
    done += static_cast<std::size_t>(n);
  }
}

void SyncAndClose(Fd& fd, const std::string& address) {
  if (::fsync(fd.get()) != 0) RaiseFileError(FileAccess::Write, address);
  // Released before the result is checked: after a failed close the number may already belong to
  // another file.
  if (::close(fd.release()) != 0) RaiseFileError(FileAccess::Write, address);
}

// A rename is durable only once the directory itself is synced.
void SyncDirectory(const std::filesystem::path& dir) {
  // A bare file name has an empty parent path, which means the current directory here.
  const int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

std::vector<std::uint8_t> ReadWholeFile(const std::filesystem::path& path, std::string_view op) {
  const std::string address = Address(op, path);
  Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.get() < 0) RaiseFileError(FileAccess::Read, address);
  struct stat info {};
  if (::fstat(fd.get(), &info) != 0) RaiseFileError(FileAccess::Read, address);
  // Read at the file's size in one go; a file that is not a regular one, or that grows while
  // it is read, is read on to its end a block at a time.
  std::vector<std::uint8_t> bytes(S_ISREG(info.st_mode) ? static_cast<std::size_t>(info.st_size)
                                                        : std::size_t{0});
  std::size_t filled = 0;
  while (filled < bytes.size()) {
    const ssize_t n = ::read(fd.get(), bytes.data() + filled, bytes.size() - filled);
    if (n < 0) {
      if (errno == EINTR) continue;
      RaiseFileError(FileAccess::Read, address);
    }
    if (n == 0) break;
    filled += static_cast<std::size_t>(n);
  }
  // Drops the zero-filled tail when the file ended before the size fstat gave.
  bytes.resize(filled);
  std::uint8_t block[kReadBlock];
  for (;;) {
    const ssize_t n = ::read(fd.get(), block, sizeof block);
    if (n < 0) {
      if (errno == EINTR) continue;
      RaiseFileError(FileAccess::Read, address);
    }
    if (n == 0) break;
    bytes.insert(bytes.end(), block, block + n);
  }
  return bytes;
}

void WriteBytesAt(const std::filesystem::path& path, std::uint64_t offset,
                  std::span<const std::uint8_t> bytes, std::string_view op) {
  const std::string address = Address(op, path);
  // Without O_TRUNC, existing bytes outside the written range survive.
  Fd fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644));
  if (fd.get() < 0) RaiseFileError(FileAccess::Write, address);
  WriteAll(fd.get(), bytes, offset, address);
  SyncAndClose(fd, address);
}

void ReplaceFile(const std::filesystem::path& path, std::span<const std::uint8_t> bytes,
                 std::string_view op) {
  const std::string address = Address(op, path);
  std::filesystem::path temp = path;
  // Staying in the target's directory lets rename swap the name in one step; "A.DAT" is first
  // written as "A.DAT.$$$".
  temp += ".$$$";
  {
    Fd fd(::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
    if (fd.get() < 0) RaiseFileError(FileAccess::Write, address);
    WriteAll(fd.get(), bytes, 0, address);
    SyncAndClose(fd, address);
  }
  if (::rename(temp.c_str(), path.c_str()) != 0) {
    // unlink may overwrite errno, which must still describe the failed rename.
    const int err = errno;
    ::unlink(temp.c_str());
    errno = err;
    RaiseFileError(FileAccess::Write, address);
  }
  SyncDirectory(path.parent_path());
}

}  // namespace miru
