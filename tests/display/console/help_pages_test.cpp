// The help popup: its two pages, the keys that scroll it, its colours, and the screen after it.

#include "display/console/help_pages.h"

#include <gtest/gtest.h>

#include <string>

#include "display/console/console.h"
#include "display/machine/fake_machine.h"
#include "display/terminal/cp437.h"
#include "display/terminal/headless_front_end.h"
#include "support/temp_dir.h"

namespace miru {
namespace {

class HelpTest : public ::testing::Test {
 protected:
  // Sets up the state of an opener with its own window, colours and text, which the help has to
  // cover and then put back. The console is declared further down but is already built when this
  // body runs.
  HelpTest() {
    con.SetWindow(2, 7, 60, 17);
    con.TextBackground(colour::kGreen);
    con.TextColor(colour::kWhite);
    con.ClearWindow();
    con.Write("CT1ABC");
  }
  // The help line shown on screen row 2 (the interior's first row), from column 7.
  std::string FirstShown() const { return ScreenText(con.screen(), 2, 7, 76); }
  // Builds the expected 70 cells of help line n, counted from 1. The padding is computed from the
  // raw line, where one byte is one cell; the converted text would be too long a measure, since an
  // arrow takes three bytes in UTF-8.
  static std::string Line(int n) {
    std::string text;
    for (char c : HelpLines[static_cast<std::size_t>(n - 1)]) {
      text += Cp437ToUtf8(static_cast<std::uint8_t>(c));
    }
    return text + std::string(70 - HelpLines[static_cast<std::size_t>(n - 1)].size(), ' ');
  }
  // After the keys, the line shown first, checked while the help waits for the next key.
  void ExpectFirstAfter(std::initializer_list<std::uint8_t> scans, int line) {
    // Only queues the keys and the check; nothing runs until ShowHelp reads the script. The keys
    // of successive calls therefore add up, and each check starts from where the previous one left
    // the page.
    for (std::uint8_t scan : scans) fe.Extended(scan);
    fe.Then([this, line] { EXPECT_EQ(FirstShown(), Line(line)); });
  }

  testing::TempDir dir;
  FakeMachine machine{dir.path()};
  HeadlessFrontEnd fe{machine};
  Console con{fe, machine};
};

TEST_F(HelpTest, KeysScrollALineOrAPageWithin14Lines) {
  // With 37 lines and 23 rows the first line shown can be 1 to 15, as 37 - 23 + 1 = 15. Moves
  // beyond either end stop there.
  fe.Then([this] { EXPECT_EQ(FirstShown(), Line(1)); });
  ExpectFirstAfter({key::kUp}, 1);
  ExpectFirstAfter({key::kDown}, 2);
  ExpectFirstAfter(
      {key::kDown, key::kDown, key::kDown, key::kDown, key::kDown, key::kDown, key::kDown,
       key::kDown, key::kDown, key::kDown, key::kDown, key::kDown, key::kDown},
      15);
  ExpectFirstAfter({key::kDown}, 15);
  ExpectFirstAfter({key::kPgUp}, 1);
  ExpectFirstAfter({key::kDown, key::kDown, key::kPgDn}, 15);
  ExpectFirstAfter({key::kUp, key::kPgDn}, 15);
  fe.Key('x').Then([this] { EXPECT_EQ(FirstShown(), Line(15)); });
  fe.Key(key::kEsc);
  ShowHelp(con);
  // An empty script proves that every queued check was run and that Esc was the key that ended the
  // help.
  EXPECT_EQ(fe.pending(), 0u);
}

TEST_F(HelpTest, PagesShowTheirLinesInTheirColoursWithArrows) {
  fe.Then([this] {
    // The corner of the double frame is one cell but three bytes of UTF-8, hence the substr of 3.
    EXPECT_EQ(ScreenText(con.screen(), 1, 1, 80).substr(0, 3), "\u2554");
    EXPECT_NE(ScreenText(con.screen(), 1, 1, 80).find(" H E L P "), std::string::npos);
    EXPECT_EQ(ScreenText(con.screen(), 3, 7, 76),
              "  C O M M A N D S               PAGE 1          ESC,PgUp,PgDn,\u2191,\u2193     ");
    for (int i = 1; i <= 23; ++i) {
      // On the first page line i stands on screen row i + 1, because row 1 is the frame.
      const bool heading = i == 2 || i == 3 || i == 17 || i == 18;
      const int colour = heading ? colour::kLightCyan : colour::kYellow;
      EXPECT_EQ(con.screen().at(7, i + 1).attr, MakeAttr(colour, colour::kBlue)) << "line " << i;
      EXPECT_EQ(ScreenText(con.screen(), i + 1, 2, 6), "     ");
    }
  });
  fe.Extended(key::kPgDn).Then([this] {
    // Lines 15 to 37: 17 and 18 are the headings, 36 and 37 empty.
    EXPECT_EQ(con.screen().at(7, 4).attr, MakeAttr(colour::kLightCyan, colour::kBlue));
    // After PgDn the top line is 15 on row 2, so line n is on row n - 13: 17 and 18 on rows 4 and
    // 5, 32 on row 19, and the empty 36 on row 23.
    EXPECT_EQ(con.screen().at(7, 5).attr, MakeAttr(colour::kLightCyan, colour::kBlue));
    EXPECT_EQ(ScreenText(con.screen(), 19, 7, 76), Line(32));
    EXPECT_NE(Line(32).find("(use \u2191,\u2193,ESC)"), std::string::npos);
    EXPECT_EQ(ScreenText(con.screen(), 23, 7, 76), std::string(70, ' '));
  });
  fe.Key(key::kEsc);
  ShowHelp(con);
  for (std::string_view line : HelpLines) EXPECT_LE(line.size(), 70u) << line;
}

// The text colour is the opener's; the background is left blue for the caller to set.
TEST_F(HelpTest, EscPutsTheScreenWindowAndCursorShapeBack) {
  con.SetCursorShape(0, 31);
  // A copy taken by value, so the help cannot alter what the screen is compared with afterwards.
  const Screen before = con.screen();
  const int x = con.WhereX(), y = con.WhereY();
  // A start line of 32 or more sets the bit that switches the cursor off on PC text hardware. The
  // unusual shape 0 to 31 set above shows that the opener's own shape returns, not a default one.
  fe.Then([this] { EXPECT_GE(con.cursorStart(), 32) << "no cursor while the help is shown"; });
  fe.Key(key::kEsc);
  ShowHelp(con);
  EXPECT_EQ(con.screen(), before);
  EXPECT_TRUE(con.popups().empty());
  EXPECT_EQ(con.windowX1(), 2);
  EXPECT_EQ(con.windowY2(), 17);
  EXPECT_EQ(con.WhereX(), x);
  EXPECT_EQ(con.WhereY(), y);
  EXPECT_EQ(con.cursorStart(), 0);
  EXPECT_EQ(con.cursorEnd(), 31);
}

}  // namespace
}  // namespace miru
