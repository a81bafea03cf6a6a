/*
 * Checks the small console helpers: message lines, double boxes, attribute highlighting, keyboard
 * flushing and text operations. Drawing tests fill the screen with a known pattern, copy it, run
 * one helper and compare, so that stray cells show as well as wrong ones. Keyboard tests queue
 * keys in the headless front end and then look at what is left to read. The text operations need
 * no console and are tested from tables.
 */
#include <gtest/gtest.h>

#include <string>

#include "display/console/console.h"
#include "display/console/popups.h"
#include "display/machine/fake_machine.h"
#include "display/terminal/headless_front_end.h"
#include "support/temp_dir.h"

namespace miru {
namespace {

class PrimitivesTest : public ::testing::Test {
 protected:
  PrimitivesTest() {
    for (int row = 1; row <= kScreenHeight; ++row) {
      for (int col = 1; col <= kScreenWidth; ++col) {
        // Lower-case letters in attribute 0x07 stand out from message lines, which are upper case
        // in 0x5F. The row counts double, so cells above one another differ too.
        con.screen().at(col, row) =
            Cell{static_cast<std::uint8_t>('a' + (col + 2 * row) % 26), 0x07};
      }
    }
  }

  std::uint8_t AttrAt(int col, int row) const { return con.screen().at(col, row).attr; }
  std::string Text(int row, int from, int to) const {
    return ScreenText(con.screen(), row, from, to);
  }

  // ShowMessageLine does not return to the caller's window: it leaves this one current, with the
  // cursor at its top-left and its own colours.
  void ExpectLogWindowCurrent() {
    EXPECT_EQ(SaveWindowState(con), (WindowState{2, 7, 60, 17, 1, 1, MakeAttr(15, 2)}));
  }

  testing::TempDir dir;
  FakeMachine machine{dir.path()};
  HeadlessFrontEnd fe{machine};
  Console con{fe, machine};
};

TEST_F(PrimitivesTest, MessageLineOnRow19) {
  const std::string text = " note-book saved -> ct1/p.not";
  ASSERT_EQ(text.size(), 29u);
  con.SetWindow(62, 2, 80, 23);
  con.TextColor(colour::kRed);
  const Screen before = con.screen();

  ShowMessageLine(con, 19, text);

  // The text gets one blank on each side, so 29 characters take 31 cells, columns 14 to 44. The
  // second blank at the front is the text's own.
  EXPECT_EQ(Text(19, 14, 44), "  NOTE-BOOK SAVED -> CT1/P.NOT ");
  for (int col = 14; col <= 44; ++col) EXPECT_EQ(AttrAt(col, 19), 0x5F) << col;
  EXPECT_EQ(con.screen().at(13, 19), before.at(13, 19));
  EXPECT_EQ(con.screen().at(45, 19), before.at(45, 19));
  ExpectLogWindowCurrent();

  // Nothing but those 31 cells changed.
  Screen expected = before;
  for (int col = 14; col <= 44; ++col) expected.at(col, 19) = con.screen().at(col, 19);
  EXPECT_TRUE(con.screen() == expected) << DumpText(con.screen());
}

TEST_F(PrimitivesTest, MessageLineLengths) {
  struct Case {
    std::string text;
    std::string shown;  // columns 14 onwards
  };
  // At most 35 characters are shown, which makes 37 cells with the blanks. An empty text still
  // draws its two blanks.
  const Case cases[] = {
      {"", "  "},
      {"ok", " OK "},
      {std::string(35, 'x'), " " + std::string(35, 'X') + " "},
      {std::string(35, 'x') + "yyyyy", " " + std::string(35, 'X') + " "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const Screen before = con.screen();
    ShowMessageLine(con, 20, c.text);
    const int last = 13 + static_cast<int>(c.shown.size());
    EXPECT_EQ(Text(20, 14, last), c.shown);
    for (int col = 14; col <= last; ++col) EXPECT_EQ(AttrAt(col, 20), 0x5F) << col;
    EXPECT_EQ(con.screen().at(last + 1, 20), before.at(last + 1, 20));
    ExpectLogWindowCurrent();
    // The last two cases show the same line, so without this the final one would pass even if
    // nothing were drawn.
    con.screen() = before;
  }
}

TEST_F(PrimitivesTest, MessageLineOffTheScreenShowsNothing) {
  for (int row : {0, 26, -1}) {
    // Starts each pass from another window, because the switch to the log window must happen even
    // when the row is off the screen.
    con.SetWindow(1, 1, 80, 25);
    const Screen before = con.screen();
    ShowMessageLine(con, row, "lost");
    EXPECT_TRUE(con.screen() == before) << row;
    ExpectLogWindowCurrent();
  }
}

TEST_F(PrimitivesTest, DoubleBoxThroughTheConsole) {
  // The title box of the main screen, drawn inside the red title window.
  con.TextBackground(colour::kRed);
  con.SetWindow(2, 1, 60, 5);
  con.ClearWindow();
  // Box columns count from the window, which starts at screen column 2: 5 to 54 become 6 to 55, 50
  // cells with 48 between the corners.
  DrawDoubleBox(con, 5, 1, 54, 3, colour::kWhite);

  const std::string line48 = [] {
    std::string s;
    for (int i = 0; i < 48; ++i) s += "\u2550";
    return s;
  }();
  EXPECT_EQ(Text(1, 6, 55), "\u2554" + line48 + "\u2557");
  EXPECT_EQ(Text(2, 6, 55), "\u2551" + std::string(48, ' ') + "\u2551");
  EXPECT_EQ(Text(3, 6, 55), "\u255A" + line48 + "\u255D");
  for (int col = 6; col <= 55; ++col) {
    EXPECT_EQ(AttrAt(col, 1), 0x4F) << col;
    EXPECT_EQ(AttrAt(col, 3), 0x4F) << col;
  }
  // The box draws only its border. The inside keeps light grey on red from ClearWindow, and the
  // white foreground stays set afterwards.
  EXPECT_EQ(AttrAt(7, 2), 0x47) << "the inside keeps the clearing colour";
  EXPECT_EQ(con.textAttr(), 0x4F);
}

TEST_F(PrimitivesTest, DoubleBoxFillingTheWindowDoesNotScrollIt) {
  con.SetWindow(10, 10, 20, 14);
  con.TextBackground(colour::kBlack);
  con.ClearWindow();
  // The bottom-right corner falls on the window's last cell, where ordinary writing would move the
  // cursor on and scroll. The top edge would then be gone from row 10.
  DrawDoubleBox(con, 1, 1, 11, 5, colour::kLightGrey);
  EXPECT_EQ(Text(10, 10, 20), "\u2554\u2550\u2550\u2550\u2550\u2550\u2550\u2550\u2550\u2550\u2557");
  EXPECT_EQ(Text(12, 10, 20), "\u2551         \u2551");
  EXPECT_EQ(Text(14, 10, 20), "\u255A\u2550\u2550\u2550\u2550\u2550\u2550\u2550\u2550\u2550\u255D");
  EXPECT_EQ(AttrAt(20, 14), 0x07);
}

// A box that does not fit is left out whole, not clipped, yet its colour still becomes the text
// colour.
TEST_F(PrimitivesTest, DoubleBoxOutsideTheWindowIsNotDrawn) {
  con.SetWindow(10, 10, 20, 14);
  const Screen before = con.screen();
  DrawDoubleBox(con, 1, 1, 12, 5, colour::kYellow);  // one column too wide
  DrawDoubleBox(con, 5, 3, 2, 4, colour::kYellow);   // crossed
  EXPECT_TRUE(con.screen() == before);
  EXPECT_EQ(con.textAttr() & 0x0F, colour::kYellow);
}

TEST_F(PrimitivesTest, HighlightFlipsOnlyTheMaskedBitsAndTwiceRestores) {
  // The statistics panel's band row: white on cyan turns white on brown.
  con.SetWindow(62, 2, 80, 23);
  con.TextBackground(colour::kCyan);
  con.TextColor(colour::kWhite);
  con.ClearWindow();
  con.Write("  40    12   34");
  const Screen before = con.screen();

  // The mask is combined by exclusive or: 0x3F becomes 0x6F, and a second call gives 0x3F again.
  // The 17 cells from window column 2 are screen columns 63 to 79, and the cursor ends on the last
  // of them, window column 18.
  HighlightCells(con, 2, 1, 17, 0x50);
  for (int col = 63; col <= 79; ++col) {
    EXPECT_EQ(AttrAt(col, 2), 0x6F) << col;
    EXPECT_EQ(con.screen().at(col, 2).ch, before.at(col, 2).ch) << col;
  }
  EXPECT_EQ(AttrAt(62, 2), 0x3F);
  EXPECT_EQ(AttrAt(80, 2), 0x3F);
  EXPECT_EQ(AttrAt(63, 3), 0x3F);
  EXPECT_EQ(con.WhereX(), 18);
  EXPECT_EQ(con.WhereY(), 1);

  HighlightCells(con, 2, 1, 17, 0x50);
  EXPECT_TRUE(con.screen() == before);
}

TEST_F(PrimitivesTest, HighlightStopsAtTheWindowEdge) {
  con.SetWindow(62, 2, 80, 23);  // 19 wide
  const Screen before = con.screen();
  HighlightCells(con, 17, 4, 10, 0x50);
  Screen expected = before;
  // Of the ten cells asked for, only window columns 17 to 19 exist, which are screen columns 78 to
  // 80.
  for (int col = 78; col <= 80; ++col) expected.at(col, 5).attr ^= 0x50;
  EXPECT_TRUE(con.screen() == expected) << DumpAttributes(con.screen());

  con.GotoXY(3, 3);
  // Column 0 and row 23 of a window 22 rows high lie outside it, so neither call changes a cell or
  // moves the cursor.
  ToggleCellAttribute(con, 0, 1, 0x50);
  ToggleCellAttribute(con, 1, 23, 0x50);
  EXPECT_TRUE(con.screen() == expected);
  EXPECT_EQ(con.WhereX(), 3);

  ToggleCellAttribute(con, 5, 6, 0x01);
  // A valid position moves the cursor there and flips the bit: 0x07 becomes 0x06.
  EXPECT_EQ(AttrAt(66, 7), 0x06);
  EXPECT_EQ(con.WhereX(), 5);
  EXPECT_EQ(con.WhereY(), 6);
}

TEST_F(PrimitivesTest, HalfBlockCursor) {
  SetHalfBlockCursor(con);
  EXPECT_EQ(con.cursorStart(), 3);
  EXPECT_EQ(con.cursorEnd(), 6);
}

TEST_F(PrimitivesTest, FlushDiscardsEveryWaitingKeyWithBothHalvesOfExtendedKeys) {
  fe.Type("ab").Extended(key::kUp).Key('c').Extended(key::kAltF1);
  FlushKeyboard(con);
  EXPECT_FALSE(con.KeyPressed());
  // With the queue empty and no script left, a read throws instead of waiting, which proves that
  // no half of an extended key remained.
  EXPECT_THROW(con.ReadKey(), ScriptEnded);
}

// An extended key is read as 0 and then its scan code. Here the flush starts between the two and
// must take the pending half as well as the 'x'.
TEST_F(PrimitivesTest, FlushTakesTheScanCodeLeftAfterAZero) {
  fe.Extended(key::kDown).Type("x");
  ASSERT_EQ(con.ReadKey(), 0);
  FlushKeyboard(con);
  EXPECT_FALSE(con.KeyPressed());
}

TEST_F(PrimitivesTest, FlushLeavesKeysTypedLater) {
  // The pause puts 'z' in the future. The flush takes what is waiting now and must not wait for
  // more.
  fe.Type("ab").Pause(std::chrono::milliseconds(200)).Type("z");
  FlushKeyboard(con);
  EXPECT_EQ(con.ReadKey(), 'z');
}

TEST_F(PrimitivesTest, FlushWithNothingWaitingReturns) {
  FlushKeyboard(con);
  EXPECT_FALSE(con.KeyPressed());
}

TEST(TextOperations, UpperCaseAndStripChar) {
  struct Case {
    std::string text, upper, stripped;
  };
  const Case cases[] = {
      {"ct1abc/p", "CT1ABC/P", "ct1abc/p"},
      {"ea 1 x y", "EA 1 X Y", "ea1xy"},
      {"   ", "   ", ""},
      {"", "", ""},
      {"09/{}`@[", "09/{}`@[", "09/{}`@["},                   // neighbours of a-z stay
      {"m\x81ller \x84", "M\x81LLER \x84", "m\x81ller\x84"},  // CP437 letters stay
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(UpperCase(c.text), c.upper);
    EXPECT_EQ(StripChar(c.text, ' '), c.stripped);
  }
  EXPECT_EQ(StripChar("a-b-c", '-'), "abc");
}

TEST(TextOperations, TextsAreCutTo255) {
  // These are 256 characters, so the cut drops the 'c'. Stripping 'c' gives the same 255 whether
  // it comes before or after the cut.
  const std::string longText = std::string(254, 'a') + "bc";
  EXPECT_EQ(UpperCase(longText), std::string(254, 'A') + "B");
  EXPECT_EQ(StripChar(longText, 'c'), std::string(254, 'a') + "b");
}

}  // namespace
}  // namespace miru
