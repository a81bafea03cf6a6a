#pragma once
// One copy of the program per contest: an advisory lock on NAME.LCK beside the contest's
// files, held for the whole run. The kernel drops it when the process ends in any way, so a
// crash leaves no stale lock; a normal end removes the file too.

#include <filesystem>
#include <string>

namespace miru {

class ContestLock {
 public:
  ContestLock() = default;
  ~ContestLock();
  ContestLock(const ContestLock&) = delete;
  ContestLock& operator=(const ContestLock&) = delete;
  ContestLock(ContestLock&& other) noexcept;
  ContestLock& operator=(ContestLock&& other) noexcept;

  bool held() const { return fd_ >= 0; }
  void Release();

 private:
  friend ContestLock LockContest(const std::filesystem::path& lockPath,
                                 const std::string& baseName);
  int fd_ = -1;
  std::filesystem::path path_;
};

// Takes the lock of contest baseName at lockPath. A contest open in another copy, or a lock
// file that cannot be made or is not a regular file, ends the program (ProgramExit, status 1)
// with a message that names the contest.
ContestLock LockContest(const std::filesystem::path& lockPath, const std::string& baseName);

}  // namespace miru
