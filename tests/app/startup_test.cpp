// The program from its real start: choosing or creating a contest, the main screen, quit.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "app/startup_messages.h"
#include "contestlog/contest_log.h"
#include "contestlog/qso_record.h"
#include "display/console/console.h"
#include "support/miru_files.h"
#include "support/program_driver.h"

namespace miru {
namespace {

using testing::ProgramDriver;

using testing::kParFile;

// A LOG file of n contacts on 20 m with calls EA1AA, EA1AB, ... numbered as the log does.
std::string LogOf(int n) {
  std::string bytes;
  for (int i = 1; i <= n; ++i) {
    QsoRecord q;
    q.number = ContactNumberText(i);
    q.date = "100626";
    q.time = "1200";
    q.band = "20 ";
    q.call = "EA" + std::to_string(i) + "X";
    q.reportSent = "59";
    q.reportReceived = "59";
    q.exchangeReceived = "00" + std::to_string(i % 10);
    q.countryPrefix = i == 1 ? "EA   " : "";
    q.points = 1;
    const QsoBytes b = EncodeQso(q);
    bytes.append(b.begin(), b.end());
  }
  return bytes;
}

// A pause stands for the operator typing after the program has flushed the keyboard, as the
// prefix count and the station form do.
HeadlessFrontEnd& Later(ProgramDriver& d) { return d.keys.Pause(std::chrono::milliseconds(50)); }

TEST(StartUp, ANewContestGoesThroughTheStationFormToTheMainScreen) {
  ProgramDriver d;
  d.keys.Key(' ');  // prefix count
  Later(d);
  Later(d)
      .Type("ct1abc")
      .Key(key::kEnter)
      .Type("joao silva")
      .Key(key::kEnter)
      .Type("rua a 1")
      .Key(key::kEnter)
      .Key(key::kEnter)
      .Type("lx")
      .Key(key::kEnter)
      .Key(key::kCtrlEnter)
      .Key(key::kEsc);      // help pages
  Later(d).Key(key::kEsc);  // time check
  d.Start({"test1"});
  ASSERT_FALSE(d.status) << d.program->exitMessage();

  EXPECT_EQ(d.dir.Read("TEST1.PAR"), "CT1ABC\r\nJOAO SILVA\r\nRUA A 1\r\n\r\nLX\r\n0\r\n");
  EXPECT_FALSE(d.dir.Exists("TEST1.LOG"));

  EXPECT_EQ(d.Row(2, 9, 51), "PORTUGAL DAY DX CONTEST (CT USERS) ver 1.0\xC3\x9F");
  EXPECT_EQ(d.Row(4, 6, 25), "F I L E   :   TEST1 ");
  EXPECT_EQ(d.Row(5, 6, 26), "C A L L   :   CT1ABC ");
  EXPECT_EQ(d.Row(5, 31, 58), "DISTRICT  : LX  ┌───MULT───┐");
  EXPECT_EQ(d.Attr(10, 2), MakeAttr(colour::kWhite, colour::kRed));
  EXPECT_EQ(d.Row(1, 62, 68), " TIME -");
  EXPECT_EQ(d.Attr(62, 1), MakeAttr(colour::kWhite, colour::kCyan));
  EXPECT_EQ(d.Row(24, 62, 80), "    Alt-H   HELP   ");

  // The log frame's header: words in light cyan, the double line in light grey.
  EXPECT_EQ(d.Row(6, 1, 61), "╔════NR══UTC════CALL════════BAN═RS══RR═NRR══P═DXCC═══DISTR══╗");
  EXPECT_EQ(d.Attr(6, 6) & 0x0F, colour::kLightCyan);
  EXPECT_EQ(d.Attr(8, 6) & 0x0F, colour::kLightGrey);

  // Statistics panel with 20 m highlighted (white on brown), the other bands on cyan.
  EXPECT_EQ(d.Row(6, 63, 79), "BAN QSO MULT  POI");
  EXPECT_EQ(d.Row(10, 63, 79), "20    0   0     0");
  EXPECT_EQ(d.Attr(63, 10), MakeAttr(colour::kWhite, colour::kBrown));
  EXPECT_EQ(d.Attr(63, 9), MakeAttr(colour::kWhite, colour::kCyan));

  // The duplicate window shows its band labels, every band still needed... none yet typed.
  EXPECT_EQ(d.Row(20, 2, 4), "80 ");
  EXPECT_EQ(d.Row(24, 2, 4), "10 ");
  EXPECT_EQ(d.Attr(2, 20), MakeAttr(colour::kWhite, colour::kBlue));

  // The entry line: contact 1 on row 1 of the log window, band 20, reports 59.
  EXPECT_EQ(d.Row(7, 5, 8), "   1");
  EXPECT_EQ(d.Row(7, 30, 39), "20 59  59 ");
  EXPECT_EQ(d.Attr(5, 7), MakeAttr(colour::kWhite, colour::kGreen));
}

TEST(StartUp, EscInTheStationFormEndsWithoutWritingAnything) {
  ProgramDriver d;
  d.keys.Key(' ');
  Later(d);
  Later(d).Type("CT1").Key(key::kEsc);
  d.Start({"NEW"});
  ASSERT_TRUE(d.status);
  EXPECT_EQ(*d.status, 0);
  EXPECT_FALSE(d.dir.Exists("NEW.PAR"));
}

struct ExistingLog {
  int contacts;
  int firstShown;  // contact on row 1
  int entryRow;    // the entry line's row
};

class ExistingContest : public ::testing::TestWithParam<ExistingLog> {};

TEST_P(ExistingContest, ShowsTheEndOfTheLogWithTheEntryLineBelow) {
  const ExistingLog c = GetParam();
  ProgramDriver d;
  d.dir.Write("T.PAR", kParFile);
  d.dir.Write("T.LOG", LogOf(c.contacts));
  d.PassStartUp();
  d.Start({"t"});
  ASSERT_FALSE(d.status) << d.program->exitMessage();

  const int logRow0 = 6;  // screen row of log window row 0
  for (int row = 1; row < c.entryRow; ++row) {
    const int index = c.firstShown + row - 1;
    EXPECT_EQ(d.Row(logRow0 + row, 5, 8), std::string(ContactNumberText(index).view()))
        << "row " << row;
    EXPECT_EQ(d.Row(logRow0 + row, 15, 20).substr(0, 3), "EA" + std::to_string(index).substr(0, 1));
  }
  EXPECT_EQ(d.Row(logRow0 + c.entryRow, 5, 8),
            std::string(ContactNumberText(c.contacts + 1).view()));
  EXPECT_EQ(d.session().log.current, c.contacts + 1);
  EXPECT_EQ(d.session().view.currentRow, c.entryRow);
  if (c.entryRow == 10) {
    EXPECT_EQ(d.Row(17, 2, 60), std::string(59, ' '));
  }
  // The panel counts the loaded contacts; the worked time comes from the PAR file.
  EXPECT_EQ(d.Row(10, 63, 79), "20 " + std::string(c.contacts < 10 ? "   " : "  ") +
                                   std::to_string(c.contacts) + (c.contacts ? "   1 " : "   0 ") +
                                   std::string(c.contacts < 10 ? "    " : "   ") +
                                   std::to_string(c.contacts));
  EXPECT_GE(d.session().clock.workedTicks, 1000u);
}

INSTANTIATE_TEST_SUITE_P(Logs, ExistingContest,
                         ::testing::Values(ExistingLog{0, 1, 1}, ExistingLog{3, 1, 4},
                                           ExistingLog{25, 17, 10}),
                         [](const auto& info) {
                           return std::to_string(info.param.contacts) + "Contacts";
                         });

// The program did not start: a failure, whatever stands in the country file's place. A FIFO
// is never opened (the start-up would wait for a writer), nor a device read.
TEST(StartUp, AMissingCountryFileStopsTheProgramWithAFailure) {
  const std::string installed = InstalledCountryFile().string();
  const std::string hint = CountryFileHint(installed, std::filesystem::exists(installed));
  struct Case {
    const char* what;
    void (*plant)(const std::filesystem::path& file);
    std::string said;  // the line after the screen's on the restored terminal
  };
  const Case cases[] = {
      {"missing", [](const std::filesystem::path&) {}, hint},
      {"a folder", [](const std::filesystem::path& f) { std::filesystem::create_directory(f); },
       "miru: CTCTY.DAT is a folder; put the country file in its place."},
      {"a FIFO", [](const std::filesystem::path& f) { ASSERT_EQ(::mkfifo(f.c_str(), 0644), 0); },
       "miru: CTCTY.DAT is not a regular file; put the country file in its place."},
      {"a link to /dev/zero",
       [](const std::filesystem::path& f) { std::filesystem::create_symlink("/dev/zero", f); },
       "miru: CTCTY.DAT is not a regular file; put the country file in its place."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ProgramDriver d;
    std::filesystem::remove(d.dir / "CTCTY.DAT");
    c.plant(d.dir / "CTCTY.DAT");
    d.Start({"T"});
    ASSERT_TRUE(d.status);
    EXPECT_EQ(*d.status, 1);
    EXPECT_EQ(d.Row(1, 1, 41), "File CTCTY.DAT missing program aborted...");
    EXPECT_EQ(d.program->exitMessage(), "File CTCTY.DAT missing program aborted...\n" + c.said);
  }
  // Then, on the restored terminal, where the installed country file is.
  EXPECT_NE(installed.find("/share/miru/CTCTY.DAT"), std::string::npos) << installed;
  EXPECT_EQ(installed.front(), '/') << "the install location is a full path";
}

TEST(StartUp, AnArgumentThatIsNoSafeNameIsRefusedAndNothingIsWritten) {
  for (const char* arg : {"../x", "/tmp/y", "a.b", "A B", ""}) {
    ProgramDriver d;
    d.Start({arg});
    ASSERT_TRUE(d.status) << arg;
    EXPECT_NE(*d.status, 0) << arg;
    EXPECT_NE(d.program->exitMessage().find("not a contest name"), std::string::npos);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(d.dir.path()),
                            std::filesystem::directory_iterator()),
              1)
        << arg;  // CTCTY.DAT alone
  }
}

TEST(StartUp, AnArgumentIsUpperCasedAndCutToEightCharacters) {
  ProgramDriver d;
  d.dir.Write("CONTEST1.PAR", kParFile);
  d.PassStartUp();
  d.Start({"contest123"});
  EXPECT_EQ(d.session().baseName, "CONTEST1");
  EXPECT_EQ(d.Row(4, 6, 27), "F I L E   :   CONTEST1");
}

TEST(StartUp, WithoutAnArgumentTheNamePromptRepeatsUntilANameIsAcceptable) {
  ProgramDriver d;
  d.dir.Write("OLD.PAR", kParFile);
  d.keys.Key(' ');
  Later(d)
      .Then([&] {
        // The list of contests, and the prompt below it.
        EXPECT_EQ(d.Row(4, 8, 10), "OLD");
        EXPECT_EQ(d.Row(7, 5, 36), "Enter file name (max. 8 char) : ");
      })
      .Type("bad.name")
      .Key(key::kEnter)
      .Type("old")
      .Key(key::kEnter)
      .Key(key::kEsc);
  d.Start();
  ASSERT_FALSE(d.status) << d.program->exitMessage();
  // Typed names are taken in capitals, as the PC's file system knows no case.
  EXPECT_EQ(d.session().baseName, "OLD");
  EXPECT_EQ(d.session().station.callsign, "CT1ABC");
}

TEST(Quit, YAndEnterSaveBothFilesAndEnd) {
  for (std::uint8_t answer : {std::uint8_t{'y'}, std::uint8_t{'Y'}, key::kEnter}) {
    ProgramDriver d;
    d.dir.Write("T.PAR", kParFile);
    d.dir.Write("T.LOG", LogOf(3));
    d.PassStartUp();
    d.keys.Pause(std::chrono::seconds(10)).Extended(key::kAltX).Key(answer);
    d.Start({"T"});
    ASSERT_TRUE(d.status) << int(answer);
    EXPECT_EQ(*d.status, 0);
    EXPECT_EQ(d.dir.Read("T.LOG"), LogOf(3));
    // The worked time grew by the ticks of the ten seconds.
    const std::string par = d.dir.Read("T.PAR");
    ASSERT_EQ(par.rfind("CT1ABC\r\nJOAO SILVA\r\nRUA A 1\r\n\r\nLX\r\n", 0), 0u) << par;
    const long worked = std::stol(par.substr(par.rfind("LX\r\n") + 4));
    EXPECT_GE(worked, 1000 + 180);
    EXPECT_LE(worked, 1000 + 190);
    EXPECT_EQ(d.Row(1), std::string(80, ' '));
  }
}

TEST(Quit, AnyOtherAnswerGoesBackToTheLineAndTouchesNoFile) {
  ProgramDriver d;
  d.dir.Write("T.PAR", kParFile);
  d.PassStartUp();
  std::string before;
  d.keys.Type("QUIT")
      .Then([&] { before = d.Row(23); })
      .Key(key::kEnter)
      .Then([&] { EXPECT_EQ(d.Row(23, 20, 43), "  Are you sure ?  (Y/N) "); })
      .Key('n')
      .Then([&] {
        EXPECT_EQ(d.Row(23), before);
        EXPECT_EQ(d.Row(7, 15, 28), std::string(14, ' '));  // the word is not logged
        EXPECT_TRUE(d.session().log.at(1).call.empty());
      });
  d.Start({"T"});
  ASSERT_FALSE(d.status);
  EXPECT_EQ(d.dir.Read("T.PAR"), kParFile);
  EXPECT_FALSE(d.dir.Exists("T.LOG"));
}

}  // namespace
}  // namespace miru

namespace miru {
namespace {

TEST(RuntimeErrors, ALogThatCannotBeWrittenStopsBeforeTheContactIsCounted) {
  testing::ProgramDriver d;
  d.dir.Write("T.PAR", "CT1ABC\r\n\r\n\r\n\r\nLX\r\n0\r\n");
  d.PassStartUp();
  d.keys.Then([&] {
    // The folder cannot take the new LOG file: a full or read-only disk.
    std::filesystem::create_directory(d.dir / "T.LOG");
  });
  d.keys.Type("DL1ABC").Key(key::kEnter).Key(key::kEnter).Key(key::kEnter).Key(key::kEnter);
  try {
    d.Start({"T"});
    FAIL() << "the run went on";
  } catch (const RuntimeError& error) {
    EXPECT_EQ(error.code(), dos::kAccessDenied);  // writing into a directory
    EXPECT_EQ(error.Report(), "Runtime error 5 at WriteQso T.LOG.");
  }
}

}  // namespace
}  // namespace miru
