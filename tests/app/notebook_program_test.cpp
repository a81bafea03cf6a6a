// The notebook in the whole program: loaded at start-up, opened with Alt-N from the call
// field, a call copied to the entry line and logged, saved only by Ctrl-N.

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "contestlog/qso_record.h"
#include "display/console/console.h"
#include "notebook/note_fixture.h"
#include "support/miru_files.h"
#include "support/program_driver.h"

namespace miru {
namespace {

using testing::ProgramDriver;

std::string Note(std::string_view call, std::string_view remarks) {
  return testing::NoteBytesOf(call, remarks);
}

// An existing contest TEST, the prefix count's key and Esc in the time check: the entry loop.
void ToEntryLoop(ProgramDriver& d) {
  d.dir.Write("TEST.PAR", testing::kParFileNotWorked);
  d.PassStartUp();
}

void Quit(ProgramDriver& d) { d.keys.Extended(key::kAltX).Key('y'); }

TEST(NotebookInTheProgram, TheNotFileIsLoadedAndACopiedCallIsLogged) {
  ProgramDriver d;
  const std::string file = Note("CT1ABC", "SKED 14.250") + Note("EA1XYZ", "");
  d.dir.Write("TEST.NOT", file);
  ToEntryLoop(d);
  d.keys.Type("f5").Extended(key::kAltN).Then([&] {
    EXPECT_EQ(d.Row(3, 42, 61), "CT1ABC         SKED ");
    EXPECT_EQ(d.Row(4, 42, 47), "EA1XYZ");
    EXPECT_EQ(d.Row(18, 54, 68), " NOTEBOOK HELP ");
  });
  d.keys.Extended(key::kUp).Key(key::kCtrlEnter).Then([&] {
    EXPECT_TRUE(d.program->console().popups().empty());
    EXPECT_EQ(d.Row(7, 15, 29), "EA1XYZ         ") << "the typed F5 replaced";
    EXPECT_EQ(d.session().log.at(1).call, "EA1XYZ");
  });
  // The call editor starts again on the copied call: logged as it stands.
  d.keys.Key(key::kEnter).Key(key::kEnter).Key(key::kEnter).Type("5").Key(key::kEnter);
  Quit(d);
  d.Start({"test"});
  ASSERT_EQ(d.status, 0) << d.program->exitMessage();

  const std::string log = d.dir.Read("TEST.LOG");
  ASSERT_EQ(log.size(), kQsoRecordSize);
  const QsoRecord logged = DecodeQso(reinterpret_cast<const std::uint8_t*>(log.data()));
  EXPECT_EQ(logged.call, "EA1XYZ");
  EXPECT_EQ(logged.exchangeReceived, "005");
  EXPECT_EQ(d.dir.Read("TEST.NOT"), file) << "nothing saved it, nothing changed it";
}

TEST(NotebookInTheProgram, OnlyCtrlNSavesTheNotebook) {
  const std::string before = Note("CT1ABC", "SKED");
  {
    // Changed and quit without Ctrl-N: the file stays as it was.
    ProgramDriver d;
    d.dir.Write("TEST.NOT", before);
    ToEntryLoop(d);
    d.keys.Extended(key::kAltN).Type("dl1aa").Key(key::kEnter).Type("qsl").Key(key::kEnter);
    d.keys.Key(key::kEsc);
    Quit(d);
    d.Start({"test"});
    ASSERT_EQ(d.status, 0);
    EXPECT_EQ(d.dir.Read("TEST.NOT"), before);
  }
  ProgramDriver d;
  d.dir.Write("TEST.NOT", before);
  ToEntryLoop(d);
  d.keys.Extended(key::kAltN).Type("dl1aa").Key(key::kEnter).Type("qsl").Key(key::kEnter);
  d.keys.Key(key::kEsc).Type("ea").Key(key::kCtrlN).Type("1").Then([&] {
    EXPECT_EQ(d.dir.Read("TEST.NOT"), before + Note("DL1AA", "QSL"));
    EXPECT_EQ(d.Row(19, 14, 44), "  NOTE-BOOK SAVED -> TEST.NOT  ");
    // The call editor kept running with the cursor where it was.
    EXPECT_EQ(d.session().log.at(1).call, "EA1");
    EXPECT_EQ(d.keys.cursor().column, 18);
    EXPECT_EQ(d.keys.cursor().row, 7);
  });
  d.Start({"test"});
  EXPECT_FALSE(d.status);
}

TEST(NotebookInTheProgram, WithoutANotFileTheNotebookIsEmptyAndCtrlNWritesAnEmptyFile) {
  ProgramDriver d;
  ToEntryLoop(d);
  d.keys.Extended(key::kAltN).Then([&] {
    EXPECT_EQ(d.program->notebook().noteEnd, 1);
    EXPECT_EQ(d.keys.cursor().column, 42);
    EXPECT_EQ(d.keys.cursor().row, 3);
  });
  d.keys.Key(key::kEsc).Key(key::kCtrlN);
  Quit(d);
  d.Start({"test"});
  ASSERT_EQ(d.status, 0);
  ASSERT_TRUE(d.dir.Exists("TEST.NOT"));
  EXPECT_EQ(d.dir.Read("TEST.NOT"), "");
}

}  // namespace
}  // namespace miru
