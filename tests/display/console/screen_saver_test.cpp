// The screen saver: a text falling down a black screen, the screen put back exactly, the key
// that ends it left waiting, and no real time spent.

#include "display/console/screen_saver.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "display/console/console.h"
#include "display/machine/fake_machine.h"
#include "display/terminal/headless_front_end.h"
#include "support/temp_dir.h"

namespace miru {
namespace {

constexpr std::string_view kText = "MIRU(CT) ver 1.0\xE1  op.CT1ABC";

// Where a frame put the text: its first cell (0-based) and attribute; -1 when it is not there
// whole or other cells are visible.
struct Frame {
  int first = -1;
  std::uint8_t attr = 0;
};

Frame FindText(const Screen& screen, std::string_view text) {
  Frame frame;
  for (int i = 0; i < kScreenCells; ++i) {
    if (screen.cells[static_cast<std::size_t>(i)].attr == 0) continue;
    if (frame.first >= 0) {
      if (i >= frame.first + static_cast<int>(text.size())) return Frame{};
      continue;
    }
    frame.first = i;
    frame.attr = screen.cells[static_cast<std::size_t>(i)].attr;
  }
  if (frame.first < 0 || frame.first + static_cast<int>(text.size()) > kScreenCells) return {};
  for (std::size_t k = 0; k < text.size(); ++k) {
    const Cell& cell = screen.cells[static_cast<std::size_t>(frame.first) + k];
    if (cell.ch != static_cast<std::uint8_t>(text[k]) || cell.attr != frame.attr) return {};
  }
  return frame;
}

class ScreenSaverTest : public ::testing::Test {
 protected:
  ScreenSaverTest() {
    // A screen with something in every cell.
    for (int i = 0; i < kScreenCells; ++i) {
      con.screen().cells[static_cast<std::size_t>(i)] =
          Cell{static_cast<std::uint8_t>('A' + i % 26), static_cast<std::uint8_t>(i % 255 + 1)};
    }
    con.SetWindow(2, 7, 60, 17);
    con.TextColor(colour::kYellow);
  }

  testing::TempDir dir;
  FakeMachine machine{dir.path()};
  HeadlessFrontEnd fe{machine};
  Console con{fe, machine};
  SaverRandom random;
};

// Read from what the front end was given: the operator sees only what is presented.
TEST_F(ScreenSaverTest, TheTextFallsARowAFrameAndStartsAgainAtTheTop) {
  std::vector<Frame> frames;
  for (int i = 0; i < 27; ++i) fe.Then([&] { frames.push_back(FindText(fe.shown(), kText)); });
  fe.Key('e');
  RunScreenSaver(con, kText, random);
  ASSERT_EQ(frames.size(), 27u);
  const int column = frames[0].first;
  for (int row = 0; row < 25; ++row) {
    EXPECT_EQ(frames[static_cast<std::size_t>(row)].first, column + 80 * row) << "row " << row;
    EXPECT_EQ(frames[static_cast<std::size_t>(row)].attr, frames[0].attr);
  }
  EXPECT_GE(frames[25].first, 2);
  EXPECT_LE(frames[25].first, 80 - static_cast<int>(kText.size()));
  EXPECT_EQ(frames[26].first, frames[25].first + 80);
}

TEST_F(ScreenSaverTest, PositionsAndColoursStayInTheirRanges) {
  // A 36-character text starts at cell 2 to 44 of the top row (just after P from 1 to 43).
  const std::string text(36, 'X');
  int lowest = 99, highest = 0;
  for (unsigned seed = 1; seed <= 300; ++seed) {
    SaverRandom r(seed);
    Frame frame;
    fe.Then([&] { frame = FindText(con.screen(), text); }).Key('e');
    RunScreenSaver(con, text, r);
    con.ReadKey();
    ASSERT_GE(frame.first, 0) << seed;
    lowest = std::min(lowest, frame.first);
    highest = std::max(highest, frame.first);
    EXPECT_GE(frame.attr, 1);
    EXPECT_LE(frame.attr, 14);
  }
  EXPECT_EQ(lowest, 2);
  EXPECT_EQ(highest, 44);
}

TEST_F(ScreenSaverTest, TheScreenComesBackExactlyAndTheKeyStaysForTheNextReader) {
  const Screen before = con.screen();
  const std::uint64_t ticks = machine.PeriodicTicks();
  fe.Pause(std::chrono::milliseconds(1)).Pause(std::chrono::milliseconds(1)).Key('e');
  RunScreenSaver(con, kText, random);
  EXPECT_EQ(con.screen(), before);
  EXPECT_EQ(con.textAttr(), 0x07) << "normal video";
  EXPECT_EQ(con.windowX1(), 2);
  // Three frames waited on the fake clock: at least 140 ms each.
  EXPECT_GE(machine.PeriodicTicks() - ticks, 3u * 140 * 182 / 10000);
  ASSERT_TRUE(con.KeyPressed());
  EXPECT_EQ(con.ReadKey(), 'e');
}

TEST(RandomFrom1To, CoversItsRangeOnly) {
  SaverRandom random;
  std::vector<int> seen(15, 0);
  for (int i = 0; i < 2000; ++i) {
    const int n = RandomFrom1To(random, 14);
    ASSERT_GE(n, 1);
    ASSERT_LE(n, 14);
    ++seen[static_cast<std::size_t>(n)];
  }
  for (int n = 1; n <= 14; ++n) EXPECT_GT(seen[static_cast<std::size_t>(n)], 0) << n;
}

}  // namespace
}  // namespace miru
