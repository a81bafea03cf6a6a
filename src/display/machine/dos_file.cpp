#include "display/machine/dos_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "display/machine/runtime_error.h"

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
  Fd(Fd&& other) noexcept : fd_(other.release()) {}
  Fd& operator=(Fd&& other) noexcept {
    if (this != &other) {
      if (fd_ >= 0) ::close(fd_);
      fd_ = other.release();
    }
    return *this;
  }
  int get() const { return fd_; }
  int release() { return std::exchange(fd_, -1); }

 private:
  int fd_;
};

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
    if (n == 0) RaiseRuntimeError(dos::kDiskWriteError, address);
    done += static_cast<std::size_t>(n);
  }
}

void SyncAndClose(Fd& fd, const std::string& address) {
  if (::fsync(fd.get()) != 0) RaiseFileError(FileAccess::Write, address);
  if (::close(fd.release()) != 0) RaiseFileError(FileAccess::Write, address);
}

// A new name (a rename, a created file) is durable only once the directory itself is synced.
void SyncDirectory(const std::filesystem::path& dir) {
  const int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

// Puts a file back as it was before a write that failed: the bytes it overwrote, its length,
// or no file at all when the write created it. Best effort: the write's own error is the one
// reported.
struct WriteUndo {
  bool created = false;
  std::uint64_t oldSize = 0;
  std::uint64_t offset = 0;
  std::vector<std::uint8_t> overwritten;

  void Apply(int fd, const std::filesystem::path& path) const {
    const int err = errno;
    if (created) {
      ::unlink(path.c_str());
    } else {
      if (!overwritten.empty()) [[maybe_unused]]
        auto n = ::pwrite(fd, overwritten.data(), overwritten.size(), static_cast<off_t>(offset));
      [[maybe_unused]] auto t = ::ftruncate(fd, static_cast<off_t>(oldSize));
      ::fsync(fd);
    }
    errno = err;
  }
};

// Keeps the error of the failing step while the undo runs.
template <typename Step>
void OrUndo(int fd, const std::filesystem::path& path, const WriteUndo& undo, Step step) {
  try {
    step();
  } catch (...) {
    undo.Apply(fd, path);
    throw;
  }
}

// An existing file is opened as it is, never through a link; a missing one is created new.
// size is the length of the file opened.
Fd OpenForWriteAt(const std::filesystem::path& path, bool& created, std::uint64_t& size,
                  const std::string& address) {
  created = false;
  Fd fd(::open(path.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  if (fd.get() < 0 && errno == ENOENT) {
    fd = Fd(::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644));
    created = fd.get() >= 0;
  }
  if (fd.get() < 0) RaiseFileError(FileAccess::Write, address);
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0) RaiseFileError(FileAccess::Write, address);
  if (!S_ISREG(st.st_mode) || st.st_nlink > 1) RaiseRuntimeError(dos::kAccessDenied, address);
  size = static_cast<std::uint64_t>(st.st_size);
  return fd;
}

// A name of its own beside the file, created here and now: never an existing file or a link
// that someone put in its place.
Fd CreateTemporaryBeside(const std::filesystem::path& path, std::filesystem::path& temp,
                         const std::string& address) {
  std::random_device random;
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string suffix = ".";
    suffix += std::to_string(::getpid());
    suffix += '-';
    suffix += std::to_string(random() % 1000000);
    suffix += ".$$$";
    temp = path;
    temp += suffix;
    Fd fd(::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644));
    if (fd.get() >= 0) return fd;
    if (errno != EEXIST) break;
  }
  RaiseFileError(FileAccess::Write, address);
}

}  // namespace

FileReader::FileReader(const std::filesystem::path& path, std::string_view op)
    : fd_(::open(path.c_str(), O_RDONLY | O_CLOEXEC)), address_(Address(op, path)) {
  if (fd_ < 0) RaiseFileError(FileAccess::Read, address_);
  struct stat info {};
  if (::fstat(fd_, &info) != 0) {
    // No destructor runs for a constructor that throws; the report wants fstat's errno.
    const int err = errno;
    ::close(fd_);
    errno = err;
    RaiseFileError(FileAccess::Read, address_);
  }
  if (S_ISREG(info.st_mode)) size_ = static_cast<std::uint64_t>(info.st_size);
}

FileReader::~FileReader() { ::close(fd_); }

std::size_t FileReader::Read(std::span<std::uint8_t> into) {
  std::size_t filled = 0;
  while (filled < into.size()) {
    const ssize_t n = ::read(fd_, into.data() + filled, into.size() - filled);
    if (n < 0) {
      if (errno == EINTR) continue;
      RaiseFileError(FileAccess::Read, address_);
    }
    if (n == 0) break;
    filled += static_cast<std::size_t>(n);
  }
  return filled;
}

std::vector<std::uint8_t> ReadFileHead(const std::filesystem::path& path, std::string_view op,
                                       std::size_t limit) {
  FileReader file(path, op);
  std::vector<std::uint8_t> bytes(
      static_cast<std::size_t>(std::min<std::uint64_t>(file.size(), limit)));
  bytes.resize(file.Read(bytes));
  std::uint8_t block[kReadBlock];
  while (bytes.size() < limit) {
    const std::size_t n = file.Read(std::span(block, std::min(kReadBlock, limit - bytes.size())));
    if (n == 0) break;
    bytes.insert(bytes.end(), block, block + n);
  }
  return bytes;
}

std::string_view UnsafeFileKind(const std::filesystem::path& path) {
  struct stat st {};
  // lstat: a link is refused whatever it points to.
  if (::lstat(path.c_str(), &st) != 0) return {};
  if (S_ISLNK(st.st_mode)) return "a link";
  if (S_ISDIR(st.st_mode)) return "a folder";
  if (!S_ISREG(st.st_mode)) return "not a regular file";
  if (st.st_nlink > 1) return "a hard link";
  return {};
}

std::vector<std::uint8_t> ReadWholeFile(const std::filesystem::path& path, std::string_view op) {
  FileReader file(path, op);
  // Read at the file's size in one go; a file that is not a regular one, or that grows while
  // it is read, is read on to its end a block at a time.
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(file.size()));
  bytes.resize(file.Read(bytes));
  std::uint8_t block[kReadBlock];
  while (const std::size_t n = file.Read(block)) bytes.insert(bytes.end(), block, block + n);
  return bytes;
}

void WriteBytesAt(const std::filesystem::path& path, std::uint64_t offset,
                  std::span<const std::uint8_t> bytes, std::string_view op) {
  const std::string address = Address(op, path);
  WriteUndo undo;
  Fd fd = OpenForWriteAt(path, undo.created, undo.oldSize, address);
  if (!undo.created) {
    undo.offset = offset;
    if (offset < undo.oldSize) {
      undo.overwritten.resize(std::min<std::uint64_t>(bytes.size(), undo.oldSize - offset));
      const ssize_t n = ::pread(fd.get(), undo.overwritten.data(), undo.overwritten.size(),
                                static_cast<off_t>(offset));
      if (n < 0) RaiseFileError(FileAccess::Write, address);
      undo.overwritten.resize(static_cast<std::size_t>(n));
    }
  }
  // A full disk may refuse the data at the write or only at the sync; either way no part of
  // the new bytes stays behind.
  OrUndo(fd.get(), path, undo, [&] {
    WriteAll(fd.get(), bytes, offset, address);
    if (::fsync(fd.get()) != 0) RaiseFileError(FileAccess::Write, address);
  });
  if (::close(fd.release()) != 0) RaiseFileError(FileAccess::Write, address);
  if (undo.created) SyncDirectory(path.parent_path());
}

void ReplaceFile(const std::filesystem::path& path, std::span<const std::uint8_t> bytes,
                 std::string_view op) {
  const std::string address = Address(op, path);
  // The rename would put a plain file in place of a device or a FIFO (of /dev/stdout, say).
  if (struct stat st{};
      ::lstat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode) && !S_ISLNK(st.st_mode))
    RaiseRuntimeError(dos::kAccessDenied, address);
  std::filesystem::path temp;
  Fd fd = CreateTemporaryBeside(path, temp, address);
  try {
    WriteAll(fd.get(), bytes, 0, address);
    SyncAndClose(fd, address);
    if (::rename(temp.c_str(), path.c_str()) != 0) RaiseFileError(FileAccess::Write, address);
  } catch (...) {
    const int err = errno;
    ::unlink(temp.c_str());
    errno = err;
    throw;
  }
  SyncDirectory(path.parent_path());
}

}  // namespace miru

namespace miru {

void RemoveFile(const std::filesystem::path& path, std::string_view op) {
  if (::unlink(path.c_str()) != 0) {
    if (errno == ENOENT) return;
    RaiseFileError(FileAccess::Write, Address(op, path));
  }
  SyncDirectory(path.parent_path());
}

}  // namespace miru
