/*
 * Edits strings in one field of a Console, with keys taken from a scripted front end, and checks
 * the text, the screen cells, the cursor and the exit code. Keys are queued first; the edit then
 * consumes them until an exit key makes it return. Where a test wants to look at the field in
 * mid-edit, it queues a short pause instead of an exit key, and the edit leaves by ScriptEnded
 * with the screen as it stood. One console serves all edits of a test, so cells left by one edit
 * are still there for the next.
 */
#include "display/console/input_field.h"

#include <gtest/gtest.h>

#include <string>

#include "display/console/console.h"
#include "display/machine/fake_machine.h"
#include "display/terminal/headless_front_end.h"
#include "support/temp_dir.h"

namespace miru {
namespace {

// A form field at column 26, row 5 of the whole screen, as the station form places them.
constexpr int kColumn = 26;
constexpr int kRow = 5;

struct InputFieldTest : ::testing::Test {
  testing::TempDir dir;
  FakeMachine machine{dir.path()};
  HeadlessFrontEnd fe{machine};
  Console con{fe, machine};
  // Starts false and is passed by reference to every edit of a test, so later edits in the same
  // test work on the same flag.
  bool changed = false;

  // The string is edited in place, so after a ScriptEnded it holds the changes made up to that
  // point.
  std::uint8_t Edit(std::string& text, int width) {
    return InputTextField(con, kColumn, kRow, width, text, changed);
  }
  std::string Cells(int from, int to) { return ScreenText(con.screen(), kRow, from, to); }
};

TEST_F(InputFieldTest, TypedLettersAreStoredAsCapitals) {
  std::string text;
  fe.Type("ct1/ab 9").Key(key::kEnter);
  EXPECT_EQ(Edit(text, 14), field_exit::kEnter);
  EXPECT_EQ(text, "CT1/AB 9");
  EXPECT_TRUE(changed);
  EXPECT_EQ(Cells(kColumn, kColumn + 13), "CT1/AB 9      ");
  // Eight characters were typed, so the cursor stands on the ninth cell of the field, column 34.
  EXPECT_EQ(con.WhereX(), kColumn + 8);
  EXPECT_EQ(con.WhereY(), kRow);
}

TEST_F(InputFieldTest, CharactersOutsideTheFieldSetAreIgnoredAndChangeNothing) {
  std::string text = "AB";
  // Covers punctuation, a code above ASCII, control keys and extended keys that have no meaning in
  // the field. None of them may end the edit, alter the text or set the flag.
  fe.Type("-.,*").Key(130).Key(key::kCtrlEnter).Key(key::kCtrlN).Extended(key::kHome);
  fe.Extended(key::kInsert).Key(key::kEnter);
  EXPECT_EQ(Edit(text, 5), field_exit::kEnter);
  EXPECT_EQ(text, "AB");
  EXPECT_FALSE(changed);
  EXPECT_EQ(Cells(kColumn, kColumn + 4), "AB   ");
}

TEST_F(InputFieldTest, TheCursorStartsOnTheFirstCellAndTypingOverwrites) {
  con.GotoXY(kColumn, kRow);
  con.Write("XXXXXXX");  // what stood there before shows where the field writes
  std::string text = "1200";
  fe.Pause(std::chrono::milliseconds(1));
  EXPECT_THROW(Edit(text, 5), ScriptEnded);
  // The front end's cursor is the one last presented, so this checks what a user would see while
  // the field waits for a key.
  EXPECT_EQ(fe.cursor().column, kColumn);
  EXPECT_EQ(fe.cursor().row, kRow);
  // A text is written without blanks after it; an empty one blanks the whole width.
  EXPECT_EQ(Cells(kColumn, kColumn + 6), "1200XXX");

  fe.Type("13").Key(key::kEnter);
  // The new edit starts on the first cell again: 1 replaces 1 and 3 replaces 2, so "1200" becomes
  // "1300".
  EXPECT_EQ(Edit(text, 5), field_exit::kEnter);
  EXPECT_EQ(text, "1300");
  EXPECT_TRUE(changed);

  std::string empty;
  fe.Key(key::kEnter);
  Edit(empty, 5);
  EXPECT_EQ(Cells(kColumn, kColumn + 6), "     XX");
}

TEST_F(InputFieldTest, AFullFieldTakesNoCharacterUntilOneIsDeleted) {
  std::string text = "LX";
  // The cursor is on the first cell, but a text as long as the width blocks even overwriting.
  // Shorter texts, as in the test above, can be overwritten.
  fe.Type("a").Key(key::kEnter);
  Edit(text, 2);
  EXPECT_EQ(text, "LX");
  EXPECT_FALSE(changed);

  // Backspace leaves "L" with the cursor behind it, so the A is appended.
  fe.Key(key::kBackspace).Type("a").Key(key::kEnter);
  Edit(text, 2);
  EXPECT_EQ(text, "LA");
  EXPECT_TRUE(changed);
}

TEST_F(InputFieldTest, BackspaceRemovesTheLastCharacterWhereverTheCursorIs) {
  std::string text = "CT1ABC";
  fe.Key(key::kBackspace).Pause(std::chrono::milliseconds(1));
  EXPECT_THROW(Edit(text, 14), ScriptEnded);
  EXPECT_EQ(text, "CT1AB");
  EXPECT_EQ(Cells(kColumn, kColumn + 6), "CT1AB  ");
  EXPECT_EQ(fe.cursor().column, kColumn + 5);
  // The text has already lost its last character here, but the edit was broken off before an exit
  // key and the flag is still false.
  EXPECT_FALSE(changed);

  // The position follows the text, so the next character is appended.
  std::string again = "CT1ABC";
  fe.Key(key::kBackspace).Type("X").Key(key::kEnter);
  Edit(again, 14);
  EXPECT_EQ(again, "CT1ABX");
}

TEST_F(InputFieldTest, BackspaceOnAnEmptyFieldIsHarmless) {
  std::string text;
  fe.Key(key::kBackspace).Key(key::kBackspace).Type("a").Key(key::kEnter);
  Edit(text, 3);
  EXPECT_EQ(text, "A");
}

TEST_F(InputFieldTest, DelRemovesTheCharacterUnderTheCursorAndTheCursorStays) {
  std::string text = "ABCD";
  // Right moves onto the B; Del removes it and C and D close up, so the cursor now stands on the
  // C.
  fe.Extended(key::kRight).Extended(key::kDel).Pause(std::chrono::milliseconds(1));
  EXPECT_THROW(Edit(text, 6), ScriptEnded);
  EXPECT_EQ(text, "ACD");
  EXPECT_EQ(Cells(kColumn, kColumn + 5), "ACD   ");
  EXPECT_EQ(fe.cursor().column, kColumn + 1);

  // Del past the end of the text deletes nothing.
  std::string shortText = "AB";
  // Two steps right put the position at 2, equal to the length of "AB", where there is no
  // character to delete.
  fe.Extended(key::kRight).Extended(key::kRight).Extended(key::kDel).Key(key::kEnter);
  Edit(shortText, 6);
  EXPECT_EQ(shortText, "AB");
}

TEST_F(InputFieldTest, LeftAndRightStayWithinTheWidth) {
  std::string text = "AB";
  // Left at the first cell stays; Right stops on the last cell of the field (width 4).
  fe.Extended(key::kLeft);
  // More steps than the field has cells: from the first cell, three reach the last one at column
  // 29 and the rest have no effect.
  for (int i = 0; i < 6; ++i) fe.Extended(key::kRight);
  fe.Pause(std::chrono::milliseconds(1));
  EXPECT_THROW(Edit(text, 4), ScriptEnded);
  EXPECT_EQ(fe.cursor().column, kColumn + 3);

  // A character typed beyond the text joins its end: no gap ever enters the text.
  std::string again = "AB";
  // The cursor is on the fourth cell while the text has two characters; the C still becomes the
  // third.
  for (int i = 0; i < 3; ++i) fe.Extended(key::kRight);
  fe.Type("c").Key(key::kEnter);
  Edit(again, 4);
  EXPECT_EQ(again, "ABC");
  EXPECT_EQ(Cells(kColumn, kColumn + 3), "ABC ");

  std::string third = "AB";
  fe.Extended(key::kRight).Extended(key::kLeft).Type("z").Key(key::kEnter);
  Edit(third, 4);
  EXPECT_EQ(third, "ZB");
}

TEST_F(InputFieldTest, ExitKeys) {
  struct Case {
    const char* name;
    bool extended;
    std::uint8_t code;
    std::uint8_t exit;
  };
  const Case cases[] = {
      {"Enter", false, key::kEnter, field_exit::kEnter},
      {"Tab", false, key::kTab, field_exit::kTab},
      {"Esc", false, key::kEsc, field_exit::kEsc},
      {"Up", true, key::kUp, field_exit::kUp},
      {"Down", true, key::kDown, field_exit::kDown},
      {"extended 10", true, 10, field_exit::kEsc},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string text = "CT1";
    // The same number means different things as a plain key and as the scan code of an extended
    // one, so each case says which it is.
    if (c.extended) {
      fe.Extended(c.code);
    } else {
      fe.Key(c.code);
    }
    EXPECT_EQ(Edit(text, 14), c.exit);
    EXPECT_EQ(text, "CT1");
    // The exit key was taken from the script and must not be left for the next field to read.
    EXPECT_EQ(fe.pending(), 0u);
  }
}

TEST_F(InputFieldTest, ALongerTextIsCutToThirtyFiveCharacters) {
  std::string text(40, 'A');
  // Enter is the only key, so the cut comes from the field taking the text in, not from any
  // editing.
  fe.Key(key::kEnter);
  Edit(text, 35);
  EXPECT_EQ(text, std::string(35, 'A'));
}

TEST_F(InputFieldTest, WritesInTheCurrentColours) {
  con.TextColor(colour::kLightGrey);
  con.TextBackground(colour::kBlack);
  std::string text;
  fe.Type("x").Key(key::kEnter);
  Edit(text, 3);
  for (int col = kColumn; col < kColumn + 3; ++col) {
    // Black 0 and light grey 7 make 0x07. The two cells after the X must have it too, since the
    // field blanks its whole width in the current colours.
    EXPECT_EQ(con.screen().at(col, kRow).attr, 0x07) << col;
  }
}

}  // namespace
}  // namespace miru
