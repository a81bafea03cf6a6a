#pragma once
// The real binary run from a shell in a folder: stdin from /dev/null, no terminal of its own.

#include <filesystem>
#include <string>
#include <vector>

#include "support/tmux_session.h"

namespace miru::testing {

inline ProcessResult RunMiruIn(const std::filesystem::path& dir, std::vector<std::string> args) {
  std::vector<std::string> argv{"env", "-C", dir.string(), MIRU_BINARY_DIR "/miru"};
  argv.insert(argv.end(), args.begin(), args.end());
  return RunProcess(argv, {}, {"TERM"});
}

}  // namespace miru::testing
