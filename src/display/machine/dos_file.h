#pragma once
// File operations of the program. Every failure ends the program with the run-time error
// report; a write is on the device (flushed and synced) when the call returns.

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace miru {

// A file read from its start in parts, for a reader that needs no copy of it whole. op names
// the operation for the error report.
class FileReader {
 public:
  FileReader(const std::filesystem::path& path, std::string_view op);
  ~FileReader();
  FileReader(const FileReader&) = delete;
  FileReader& operator=(const FileReader&) = delete;

  // Its size when it was opened; 0 for what is not a regular file.
  std::uint64_t size() const { return size_; }
  // The next bytes, filling `into`: fewer only at the end of the file, none after it.
  std::size_t Read(std::span<std::uint8_t> into);

 private:
  int fd_;
  std::string address_;
  std::uint64_t size_ = 0;
};

// The whole file's bytes. op names the operation for the error report.
std::vector<std::uint8_t> ReadWholeFile(const std::filesystem::path& path, std::string_view op);
// The file's first bytes, at most limit of them, whatever it is (a sparse file, a pipe, a
// device that never ends): a reader that needs only so much never holds more.
std::vector<std::uint8_t> ReadFileHead(const std::filesystem::path& path, std::string_view op,
                                       std::size_t limit);

// Why the program may not take path as one of its own files, to write or to replace: "a link"
// (written through, then replaced), "a folder", "not a regular file", or "a hard link" (a
// regular file with a second name, perhaps outside the folder, that a write would change too).
// Empty when the file is missing or a regular file of one name.
std::string_view UnsafeFileKind(const std::filesystem::path& path);

// Writes bytes at offset, creating the file when it does not exist (and syncing its folder
// then); nothing else of the file changes. Synced to the device before it returns. A write
// that fails (a full disk) leaves the file as it was, or absent when it created it. A link,
// anything but a regular file, or a file with a second name (a hard link) is refused.
void WriteBytesAt(const std::filesystem::path& path, std::uint64_t offset,
                  std::span<const std::uint8_t> bytes, std::string_view op);

// Replaces the file whole: written to a temporary file of a new unique name in the same
// directory (created there, never an existing file or link), synced, then renamed over the old
// one, so a crash leaves either the old or the new file, never a part. On failure the
// temporary file is removed. A link in its place is replaced, never followed; a folder, a FIFO
// or a device is refused (access denied), never replaced.
void ReplaceFile(const std::filesystem::path& path, std::span<const std::uint8_t> bytes,
                 std::string_view op);
inline void ReplaceFile(const std::filesystem::path& path, std::string_view bytes,
                        std::string_view op) {
  ReplaceFile(path,
              std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(bytes.data()),
                                            bytes.size()),
              op);
}

}  // namespace miru

namespace miru {

// Removes the file, and the removal is on the device when it returns; a file that is not there
// is no error.
void RemoveFile(const std::filesystem::path& path, std::string_view op);

}  // namespace miru
