#pragma once
// Every entry of a test's folder with what it holds, to show that a run changed nothing.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <span>
#include <string>
#include <vector>

#include "support/shell_run.h"
#include "support/temp_dir.h"

namespace miru::testing {

// A regular file's bytes, a link's target, or "(folder)".
inline std::map<std::string, std::string> FolderOf(const TempDir& dir) {
  std::map<std::string, std::string> entries;
  for (const auto& e : std::filesystem::directory_iterator(dir.path())) {
    const std::string name = e.path().filename().string();
    entries[name] = e.is_symlink()        ? "-> " + std::filesystem::read_symlink(e).string()
                    : e.is_regular_file() ? dir.Read(name)
                                          : "(folder)";
  }
  return entries;
}

// A command line the real binary refuses, or whose write fails.
struct ShellRefusal {
  std::string what;
  std::vector<std::string> args;
  int status;
  std::string message;  // a part of what is printed
  void (*prepare)(const TempDir& dir) = nullptr;
};

// Runs each refusal in a fresh folder made by setUp (then its own prepare), and expects its
// status, its message and the folder as it was.
inline void ExpectRefusalsLeaveTheFolder(std::span<const ShellRefusal> refusals,
                                         const std::function<void(const TempDir&)>& setUp) {
  for (const ShellRefusal& r : refusals) {
    SCOPED_TRACE(r.what);
    TempDir dir;
    setUp(dir);
    if (r.prepare) r.prepare(dir);
    const auto before = FolderOf(dir);
    const ProcessResult result = RunMiruIn(dir.path(), r.args);
    EXPECT_EQ(result.status, r.status) << result.output;
    EXPECT_NE(result.output.find(r.message), std::string::npos) << result.output;
    EXPECT_EQ(FolderOf(dir), before);
  }
}

}  // namespace miru::testing
