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

// Writes bytes at offset, creating the file when it does not exist (and syncing its folder
// then); nothing else of the file changes. Synced to the device before it returns. A write
// that fails (a full disk) leaves the file as it was, or absent when it created it. A link or
// anything but a regular file in its place is refused.
void WriteBytesAt(const std::filesystem::path& path, std::uint64_t offset,
                  std::span<const std::uint8_t> bytes, std::string_view op);

// Replaces the file whole: written to a temporary file of a new unique name in the same
// directory (created there, never an existing file or link), synced, then renamed over the old
// one, so a crash leaves either the old or the new file, never a part. On failure the
// temporary file is removed.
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
