/*
 * Checks word wrapping against a table of texts, widths and expected lines.
 */
#include "display/screen/word_wrap.h"

#include <gtest/gtest.h>

namespace miru {
namespace {

TEST(WordWrap, LinesBreakAtBlanksAndALongWordGoesOnOverTheNext) {
  struct Case {
    std::string text;
    std::size_t width;
    std::vector<std::string> lines;
  };
  // At width 12 the 15 characters of "localhost:4532:" start a new line and are cut after 12; the
  // leftover "32:" then shares its line with "IO error", exactly 12 wide.
  const Case cases[] = {
      {"", 10, {}},
      {"IO error", 10, {"IO error"}},
      {"IO error", 8, {"IO error"}},
      {"IO error", 7, {"IO", "error"}},
      {"on localhost:4532: IO error", 12, {"on", "localhost:45", "32: IO error"}},
      {"a  b   c", 3, {"a b", "c"}},
      {"abcdefgh", 3, {"abc", "def", "gh"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text + " in " + std::to_string(c.width));
    EXPECT_EQ(WrapWords(c.text, c.width), c.lines);
  }
}

}  // namespace
}  // namespace miru
