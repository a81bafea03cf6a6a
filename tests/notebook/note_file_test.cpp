// The NOT file: its byte layout, loading damaged files, and Ctrl-N's safe rewrite.

#include "notebook/note_file.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "display/machine/runtime_error.h"
#include "display/terminal/headless_front_end.h"
#include "logging/session_fixture.h"
#include "notebook/note_fixture.h"
#include "notebook/notebook.h"

namespace miru {
namespace {

using testing::NoteBytesOf;
using testing::NumberedNotes;

// Exercises the notebook's file code both in memory and on disk. The layout tests pass strings
// built by the fixture through LoadNotebookBytes and compare what NotebookFileBytes gives back.
// The damaged-file table writes each case to a temporary folder, loads it and checks the last
// entry and the record after it. The save tests run SaveNotebook within a session and then look at
// the folder, the message on the screen and the cursor. Throughout, records count from 1 and
// noteEnd is the index of the open line, one past the last entry.
std::string AsString(const std::vector<std::uint8_t>& bytes) {
  return std::string(bytes.begin(), bytes.end());
}

// In the first record the call fills offsets 1 to 6 and the remarks 16 to 26, so the x bytes lie
// at 7 to 14 and 27 to 34. The second record has two zero lengths and is otherwise all y. An
// encoder that cleared unused bytes would fail here.
TEST(NoteFile, ARecordReadIsWrittenBackByteForByteWithTheBytesAfterItsTexts) {
  // Filler after the texts stands for characters left behind by shortened texts.
  const std::string file = NoteBytesOf("CT1ABC", "SKED 14.250", 'x') + NoteBytesOf("", "", 'y');
  Notebook notebook;
  LoadNotebookBytes(notebook,
                    std::span(reinterpret_cast<const std::uint8_t*>(file.data()), file.size()));
  // 70 bytes make two records, so the open line is record 3.
  ASSERT_EQ(notebook.noteEnd, 3);
  EXPECT_EQ(notebook.at(1).call, "CT1ABC");
  EXPECT_EQ(notebook.at(1).remarks, "SKED 14.250");
  EXPECT_TRUE(notebook.at(2).call.empty());
  EXPECT_EQ(AsString(NotebookFileBytes(notebook)), file);
}

TEST(NoteFile, OnlyTheContentIsWrittenNotTheOpenLine) {
  Notebook notebook;
  notebook.at(1).call = "EA1XX";
  notebook.at(1).remarks = "QRV 40M";
  notebook.at(2).call = "TYPED";  // on the open line, not yet an entry
  notebook.noteEnd = 2;
  EXPECT_EQ(AsString(NotebookFileBytes(notebook)), NoteBytesOf("EA1XX", "QRV 40M"));
  // With noteEnd at 1 there is no entry, although record 1 still holds its text.
  notebook.noteEnd = 1;
  EXPECT_TRUE(NotebookFileBytes(notebook).empty());
}

struct DamagedFile {
  const char* name;
  // A function, so that a long file is built when its case runs and not when the table is set up.
  std::function<std::string()> bytes;
  int entries;
  const char* lastCall;       // of the last entry read
  const char* lastRemarks;    // of the last entry read
  std::uintmax_t holeTo = 0;  // when not 0, the file grown to this size without data
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// DamagedFile.
void PrintTo(const DamagedFile& c, std::ostream* os) { *os << c.name; }

class DamagedNotFile : public ::testing::TestWithParam<DamagedFile> {};

TEST_P(DamagedNotFile, LoadsItsWholeRecordsUpTo300) {
  const DamagedFile& c = GetParam();
  testing::TempDir dir;
  dir.Write("TEST.NOT", c.bytes());
  // holeTo is the final size, not an amount added; the grown part reads as zeros.
  if (c.holeTo != 0) std::filesystem::resize_file(dir / "TEST.NOT", c.holeTo);
  Notebook notebook;
  LoadNotebook(notebook, dir / "TEST.NOT");
  EXPECT_EQ(notebook.entries(), c.entries);
  EXPECT_EQ(notebook.noteEnd, c.entries + 1);
  // Records start at 1, so a case without entries has no last record to look at.
  if (c.entries > 0) {
    EXPECT_EQ(notebook.at(c.entries).call, c.lastCall);
    EXPECT_EQ(notebook.at(c.entries).remarks, c.lastRemarks);
  }
  // After 300 entries there is no record 301 to read. Below that, the next record must be empty:
  // the 20 stray Z bytes of a partial record may not show up in it.
  if (c.entries < kNotebookSize) {
    EXPECT_TRUE(notebook.at(c.entries + 1).call.empty());
    EXPECT_TRUE(notebook.at(c.entries + 1).remarks.empty());
  }
}

// One whole record in which both length bytes are 255 too.
const std::string kAllFF(35, '\xFF');

INSTANTIATE_TEST_SUITE_P(
    NoteFile, DamagedNotFile,
    ::testing::Values(
        DamagedFile{"Empty", [] { return std::string(); }, 0, "", ""},
        DamagedFile{"ShortOfOneRecord", [] { return std::string(34, 'A'); }, 0, "", ""},
        DamagedFile{"TwoRecordsAndAPart", [] { return NumberedNotes(2) + std::string(20, 'Z'); }, 2,
                    "N2", "R2"},
        // Length bytes of 200 and 255 read as the fields' maxima, 14 and 19.
        DamagedFile{"LengthBytesAboveTheMaxima",
                    [] {
                      // These texts fill both fields exactly: 1 + 14 = 15 and 16 + 19 = 35.
                      // Clamping the lengths therefore gives back the full texts.
                      std::string r = NoteBytesOf("ABCDEFGHIJKLMN", "0123456789ABCDEFGHI");
                      r[0] = static_cast<char>(200);
                      r[15] = static_cast<char>(255);
                      return r;
                    },
                    1, "ABCDEFGHIJKLMN", "0123456789ABCDEFGHI"},
        DamagedFile{"EveryByte255", [] { return kAllFF + kAllFF; }, 2,
                    "\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF",
                    "\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF"},
        DamagedFile{"Exactly300", [] { return NumberedNotes(300); }, 300, "N300", "R300"},
        DamagedFile{"MoreThan300AndAPart", [] { return NumberedNotes(320) + std::string(7, 'Q'); },
                    300, "N300", "R300"},
        // Only the 300 records are read, never the rest into memory.
        DamagedFile{"ATerabyteSparse", [] { return NumberedNotes(300); }, 300, "N300", "R300",
                    std::uintmax_t{1} << 40}),
    [](const auto& info) { return std::string(info.param.name); });

// A folder bearing the file's name exists but cannot be read as a file, which tells a read error
// apart from an empty notebook.
TEST(NoteFile, AFileThatCannotBeReadIsARuntimeError) {
  testing::TempDir dir;
  std::filesystem::create_directory(dir / "TEST.NOT");
  Notebook notebook;
  try {
    LoadNotebook(notebook, dir / "TEST.NOT");
    FAIL() << "a folder read as the NOT file";
  } catch (const RuntimeError& error) {
    EXPECT_EQ(error.address(), "LoadNotebook TEST.NOT");
    EXPECT_EQ(error.code(), dos::kAccessDenied);
  }
  EXPECT_EQ(notebook.noteEnd, 1);
}

class SaveNotebookTest : public testing::SessionTest {
 protected:
  SaveNotebookTest() { s.baseName = "TEST"; }
  Notebook notebook;
};

TEST_F(SaveNotebookTest, ReplacesTheFileWithTheContentAndConfirms) {
  // The old file is 175 bytes and the new one 35, so old records left at the end would show.
  dir.Write("TEST.NOT", NumberedNotes(5));
  notebook.at(1).call = "CT1ABC";
  notebook.at(1).remarks = "SKED";
  notebook.noteEnd = 2;
  con.GotoXY(20, 3);

  SaveNotebook(s, notebook);

  EXPECT_EQ(dir.Read("TEST.NOT"), NoteBytesOf("CT1ABC", "SKED"));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1)
      << "a temporary file was left behind";
  // ScreenText takes the row first, then the first and last column, while at() takes the column
  // first. Columns 14 to 44 are the 31 cells of the message.
  EXPECT_EQ(ScreenText(con.screen(), 19, 14, 44), "  NOTE-BOOK SAVED -> TEST.NOT  ");
  EXPECT_EQ(con.screen().at(14, 19).attr, MakeAttr(colour::kWhite, colour::kMagenta));
  EXPECT_EQ(con.screen().at(45, 19).attr, 0x07) << "the message is one cell longer than its text";
  // Back in the log window, where the cursor stood.
  EXPECT_EQ(con.windowX1(), kLogWindowX1);
  EXPECT_EQ(con.windowY1(), kLogWindowY1);
  EXPECT_EQ(con.WhereX(), 20);
  EXPECT_EQ(con.WhereY(), 3);
}

TEST_F(SaveNotebookTest, AnEmptyNotebookWritesAnEmptyFile) {
  SaveNotebook(s, notebook);
  ASSERT_TRUE(dir.Exists("TEST.NOT"));
  EXPECT_EQ(std::filesystem::file_size(dir / "TEST.NOT"), 0u);
  EXPECT_EQ(ScreenText(con.screen(), 19, 15, 34), " NOTE-BOOK SAVED -> ");
}

TEST_F(SaveNotebookTest, AFailedWriteIsARuntimeErrorAndLeavesWhatWasThere) {
  std::filesystem::create_directory(dir / "TEST.NOT");
  // One blank record counts as content, so there is something to write.
  notebook.noteEnd = 2;
  try {
    SaveNotebook(s, notebook);
    FAIL() << "the notebook was saved over a folder";
  } catch (const RuntimeError& error) {
    EXPECT_EQ(error.address(), "SaveNotebook TEST.NOT");
  }
  EXPECT_TRUE(std::filesystem::is_directory(dir / "TEST.NOT"));
  // The folder itself is the one item left; a temporary file from the failed save would make it
  // two.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

}  // namespace
}  // namespace miru
