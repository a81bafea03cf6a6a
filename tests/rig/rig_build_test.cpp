// The build asked for rig control says at configure time when it cannot have it, instead of
// making a keyboard-only program without a word.

#include <gtest/gtest.h>

#include <string>

#include "support/temp_dir.h"
#include "support/tmux_session.h"

namespace miru {
namespace {

TEST(RigBuild, AHamlibThatCannotBeFoundIsAnErrorWhenAskedForAndAWarningOtherwise) {
  struct Case {
    const char* rigControl;
    bool configured;
    std::string said;  // a part of CMake's output
  };
  const Case cases[] = {
      {"ON", false, "Rig control was asked for (MIRU_RIG_CONTROL=ON) but pkg-config"},
      {"AUTO", true, "CMake Warning"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rigControl);
    testing::TempDir build;
    // No pkg-config, as on a machine without the package: Hamlib cannot be looked for.
    const testing::ProcessResult r = testing::RunProcess(
        {MIRU_CMAKE_COMMAND, "-S", MIRU_SOURCE_DIR, "-B", build.path().string(),
         "-DBUILD_TESTING=OFF", std::string("-DMIRU_RIG_CONTROL=") + c.rigControl,
         "-DPKG_CONFIG_EXECUTABLE=" + (build / "no-pkg-config").string()});
    EXPECT_EQ(r.status == 0, c.configured) << r.output;
    EXPECT_NE(r.output.find(c.said), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("not installed (Debian: pkgconf)"), std::string::npos) << r.output;
  }
}

}  // namespace
}  // namespace miru
