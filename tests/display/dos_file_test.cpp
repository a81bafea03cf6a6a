/*
 * Writes, replaces and reads files in a temporary directory, then checks their contents and how
 * failures are reported as RuntimeError.
 */
#include "display/dos_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "display/runtime_error.h"
#include "support/temp_dir.h"

namespace miru {
namespace {

std::vector<std::uint8_t> Bytes(std::string_view s) { return {s.begin(), s.end()}; }

TEST(DosFile, WriteBytesAtChangesOnlyItsRange) {
  testing::TempDir dir;
  dir.Write("X.LOG", "0123456789");
  // Offsets count from 0, so this overwrites "345" and keeps the rest; a missing file is created.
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
  EXPECT_FALSE(dir.Exists("X.PAR.$$$"));
}

TEST(DosFile, FailuresBecomeRuntimeErrorsNamingTheOperation) {
  testing::TempDir dir;
  try {
    ReadWholeFile(dir / "MISSING.LOG", "LoadLogFile");
    FAIL() << "no error";
  } catch (const RuntimeError& e) {
    EXPECT_EQ(e.code(), dos::kFileNotFound);
    // The report gives the file's name without its directory.
    EXPECT_EQ(e.Report(), "Runtime error 2 at LoadLogFile MISSING.LOG.");
  }
  // Mode 0500 lets the owner list and enter the directory but create nothing in it, so the
  // replacement must fail.
  std::filesystem::create_directory(dir / "RO");
  ::chmod((dir / "RO").c_str(), 0500);
  if (::geteuid() != 0) {  // root writes anywhere
    EXPECT_THROW(ReplaceFile(dir / "RO" / "X.PAR", std::string_view("x"), "Quit"), RuntimeError);
  }
  // A missing directory is not created.
  EXPECT_THROW(WriteBytesAt(dir / "NODIR" / "X.LOG", 0, Bytes("x"), "WriteQso"), RuntimeError);
}

}  // namespace
}  // namespace miru
