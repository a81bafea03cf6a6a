/*
 * Feeds one table of texts to both ParseRigModel and ParseRigSpeed, which share a rule: plain
 * decimal digits worth 1 to 2147483647 give their number.
 */
#include "rig/rig_options.h"

#include <gtest/gtest.h>

namespace miru {
namespace {

TEST(RigOptions, ModelAndSpeedArePositiveWholeNumbers) {
  const struct {
    std::string_view text;
    // Holds nullopt for a refused text: zero, a sign, a blank on either side, trailing characters,
    // or a value past 2147483647.
    std::optional<int> value;
  } cases[] = {
      {"1", 1},
      {"2", 2},
      {"1035", 1035},
      {"4800", 4800},
      {"115200", 115200},
      {"007", 7},
      {"2147483647", 2147483647},
      {"0", std::nullopt},
      {"-2", std::nullopt},
      {"+2", std::nullopt},
      {"", std::nullopt},
      {" 2", std::nullopt},
      {"2 ", std::nullopt},
      {"2x", std::nullopt},
      {"0x10", std::nullopt},
      {"1.5", std::nullopt},
      {"2147483648", std::nullopt},
      {"99999999999999999999", std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ParseRigModel(c.text), c.value) << '"' << c.text << '"';
    EXPECT_EQ(ParseRigSpeed(c.text), c.value) << '"' << c.text << '"';
  }
}

}  // namespace
}  // namespace miru
