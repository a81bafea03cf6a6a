/*
 * Opens framed popups on a console backed by a fake machine and compares the screen and window
 * state with copies taken before. Popups nest: opening one saves the cells beneath it and the
 * window state and gives the popup below a single-line frame, and closing works back from the
 * newest. The tests therefore expect the copies to return in reverse order. CharAt, AttrAt and the
 * frame checks use screen coordinates counted from 1, while GotoXY counts from the window's
 * corner. The last tests drive the cell and frame helpers without a popup.
 */
#include "display/console/popups.h"

#include <gtest/gtest.h>

#include <string>

#include "display/console/console.h"
#include "display/machine/fake_machine.h"
#include "display/terminal/headless_front_end.h"
#include "support/temp_dir.h"

namespace miru {
namespace {

class PopupTest : public ::testing::Test {
 protected:
  PopupTest() {
    // Every cell different from its neighbours, so that a cell put back in the wrong place or
    // not put back at all shows.
    for (int row = 1; row <= kScreenHeight; ++row) {
      for (int col = 1; col <= kScreenWidth; ++col) {
        // Character and attribute follow different steps so that one tells cells apart where the
        // other repeats: (10,5) and (11,4) both hold 'P', but their attributes are 85 and 89.
        con.screen().at(col, row) = Cell{static_cast<std::uint8_t>('A' + (col + row) % 26),
                                         static_cast<std::uint8_t>((col * 7 + row * 3) % 128)};
      }
    }
  }

  std::uint8_t CharAt(int col, int row) const { return con.screen().at(col, row).ch; }
  std::uint8_t AttrAt(int col, int row) const { return con.screen().at(col, row).attr; }

  // Both corners belong to the rectangle. The default given to ExpectFrame, {0, 0, -1, -1},
  // contains no cell because no column is both at least 0 and at most -1, so nothing counts as
  // covered.
  struct Rect {
    int x1, y1, x2, y2;
    bool Contains(int col, int row) const {
      return col >= x1 && col <= x2 && row >= y1 && row <= y2;
    }
  };

  // Checks the characters and attributes of a frame, except its title cells and the cells
  // that another popup covers.
  void ExpectFrame(int x1, int y1, int x2, int y2, const FrameSet& set, std::uint8_t frameAttr,
                   const std::string& title, Rect covered = Rect{0, 0, -1, -1}) {
    SCOPED_TRACE("frame at " + std::to_string(x1) + "," + std::to_string(y1));
    // The division rounds down, so an odd spare cell goes to the right of the title. " Q " on
    // columns 20 to 40 starts at 20 + (21 - 3) / 2 = 29. This holds only for titles that fit; cut
    // ones are checked by column in TitlesAreCentredAndCut.
    const int titleStart = x1 + (x2 - x1 + 1 - static_cast<int>(title.size())) / 2;
    const int titleEnd = titleStart + static_cast<int>(title.size()) - 1;
    // Title cells are skipped because their attribute can differ from the frame's; callers check
    // them with ExpectTitle.
    auto expect = [&](int col, int row, std::uint8_t ch) {
      if (covered.Contains(col, row)) return;
      if (row == y1 && col >= titleStart && col <= titleEnd) return;
      EXPECT_EQ(CharAt(col, row), ch) << col << "," << row;
      EXPECT_EQ(AttrAt(col, row), frameAttr) << col << "," << row;
    };
    // A frame set lists its characters row by row: top-left, top, top-right, left side, right
    // side, bottom-left, bottom, bottom-right.
    expect(x1, y1, set[0]);
    expect(x2, y1, set[2]);
    expect(x1, y2, set[5]);
    expect(x2, y2, set[7]);
    for (int col = x1 + 1; col < x2; ++col) {
      expect(col, y1, set[1]);
      expect(col, y2, set[6]);
    }
    for (int row = y1 + 1; row < y2; ++row) {
      expect(x1, row, set[3]);
      expect(x2, row, set[4]);
    }
  }

  void ExpectTitle(int col, int row, const std::string& title, std::uint8_t attr) {
    EXPECT_EQ(ScreenText(con.screen(), row, col, col + static_cast<int>(title.size()) - 1), title);
    for (int i = 0; i < static_cast<int>(title.size()); ++i)
      EXPECT_EQ(AttrAt(col + i, row), attr) << "title cell " << i;
  }

  // Each member is built from those above it, so this order has to stay: the machine needs the
  // directory, the front end the machine, and the console both.
  testing::TempDir dir;
  FakeMachine machine{dir.path()};
  HeadlessFrontEnd fe{machine};
  Console con{fe, machine};
};

TEST_F(PopupTest, NestedPopupsRestoreCellsWindowCursorAndColours) {
  con.SetWindow(3, 4, 70, 20);
  con.GotoXY(5, 6);
  con.SetTextAttr(0x1E);
  const Screen before = con.screen();
  const WindowState stateBefore = SaveWindowState(con);

  // A: (10,5)-(50,15), 41 wide, title " A " from column 10 + 19 = 29.
  OpenPopup(con, 10, 5, 50, 15, " A ", 10, 11);
  ExpectFrame(10, 5, 50, 15, kDoubleFrame, 11, " A ");
  ExpectTitle(29, 5, " A ", 10);
  // The window becomes the area inside the frame with the cursor at its top-left, while the text
  // attribute set before opening stays in force.
  EXPECT_EQ(SaveWindowState(con), (WindowState{11, 6, 49, 14, 1, 1, 0x1E}));
  EXPECT_EQ(CharAt(11, 6), before.at(11, 6).ch) << "the interior is not cleared";

  // The owner fills A and leaves its cursor and colours somewhere of its own.
  con.TextBackground(colour::kBlue);
  con.TextColor(colour::kYellow);
  con.ClearWindow();
  con.Write("inside A");
  con.GotoXY(4, 3);
  // Taken while A still has its double frame. B will save A's single-line edge, so closing B has
  // to put its cells back first and redraw A as active afterwards; the other order would leave
  // single-line pieces in the overlap.
  const Screen withA = con.screen();
  const WindowState stateInA = SaveWindowState(con);

  // B overlaps A's right edge and bottom.
  OpenPopup(con, 40, 10, 70, 20, " B ", 11, 12);
  ASSERT_EQ(con.popups().size(), 2u);
  ExpectFrame(10, 5, 50, 15, kSingleFrame, 11, " A ", Rect{40, 10, 70, 20});
  // An inactive popup shows its title in the frame's attribute, 11, and no longer in the title
  // attribute, 10.
  ExpectTitle(29, 5, " A ", 11);
  ExpectFrame(40, 10, 70, 20, kDoubleFrame, 12, " B ");
  EXPECT_EQ(con.popups().windows.back().saved, stateInA);

  // B saved A's single-line frame where they overlap: column 50 is 11 cells into B.
  const auto& savedByB = con.popups().windows.back().savedCells;
  // B covers columns 40 to 70 and rows 10 to 20. Its saved cells run row by row, so (col, row) is
  // at (row - 10) * 31 + (col - 40).
  ASSERT_EQ(savedByB.size(), 31u * 11u);
  EXPECT_EQ(savedByB[2 * 31 + 10], (Cell{179, 11}));  // (50,12): A's right edge
  EXPECT_EQ(savedByB[5 * 31 + 10], (Cell{217, 11}));  // (50,15): A's bottom-right corner

  con.TextColor(colour::kLightRed);
  con.ClearWindow();
  con.Write("inside B");

  // One close must undo both what B's owner wrote and the change to A's frame, and return the
  // cursor and colours A's owner had left.
  ClosePopup(con);
  EXPECT_EQ(con.popups().size(), 1u);
  EXPECT_TRUE(con.screen() == withA) << DumpText(con.screen());
  EXPECT_EQ(SaveWindowState(con), stateInA);

  ClosePopup(con);
  EXPECT_TRUE(con.popups().empty());
  EXPECT_TRUE(con.screen() == before) << DumpText(con.screen());
  EXPECT_EQ(SaveWindowState(con), stateBefore);
}

// Closing has to use the rectangle kept with the popup. The owner has made the whole screen
// current by then, so cells written back through the current window would land from row 1 instead
// of row 3.
TEST_F(PopupTest, CloseRestoresTheRectangleAfterOwnerTookTheWholeScreen) {
  con.SetWindow(2, 7, 60, 17);
  con.GotoXY(7, 3);
  con.SetTextAttr(0x2F);
  const Screen before = con.screen();
  const WindowState stateBefore = SaveWindowState(con);

  OpenPopup(con, 5, 3, 73, 10, " ARCHIVED CONTEST FILES ", 11, 10);
  con.ClearWindow();
  con.Write("TEST1   TEST2");

  // The file prompt: the whole screen, below the list.
  con.SetWindow(1, 1, 80, 25);
  con.TextColor(colour::kWhite);
  con.GotoXY(5, 12);
  con.Write("Enter file name");

  ClosePopup(con);
  EXPECT_EQ(SaveWindowState(con), stateBefore);
  for (int row = 1; row <= kScreenHeight; ++row) {
    for (int col = 1; col <= kScreenWidth; ++col) {
      // The prompt is on row 12, below the popup's last row, 10. Closing restores only the cells
      // the popup covered, so these 15 stay.
      if (row == 12 && col >= 5 && col < 20) continue;  // the prompt stays
      ASSERT_EQ(con.screen().at(col, row), before.at(col, row)) << col << "," << row;
    }
  }
  EXPECT_EQ(ScreenText(con.screen(), 12, 5, 19), "Enter file name");
}

// With no popup open, both calls must leave cells, window, cursor and colours alone.
TEST_F(PopupTest, CloseWithNothingOpenChangesNothing) {
  con.SetWindow(4, 4, 20, 9);
  con.GotoXY(3, 2);
  const Screen before = con.screen();
  const WindowState state = SaveWindowState(con);
  ClosePopup(con);
  SetPopupActive(con, false);
  EXPECT_TRUE(con.screen() == before);
  EXPECT_EQ(SaveWindowState(con), state);
}

TEST_F(PopupTest, TitlesAreCentredAndCut) {
  struct Case {
    int x1, x2;
    std::string title;
    int startColumn;  // screen column of the first title character
    std::string shown;
  };
  const Case cases[] = {
      // 69 wide: (69 - 24) div 2 + 1 = 23, screen column 5 + 22.
      {5, 73, " ARCHIVED CONTEST FILES ", 27, " ARCHIVED CONTEST FILES "},
      // 28 wide, odd title: (28 - 9) div 2 + 1 = 10.
      {45, 72, " GMT OK? ", 54, " GMT OK? "},
      // Wider than the frame: cut to W - 2 and set right after the corner.
      {10, 19, "ABCDEFGHIJKL", 11, "ABCDEFGH"},
      // Exactly W - 2 fits without cutting.
      {10, 19, "12345678", 11, "12345678"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    const Screen before = con.screen();
    OpenPopup(con, c.x1, 3, c.x2, 8, c.title, 11, 10);
    ExpectTitle(c.startColumn, 3, c.shown, 11);
    // A title that fills the room touches the corners, so its neighbours are corner characters and
    // not the horizontal line. For columns 10 to 19, eight characters occupy 11 to 18, with 201 at
    // 10 and 187 at 19.
    EXPECT_EQ(CharAt(c.startColumn - 1, 3), c.startColumn - 1 == c.x1 ? 201 : 205);
    EXPECT_EQ(AttrAt(c.startColumn - 1, 3), 10);
    const int after = c.startColumn + static_cast<int>(c.shown.size());
    EXPECT_EQ(CharAt(after, 3), after == c.x2 ? 187 : 205);
    EXPECT_EQ(AttrAt(after, 3), 10);
    ClosePopup(con);
    EXPECT_TRUE(con.screen() == before);
  }
}

TEST_F(PopupTest, StoredTitleKeepsAtMostSixtyThreeCharacters) {
  const std::string longTitle(70, 'T');
  OpenPopup(con, 1, 1, 80, 25, longTitle, 11, 12);
  EXPECT_EQ(con.popups().windows.back().title, std::string(63, 'T'));
  // 78 cells of room, so all 63 are drawn: (80 - 63) div 2 + 1 = 9.
  ExpectTitle(9, 1, std::string(63, 'T'), 11);
  // The title ends at column 9 + 63 - 1 = 71, so the frame's line resumes here.
  EXPECT_EQ(CharAt(72, 1), 205);
}

TEST_F(PopupTest, SetPopupActiveRedrawsOnlyTheFrameAndKeepsTheWindow) {
  OpenPopup(con, 20, 5, 40, 12, " Q ", 12, 14);
  con.TextColor(colour::kGreen);
  con.ClearWindow();
  con.GotoXY(6, 3);
  const WindowState state = SaveWindowState(con);
  // The current window is the popup's interior, so this copy covers exactly the cells inside the
  // frame, which a change of frame must not touch.
  const std::vector<Cell> interior = ReadWindowCells(con);

  SetPopupActive(con, false);
  ExpectFrame(20, 5, 40, 12, kSingleFrame, 14, " Q ");
  ExpectTitle(29, 5, " Q ", 14);
  EXPECT_EQ(SaveWindowState(con), state);
  EXPECT_EQ(ReadWindowCells(con), interior);

  SetPopupActive(con, true);
  ExpectFrame(20, 5, 40, 12, kDoubleFrame, 14, " Q ");
  ExpectTitle(29, 5, " Q ", 12);
  EXPECT_EQ(SaveWindowState(con), state);
  EXPECT_EQ(ReadWindowCells(con), interior);
}

TEST_F(PopupTest, RectangleOffTheScreenIsPulledOnAndRestoredExactly) {
  const Screen before = con.screen();
  OpenPopup(con, 70, 20, 90, 30, " X ", 11, 12);
  // Refers to an entry in the popup list, so it may be used only until ClosePopup removes that
  // entry.
  const PopupWindow& top = con.popups().windows.back();
  EXPECT_EQ(top.x2, 80);
  EXPECT_EQ(top.y2, 25);
  // Only the cells on the screen are saved: columns 70 to 80 and rows 20 to 25.
  EXPECT_EQ(top.savedCells.size(), 11u * 6u);
  EXPECT_EQ(CharAt(80, 25), 188);
  ClosePopup(con);

  // Crossed corners collapse to a single cell: it is framed, saved and put back.
  OpenPopup(con, 30, 10, 20, 5, " Y ", 11, 12);
  EXPECT_EQ(con.popups().windows.back().savedCells.size(), 1u);
  ClosePopup(con);
  EXPECT_TRUE(con.screen() == before);
}

TEST_F(PopupTest, WriteAtClipsToTheWindowAndLeavesCursorAndColours) {
  struct Case {
    const char* what;
    int x, y;
    // Text starting inside is cut at the right edge: from column 7 of 10, four cells fit. Text
    // starting left of the window is dropped whole, not shown from its second character.
    int written;  // cells of "ABCDEF" that land, from screen (10 + x, 5 + y)
  };
  // Window (11,6)-(20,8): 10 wide, 3 high.
  const Case cases[] = {
      {"inside", 2, 2, 6},     {"to the edge", 5, 1, 6}, {"cut at the edge", 7, 3, 4},
      {"last cell", 10, 1, 1}, {"left of it", 0, 2, 0},  {"right of it", 11, 2, 0},
      {"above", 3, 0, 0},      {"below", 3, 4, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (bool chars : {false, true}) {
      // Set again on each pass, with a cursor and attribute unlike those of the write, so that a
      // call which moves or recolours them is noticed.
      con.SetWindow(11, 6, 20, 8);
      con.GotoXY(2, 3);
      con.SetTextAttr(0x07);
      Screen expected = con.screen();
      for (int i = 0; i < c.written; ++i) {
        expected.at(10 + c.x + i, 5 + c.y) =
            Cell{static_cast<std::uint8_t>(chars ? '*' : 'A' + i), 0x4E};
      }
      if (chars) {
        WriteCharsAt(con, c.x, c.y, 6, '*', 0x4E);
      } else {
        WriteTextAt(con, c.x, c.y, "ABCDEF", 0x4E);
      }
      EXPECT_TRUE(con.screen() == expected) << DumpText(con.screen());
      EXPECT_EQ(SaveWindowState(con), (WindowState{11, 6, 20, 8, 2, 3, 0x07}));
    }
  }
  const Screen before = con.screen();
  // A count of zero or less writes nothing, even at a valid position.
  WriteCharsAt(con, 1, 1, 0, '*', 0x4E);
  WriteCharsAt(con, 1, 1, -3, '*', 0x4E);
  EXPECT_TRUE(con.screen() == before);
}

TEST_F(PopupTest, WindowCellsRoundTripRowByRow) {
  con.SetWindow(3, 2, 5, 3);
  // The size is in bytes, two for each cell: 3 columns by 2 rows give 12.
  EXPECT_EQ(WindowCellsSize(con), 3u * 2u * 2u);
  std::vector<Cell> cells = ReadWindowCells(con);
  ASSERT_EQ(cells.size(), 6u);
  EXPECT_EQ(cells[0], con.screen().at(3, 2));
  EXPECT_EQ(cells[2], con.screen().at(5, 2));
  EXPECT_EQ(cells[3], con.screen().at(3, 3));

  const Screen before = con.screen();
  std::vector<Cell> marked(6);
  for (int i = 0; i < 6; ++i) marked[i] = Cell{static_cast<std::uint8_t>('0' + i), 0x70};
  WriteWindowCells(con, marked);
  EXPECT_EQ(ReadWindowCells(con), marked);
  // The cells just right of the first row and just left of the second show that the copy turns at
  // the window's edge and does not run on along the screen row.
  EXPECT_EQ(con.screen().at(6, 2), before.at(6, 2));
  EXPECT_EQ(con.screen().at(2, 3), before.at(2, 3));

  // A short buffer fills only the cells it has.
  WriteWindowCells(con, cells);
  WriteWindowCells(con, std::vector<Cell>(2, Cell{'#', 0x07}));
  // Two cells fill (3,2) and (4,2); the third column keeps what the full write before it restored.
  EXPECT_EQ(con.screen().at(4, 2), (Cell{'#', 0x07}));
  EXPECT_EQ(con.screen().at(5, 2), before.at(5, 2));
}

// A 2 by 2 window has room for the four corners only. An interior would have its left edge at 11
// and its right at 10, so the window stays as it was, and the title has no cell to go in.
TEST_F(PopupTest, FrameTooSmallForAnInteriorKeepsTheWindow) {
  con.SetWindow(10, 10, 11, 11);
  FrameWindow(con, "TITLE", kDoubleFrame, 11, 12);
  EXPECT_EQ(SaveWindowState(con).x1, 10);
  EXPECT_EQ(SaveWindowState(con).x2, 11);
  EXPECT_EQ(CharAt(10, 10), 201);
  EXPECT_EQ(CharAt(11, 10), 187);
  EXPECT_EQ(CharAt(10, 11), 200);
  EXPECT_EQ(CharAt(11, 11), 188);
}

}  // namespace
}  // namespace miru
