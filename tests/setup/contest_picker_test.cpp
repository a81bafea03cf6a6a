/*
 * Checks the popup that lists files matching a mask, and the helpers for file names and number
 * texts. The picker tests write files into a temporary directory, queue keys on a headless front
 * end, call the picker through the fixture, and then read the console's cells. Names run five to a
 * row in sorted order, with the free disk space below them. Keys must be queued before the call,
 * because the picker waits inside it when a page fills up.
 */
#include "setup/contest_picker.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "display/console/console.h"
#include "display/machine/fake_machine.h"
#include "display/terminal/headless_front_end.h"
#include "support/temp_dir.h"

namespace miru {
namespace {

// The start-up's call: the popup from (5, 3) to column 73, light cyan title, light green frame.
struct ContestPickerTest : ::testing::Test {
  // Each member is built from those above it, so the declaration order must stay: the machine
  // takes the directory, the front end the machine, the console both.
  testing::TempDir dir;
  FakeMachine machine{dir.path()};
  HeadlessFrontEnd fe{machine};
  Console con{fe, machine};

  // Shown as 123456 kB: a kilobyte is 1000 bytes here and the remainder is dropped. With 1024 it
  // would read 120563.
  ContestPickerTest() { machine.set_free_disk_bytes(123456789); }

  // Returns the row just below the popup. Seven files need two name rows and one for the free
  // space, so the interior is rows 4 to 6, the lower border is row 7 and the result is 8.
  int Pick() { return PickContestFile(con, 5, 3, 73, 19, "*.PAR", 11, 10); }
  void Contests(int count) {
    char name[16];
    for (int i = 0; i < count; ++i) {
      // Two digits with a leading zero keep name order the same as number order, so N09 comes
      // before N10; this holds up to 100 files.
      std::snprintf(name, sizeof name, "N%02d.PAR", i);
      dir.Write(name, "");
    }
  }
  std::string Row(const Screen& screen, int row, int from, int to) {
    return ScreenText(screen, row, from, to);
  }
  std::string Row(int row, int from = 1, int to = 80) {
    return ScreenText(con.screen(), row, from, to);
  }
};

TEST_F(ContestPickerTest, SevenContestsFillTwoRows) {
  for (const char* name : {"ALFA", "BRAVO", "CT-99", "DELTA", "ECHO", "FOX", "GOLF"}) {
    dir.Write(std::string(name) + ".PAR", "");
  }
  dir.Write("ALFA.LOG", "");

  EXPECT_EQ(Pick(), 8);
  // Names at interior columns 3, 17, 31, 45, 59 (screen columns 8, 22, 36, 50, 64).
  EXPECT_EQ(Row(4, 6, 72), "  ALFA          BRAVO         CT-99         DELTA         ECHO     ");
  EXPECT_EQ(Row(5, 6, 72), "  FOX           GOLF" + std::string(47, ' '));
  EXPECT_EQ(Row(6, 6, 72), "   123456 kB free" + std::string(50, ' '));
  EXPECT_EQ(con.screen().at(8, 4).attr, 14);
  EXPECT_EQ(con.screen().at(7, 6).attr, 12);  // the frame attribute + 2

  EXPECT_EQ(Row(3, 5, 5), "╔");
  EXPECT_EQ(Row(3, 27, 50), " ARCHIVED CONTEST FILES ");
  EXPECT_EQ(con.screen().at(27, 3).attr, 11);
  EXPECT_EQ(Row(7, 5, 6), "╚═");
  EXPECT_EQ(Row(7, 73, 73), "╝");
  EXPECT_EQ(Row(8, 1, 80), std::string(80, ' '));

  // Still open, its interior the current window, for the name prompt.
  EXPECT_EQ(con.popups().size(), 1u);
  EXPECT_EQ(con.windowX1(), 6);
  EXPECT_EQ(con.windowY1(), 4);
  EXPECT_EQ(con.windowX2(), 72);
  EXPECT_EQ(con.windowY2(), 6);
}

TEST_F(ContestPickerTest, NoContestLeavesOnlyTheFreeSpace) {
  machine.set_free_disk_bytes(999);  // less than a kilobyte
  EXPECT_EQ(Pick(), 6);
  EXPECT_EQ(Row(3, 5, 5), "╔");
  EXPECT_EQ(Row(4, 6, 23), "        0 kB free ");
  EXPECT_EQ(Row(5, 5, 5), "╚");
}

TEST_F(ContestPickerTest, DirectoriesCountAndAreListedHiddenNamesOnlyCount) {
  dir.Write("A.PAR", "");
  std::filesystem::create_directory(dir / "DIR.PAR");
  dir.Write(".X.PAR", "");
  dir.Write("BVERYLONGNAMEINDEED.PAR", "");
  dir.Write("E.PAR", "");
  dir.Write("F.PAR", "");  // six matches: two rows, of which the listing fills only one

  EXPECT_EQ(Pick(), 8);
  // A name longer than a DOS name stops short of the next column.
  std::string names(65, ' ');
  auto put = [&](int column, std::string_view text) {
    names.replace(column - 8, text.size(), text);
  };
  put(8, "A");
  // Cut to 13 characters: columns are 14 apart, which leaves one blank before DIR.
  put(22, "BVERYLONGNAME");
  put(36, "DIR");
  put(50, "E");
  put(64, "F");
  EXPECT_EQ(Row(4, 8, 72), names);
  EXPECT_EQ(Row(5, 6, 72), std::string(67, ' '));
  EXPECT_EQ(Row(6, 7, 22), "  123456 kB free");
}

TEST_F(ContestPickerTest, AFullPageWaitsForAKeyThenTheFreeSpaceStandsAlone) {
  Contests(60);
  fe.Extended(key::kDown);
  EXPECT_EQ(Pick(), 17);  // eleven name rows: the popup spans rows 3 to 16

  // What the operator saw while the picker waited: twelve rows of five names.
  const Screen& page = fe.shown();
  // Read from the front end's last shown screen, since the console's own was cleared once the key
  // arrived.
  EXPECT_EQ(Row(page, 4, 8, 10), "N00");
  EXPECT_EQ(Row(page, 4, 64, 66), "N04");
  EXPECT_EQ(Row(page, 15, 8, 10), "N55");
  EXPECT_EQ(Row(page, 15, 64, 66), "N59");

  EXPECT_EQ(fe.pending(), 0u);
  EXPECT_FALSE(con.KeyPressed());  // the extended key was taken whole
  for (int row = 4; row <= 14; ++row) EXPECT_EQ(Row(row, 6, 72), std::string(67, ' ')) << row;
  EXPECT_EQ(Row(15, 6, 72), "   123456 kB free" + std::string(50, ' '));
  EXPECT_EQ(Row(16, 5, 5), "╚");
}

TEST_F(ContestPickerTest, WithoutAKeyTheFullPageStays) {
  Contests(60);
  // The picker asks for a key, finds the script empty and throws before it clears the page.
  EXPECT_THROW(Pick(), ScriptEnded);
  EXPECT_EQ(Row(15, 64, 66), "N59");
}

TEST_F(ContestPickerTest, TheFreeSpaceCoversTheStartOfAFilledTwelfthRow) {
  Contests(57);
  EXPECT_EQ(Pick(), 17);
  // The 17 characters of free space run over columns 6 to 22. They hide N55 and the N of N56,
  // whose digits stay at columns 23 and 24.
  EXPECT_EQ(Row(15, 6, 26), "   123456 kB free56  ");
  EXPECT_EQ(Row(14, 64, 66), "N54");
}

TEST_F(ContestPickerTest, ASecondPageStartsAtTheTop) {
  Contests(62);
  fe.Key('x');
  EXPECT_EQ(Pick(), 17);
  EXPECT_EQ(Row(4, 8, 30), "N60           N61      ");
  EXPECT_EQ(Row(5, 6, 72), std::string(67, ' '));
}

TEST(FileNameRule, TheRefusedCharactersAndNoOthers) {
  const std::string refused = " ()*+,./:;<=>?[\\]";
  // Puts each byte from 1 to 255 between two letters, so control characters and bytes above 127
  // are shown to be accepted too.
  for (int c = 1; c < 256; ++c) {
    const std::string name = std::string("A") + static_cast<char>(c) + "B";
    EXPECT_EQ(IsValidFileName(name), refused.find(static_cast<char>(c)) == std::string::npos)
        << "character " << c;
  }
}

TEST(FileNameRule, Names) {
  struct Case {
    const char* name;
    bool valid;
  };
  // A dot as the twelfth character is refused but as the thirteenth it passes: the rule looks at
  // the first twelve.
  for (const Case& c :
       {Case{"TEST", true}, Case{"test", true}, Case{"CT-99", true}, Case{"A_B", true},
        Case{"\x81X", true}, Case{"", false}, Case{"MY TEST", false}, Case{"TEST.PAR", false},
        Case{"C:TEST", false}, Case{".", false}, Case{"ABCDEFGHIJKL.", true},
        Case{"ABCDEFGHIJK.", false}}) {
    EXPECT_EQ(IsValidFileName(c.name), c.valid) << '"' << c.name << '"';
  }
}

TEST(FileNameRule, CommandLineNames) {
  struct Case {
    const char* arg;
    std::optional<std::string> name;
  };
  const Case cases[] = {
      {"test1", "TEST1"},
      {"abcdefghijk", "ABCDEFGH"},
      {"ct-99", "CT-99"},
      {"\x81xy", "\x81XY"},
      {"../x", std::nullopt},
      {"/tmp/y", std::nullopt},
      {"a\\b", std::nullopt},
      {"a/b", std::nullopt},
      {"", std::nullopt},
      {"my test", std::nullopt},
      {"test.par", std::nullopt},
      {"c:x", std::nullopt},
      // Only the eight characters kept are held to the rule: they are the whole name.
      {"abcdefgh/../x", "ABCDEFGH"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(BaseNameFromArgument(c.arg), c.name) << '"' << c.arg << '"';
  }
}

TEST(RealToText, Formats) {
  struct Case {
    double value;
    int width;
    int decimals;
    const char* text;
  };
  // Width is a minimum and halves round away from zero. Where decimals reach the width, as in 12
  // and 12, the text turns to exponent form, and 1234.5 in width 3 still takes 8 characters.
  const Case cases[] = {
      {123456, 8, 0, "  123456"},
      {0, 8, 0, "       0"},
      {2.5, 8, 0, "       3"},
      {-2.5, 8, 0, "      -3"},
      {-0.4, 4, 0, "   0"},
      {0.49, 1, 0, "0"},
      {123456789012.0, 8, 0, "123456789012"},  // wider than the field: not cut
      {1234.5678, 10, 2, "   1234.57"},
      {-1.5, 6, 3, "-1.500"},
      {1234.5, 12, 12, " 1.23450E+03"},
      {-1234.5, 12, 20, "-1.23450E+03"},
      {1234.5, 3, 3, " 1.2E+03"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(RealToText(c.value, c.width, c.decimals), c.text)
        << c.value << " " << c.width << " " << c.decimals;
  }
}

}  // namespace
}  // namespace miru
