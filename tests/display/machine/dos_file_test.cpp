#include "display/machine/dos_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <set>

#include "display/machine/runtime_error.h"
#include "support/file_size_limit.h"
#include "support/temp_dir.h"

namespace miru {
namespace {

using testing::FileSizeLimit;

std::vector<std::uint8_t> Bytes(std::string_view s) { return {s.begin(), s.end()}; }

std::set<std::string> Entries(const testing::TempDir& dir) {
  std::set<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir.path()))
    names.insert(e.path().filename().string());
  return names;
}

TEST(DosFile, WriteBytesAtChangesOnlyItsRange) {
  testing::TempDir dir;
  dir.Write("X.LOG", "0123456789");
  WriteBytesAt(dir / "X.LOG", 3, Bytes("abc"), "WriteQso");
  EXPECT_EQ(dir.Read("X.LOG"), "012abc6789");
  WriteBytesAt(dir / "NEW.LOG", 0, Bytes("hello"), "WriteQso");
  EXPECT_EQ(dir.Read("NEW.LOG"), "hello");
}

TEST(DosFile, ReplaceFileLeavesNoTemporaryBehind) {
  testing::TempDir dir;
  dir.Write("X.PAR", "old contents that are longer");
  ReplaceFile(dir / "X.PAR", std::string_view("new"), "Quit");
  EXPECT_EQ(dir.Read("X.PAR"), "new");
  EXPECT_EQ(Entries(dir), std::set<std::string>{"X.PAR"});
}

TEST(DosFile, FailuresBecomeRuntimeErrorsNamingTheOperation) {
  testing::TempDir dir;
  try {
    ReadWholeFile(dir / "MISSING.LOG", "LoadLogFile");
    FAIL() << "no error";
  } catch (const RuntimeError& e) {
    EXPECT_EQ(e.code(), dos::kFileNotFound);
    EXPECT_EQ(e.Report(), "Runtime error 2 at LoadLogFile MISSING.LOG.");
  }
  std::filesystem::create_directory(dir / "RO");
  ::chmod((dir / "RO").c_str(), 0500);
  if (::geteuid() != 0) {  // root writes anywhere
    EXPECT_THROW(ReplaceFile(dir / "RO" / "X.PAR", std::string_view("x"), "Quit"), RuntimeError);
  }
  EXPECT_THROW(WriteBytesAt(dir / "NODIR" / "X.LOG", 0, Bytes("x"), "WriteQso"), RuntimeError);
}

// A disk that fills up in the middle of a write: the file is left as it was before it, so no
// part of a record stays behind, and a file the write would have created is not there.
TEST(DosFile, AWriteThatDoesNotFitLeavesTheFileAsItWas) {
  struct Case {
    const char* name;
    const char* before;  // nullptr: no file
    std::uint64_t offset;
    std::uint64_t limit;
  };
  const std::string record(61, 'R');
  for (const Case& c :
       {Case{"appended", "0123456789", 10, 40}, Case{"over a trailing part", "0123456789", 6, 40},
        Case{"created", nullptr, 0, 30}}) {
    SCOPED_TRACE(c.name);
    testing::TempDir dir;
    if (c.before) dir.Write("X.LOG", c.before);
    try {
      FileSizeLimit full(c.limit);
      WriteBytesAt(dir / "X.LOG", c.offset, Bytes(record), "WriteQso");
      ADD_FAILURE() << "the write did not fail";
    } catch (const RuntimeError& e) {
      EXPECT_EQ(e.Report(), "Runtime error 101 at WriteQso X.LOG.");
    }
    if (c.before) {
      EXPECT_EQ(dir.Read("X.LOG"), c.before);
    } else {
      EXPECT_FALSE(dir.Exists("X.LOG"));
    }
  }
}

TEST(DosFile, AReplaceThatDoesNotFitKeepsTheOldFileAndRemovesItsTemporary) {
  testing::TempDir dir;
  dir.Write("X.LOG", "old");
  try {
    FileSizeLimit full(100);
    ReplaceFile(dir / "X.LOG", std::string(500, 'n'), "Quit");
    ADD_FAILURE() << "the replace did not fail";
  } catch (const RuntimeError& e) {
    EXPECT_EQ(e.code(), dos::kDiskWriteError);
  }
  EXPECT_EQ(dir.Read("X.LOG"), "old");
  EXPECT_EQ(Entries(dir), std::set<std::string>{"X.LOG"});
}

// Links planted beside the contest files, where a rewrite puts its temporary file or at the
// file itself, never lead a write to the file they point to.
TEST(DosFile, WritesNeverFollowAPlantedLink) {
  testing::TempDir dir;
  dir.Write("VICTIM", "precious");
  std::filesystem::create_symlink(dir / "VICTIM", dir / "X.PAR.$$$");
  dir.Write("X.PAR", "old");
  ReplaceFile(dir / "X.PAR", std::string_view("new"), "Quit");
  EXPECT_EQ(dir.Read("X.PAR"), "new");
  EXPECT_EQ(dir.Read("VICTIM"), "precious");
  EXPECT_EQ(Entries(dir), (std::set<std::string>{"VICTIM", "X.PAR", "X.PAR.$$$"}));

  std::filesystem::create_symlink(dir / "VICTIM", dir / "X.LOG");
  EXPECT_THROW(WriteBytesAt(dir / "X.LOG", 0, Bytes("record"), "WriteQso"), RuntimeError);
  EXPECT_EQ(dir.Read("VICTIM"), "precious");

  // A second name of a file elsewhere (a hard link) would carry the record there too.
  std::filesystem::create_hard_link(dir / "VICTIM", dir / "Y.LOG");
  try {
    WriteBytesAt(dir / "Y.LOG", 8, Bytes("record"), "WriteQso");
    ADD_FAILURE() << "written through a hard link";
  } catch (const RuntimeError& e) {
    EXPECT_EQ(e.Report(), "Runtime error 5 at WriteQso Y.LOG.");
  }
  EXPECT_EQ(dir.Read("VICTIM"), "precious");
}

// A rename would put a plain file in place of a FIFO or a device (of /dev/stdout, say).
TEST(DosFile, ReplaceFileRefusesWhatIsNotARegularFileOrALink) {
  testing::TempDir dir;
  ASSERT_EQ(::mkfifo((dir / "OUT.ADI").c_str(), 0644), 0);
  std::filesystem::create_directory(dir / "OUT.RES");
  for (const char* name : {"OUT.ADI", "OUT.RES"}) {
    SCOPED_TRACE(name);
    try {
      ReplaceFile(dir / name, std::string_view("text"), "ExportAdif");
      ADD_FAILURE() << "replaced";
    } catch (const RuntimeError& e) {
      EXPECT_EQ(e.code(), 5);
    }
  }
  EXPECT_TRUE(std::filesystem::is_fifo(dir / "OUT.ADI"));
  EXPECT_TRUE(std::filesystem::is_directory(dir / "OUT.RES"));
  EXPECT_EQ(Entries(dir), (std::set<std::string>{"OUT.ADI", "OUT.RES"}));

  // A link is replaced by the file, and what it pointed to left alone.
  dir.Write("VICTIM", "precious");
  std::filesystem::create_symlink(dir / "VICTIM", dir / "OUT.CBR");
  ReplaceFile(dir / "OUT.CBR", std::string_view("text"), "ExportCabrillo");
  EXPECT_FALSE(std::filesystem::is_symlink(dir / "OUT.CBR"));
  EXPECT_EQ(dir.Read("OUT.CBR"), "text");
  EXPECT_EQ(dir.Read("VICTIM"), "precious");
}

}  // namespace
}  // namespace miru
