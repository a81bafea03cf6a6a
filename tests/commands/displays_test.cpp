/*
 * Runs the multiplier list, the district popup and the free capacity strip on a headless session
 * and reads the outcome back from the screen cells. A test first prepares the session's lists or
 * log, queues any keys the command will wait for, calls it, and then compares text, attributes and
 * the active window. The keys have to be queued before the call, because a command that pauses
 * does not return until it has read them.
 */
#include "commands/displays.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "display/terminal/headless_front_end.h"
#include "logging/session_fixture.h"

namespace miru {
namespace {

constexpr int kInfoWidth = 60;
constexpr int kInfoRows = 7;

class CommandDisplays : public testing::SessionTest {
 protected:
  std::uint8_t Attr(int x, int y) { return con.screen().at(x, y).attr; }

  // Writes the entries straight into the band's list, with no contacts behind them. Slots after
  // the last given entry keep what they held.
  void SetList(BandIndex band, const std::vector<std::string>& entries) {
    for (std::size_t i = 0; i < entries.size(); ++i) s.book.lists[band].entries[i] = entries[i];
  }

  // The information window (columns 1-60, rows 19-25) as one text.
  std::string InfoWindow() {
    std::string text;
    for (int row = 19; row <= 25; ++row) text += ScreenText(con.screen(), row, 1, kInfoWidth);
    return text;
  }

  // What the window shows once `written` has been written into it from its first cell: the
  // last seven rows of the text, blanks after it.
  static std::string Shown(const std::string& written) {
    // The extra row is the one the cursor stands in, so a text that exactly fills the window has
    // already scrolled: 420 characters give 420 / 60 + 1 = 8 rows, and the first 60 characters are
    // gone. The 537 characters up to the second pause below give 9 rows, so the window starts at
    // character 120.
    const std::size_t rows = written.size() / kInfoWidth + 1;
    const std::size_t first = rows > kInfoRows ? (rows - kInfoRows) * kInfoWidth : 0;
    std::string shown = written.substr(first);
    shown.resize(kInfoWidth * kInfoRows, ' ');
    return shown;
  }
};

TEST_F(CommandDisplays, MultSortKeyCountsABlankAsAStroke) {
  // The key is the first character's code times 100 plus the second's, with a blank taken as '/'
  // (47): "F" gives 7047 and "FM" 7077. The third character plays no part, so LX_ and LX are
  // equal.
  EXPECT_EQ(MultSortKey("F    "), 'F' * 100 + '/');
  EXPECT_EQ(MultSortKey("FM   "), 'F' * 100 + 'M');
  EXPECT_EQ(MultSortKey("LX_   "), MultSortKey("LX   "));
  EXPECT_EQ(MultSortKey("//"), 4747);
  EXPECT_EQ(MultSortKey("\xE1X"), 225 * 100 + 'X');
}

TEST_F(CommandDisplays, MultListsTheCurrentBandByKeyAndCountsEveryEntry) {
  s.currentBand = 3;
  // "*A" has key 4265 and the entry starting with 0xE1 has 22588, so both fall outside the listed
  // range yet count towards the 7. LX_ stays before LX because their keys are equal and it was
  // worked first. The DL on band 4 must not appear.
  SetList(3, {"LX_   ", "FM   ", "3A   ", "*A   ", "F    ", "LX   ", "\xE1X   "});
  SetList(4, {"DL   "});
  ShowBandMultipliers(s);
  // A one-letter entry before the two-letter ones of its letter, one key in the order
  // worked, keys below 4747 and above 9998 counted but not listed.
  EXPECT_EQ(InfoWindow(), Shown("3A   F    FM   LX_   LX    (7)"));
  EXPECT_EQ(Attr(1, 19), 0x2F) << "white on green";
  // The list is written in another window, so the log window has to be active again afterwards, or
  // later output would land in the wrong place.
  EXPECT_EQ(con.windowX1(), 2);
  EXPECT_EQ(con.windowY1(), 7);
  EXPECT_EQ(con.windowY2(), 17);
}

TEST_F(CommandDisplays, MultOnABandWithoutMultipliersShowsTheCountAlone) {
  // Old text is left in the information window on purpose: without clearing it first, the command
  // would leave remains after the count.
  con.SetWindow(1, 19, 60, 25);
  con.Write("the duplicate window's old lines");
  SelectLogWindow(con);
  ShowBandMultipliers(s);
  EXPECT_EQ(InfoWindow(), Shown(" (0)"));
}

TEST_F(CommandDisplays, MultPausesBeforeThe53rdAndThe106thEntry) {
  // 120 entries A0..L9, worked in reverse order of their keys.
  std::vector<std::string> sorted;
  // Entry k is the letter k / 10 and the digit k % 10, so 57 becomes "F7". The keys run from 6548
  // to 7657, all within the listed range, and rise with k, so this is the order expected on
  // screen.
  for (int k = 0; k < 120; ++k) {
    std::string entry(1, static_cast<char>('A' + k / 10));
    entry += static_cast<char>('0' + k % 10);
    sorted.push_back(entry + "   ");
  }
  SetList(s.currentBand, std::vector<std::string>(sorted.rbegin(), sorted.rend()));

  std::string written;
  for (int k = 0; k < 52; ++k) written += sorted[k];
  written += " --> ";
  const std::string atFirstPause = written;
  written += " " + sorted[52] + " ";
  for (int k = 53; k < 105; ++k) written += sorted[k];
  written += " --> ";
  const std::string atSecondPause = written;
  written += " " + sorted[105] + " ";
  for (int k = 106; k < 120; ++k) written += sorted[k];
  written += " (120)";

  // Each check sits before the key that ends its pause, so it sees the window while the command is
  // waiting.
  fe.Then([&] { EXPECT_EQ(InfoWindow(), Shown(atFirstPause)); })
      .Key(' ')
      .Then([&] { EXPECT_EQ(InfoWindow(), Shown(atSecondPause)); })
      .Extended(key::kF11)  // an extended key is one key press
      .Type("x");           // typed ahead, and thrown away at the end
  ShowBandMultipliers(s);
  EXPECT_EQ(InfoWindow(), Shown(written));
  EXPECT_EQ(fe.pending(), 0u);
}

TEST_F(CommandDisplays, DistrictsInAPopupUntilAKey) {
  const Screen before = con.screen();
  fe.Then([&] {
      EXPECT_NE(ScreenText(con.screen(), 3, 55, 77).find(" CT PROV. "), std::string::npos);
      // The 20 districts take rows 4 to 23, one each, which puts the frame's lower left corner in
      // row 24.
      EXPECT_EQ(ScreenText(con.screen(), 4, 58, 70), "AV - AVEIRO  ");
      EXPECT_EQ(ScreenText(con.screen(), 8, 58, 74), "CB - CAST.BRANCO ");
      EXPECT_EQ(ScreenText(con.screen(), 23, 58, 70), "MD - MADEIRA ");
      EXPECT_EQ(ScreenText(con.screen(), 24, 55, 55), "\u255A");
    }).Key('q');
  ShowDistricts(s);
  EXPECT_TRUE(con.screen() == before) << "closing the popup restores the screen";
  EXPECT_EQ(fe.pending(), 0u);
}

TEST_F(CommandDisplays, MemShowsWhatTheLogStillHolds) {
  ShowFreeCapacity(s);
  EXPECT_EQ(ScreenText(con.screen(), 25, 3, 38), "  Memory available for 3000 QSO`s   ");
  EXPECT_EQ(Attr(3, 25), 0x6F) << "white on brown";
  EXPECT_EQ(Attr(39, 25), 0x07) << "the strip ends at column 38";

  // Five places taken leave 3000 - 5 = 2995; the figure follows the log and is not a fixed text.
  Fill(5);
  ShowFreeCapacity(s);
  EXPECT_EQ(ScreenText(con.screen(), 25, 3, 38), "  Memory available for 2995 QSO`s   ");
  EXPECT_EQ(con.windowX1(), 2);
  EXPECT_EQ(con.windowY1(), 7);
}

}  // namespace
}  // namespace miru
