// The program following a rig from its real start: the band of the entry line and the panel
// follow the radio, the band keys and the radio share the band, the status row shows the
// frequency, the mode and a silent radio, and a rig that cannot be opened asks what to do.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "commands/contest_fixture.h"
#include "contestlog/contest_log.h"
#include "contestlog/qso_record.h"
#include "display/console/console.h"
#include "logging/rig_status.h"
#include "logging/statistics.h"
#include "rig/fake_rig.h"
#include "support/miru_files.h"
#include "support/program_driver.h"
#include "support/rigctld.h"

namespace miru {
namespace {

using namespace std::chrono_literals;

constexpr int kEntryRow = 7;  // the first row of the log window, on a fresh contest

struct RigContest : testing::ProgramDriver {
  RigContest() {
    dir.Write("T.PAR", testing::kParFileNotWorked);
    UseFakeRig();
  }
  // The prefix count's key, then Esc for the help and Esc in the time check.
  void StartUpKeys() { keys.Key(' ').Pause(50ms).Key(key::kEsc).Pause(50ms).Key(key::kEsc); }
  void Type(std::string_view call, std::string_view exchange) {
    keys.Type(call).Key(key::kEnter).Key(key::kEnter).Key(key::kEnter);
    keys.Type(exchange).Key(key::kEnter);
  }
  void Run() {
    Start({"T"});
    ASSERT_FALSE(status) << program->exitMessage();
  }
  std::string EntryBand() { return Row(kEntryRow, 30, 32); }
  std::string Status() { return Row(kRigStatusRow, kRigStatusX1, kRigStatusX2); }
  // Which band's row of the panel is highlighted; 0 when none.
  int HighlightedBand() {
    int found = 0;
    for (int band = 2; band <= 6; ++band) {
      if (Attr(63, kStatsY1 + band + 4) == 0x6F) found = found == 0 ? band : -1;
    }
    return found;
  }
  QsoRecord Stored(int index) {
    const std::string log = dir.Read("T.LOG");
    return DecodeQso(reinterpret_cast<const std::uint8_t*>(log.data()) +
                     (index - 1) * kQsoRecordSize);
  }
};

TEST(RigProgram, TheEntryLineAndThePanelFollowTheRigsBandAndAnOutOfBandFrequencyLeavesIt) {
  RigContest d;
  d.StartUpKeys();
  struct Case {
    std::int64_t hz;
    const char* band;
    int highlighted;
    const char* status;
  };
  const Case cases[] = {
      {7'050'000, "40 ", 3, "   7050.0 kHz USB  "},
      {14'200'000, "20 ", 4, "  14200.0 kHz USB  "},
      {3'650'000, "80 ", 2, "   3650.0 kHz USB  "},
      {10'120'000, "80 ", 2, "  10120.0 kHz USB  "},      // 30 m is no contest band
      {145'000'000, "80 ", 2, " 145000.0 kHz USB  "},     // nor 2 m
      {10'368'000'000, "80 ", 2, " 10368000 kHz USB  "},  // whole kHz where 100 Hz do not fit
      {28'500'000, "10 ", 6, "  28500.0 kHz USB  "},
  };
  for (const Case& c : cases) {
    d.Tune(c.hz);
    d.keys.Then([&d, c] {
      EXPECT_EQ(d.EntryBand(), c.band) << c.hz;
      EXPECT_EQ(d.HighlightedBand(), c.highlighted) << c.hz;
      EXPECT_EQ(d.session().currentBand, c.highlighted) << c.hz;
      EXPECT_EQ(d.Status(), c.status) << c.hz;
    });
  }
  d.Run();
  EXPECT_EQ(d.rigOpenings, 1);
}

TEST(RigProgram, ABandKeyStandsUntilTheRigMovesToAnotherBand) {
  RigContest d;
  d.StartUpKeys();
  d.Tune(7'050'000);
  d.keys.Extended(key::kAltF1);  // 40 m to 20 m by key
  d.Tune(7'060'000);             // the radio moves within 40 m: the key's band stays
  d.keys.Then([&] { EXPECT_EQ(d.EntryBand(), "20 "); });
  d.Tune(21'200'000);  // to 15 m: the radio wins
  d.keys.Then([&] { EXPECT_EQ(d.EntryBand(), "15 "); });
  d.keys.Extended(key::kAltF2);
  d.keys.Then([&] { EXPECT_EQ(d.EntryBand(), "20 "); });
  d.Run();
  EXPECT_EQ(d.session().currentBand, 4);
}

TEST(RigProgram, ContactsAreStoredOnTheRigsBandAndAChangeMidContactWaitsForTheNextLine) {
  RigContest d;
  d.StartUpKeys();
  d.Tune(7'050'000);
  d.Type("DL1AA", "1");  // 40 m
  // Retuned to 20 m while the exchange of the second contact is typed: that contact was
  // made on 40 m and stays there; the next line opens on 20 m.
  d.keys.Type("F5XX").Key(key::kEnter).Key(key::kEnter).Key(key::kEnter).Type("2");
  d.Tune(14'200'000);
  d.keys.Then([&] {
    EXPECT_EQ(d.Row(kEntryRow + 1, 30, 32), "40 ") << "the contact half typed";
    EXPECT_EQ(d.HighlightedBand(), 3);
    EXPECT_EQ(d.Status(), "  14200.0 kHz USB  ") << "the status row shows it at once";
  });
  d.keys.Key(key::kEnter);
  d.keys.Then([&] { EXPECT_EQ(d.Row(kEntryRow + 2, 30, 32), "20 "); });
  d.Type("G4AA", "3");
  d.Run();
  EXPECT_EQ(d.Stored(1).band, "40 ");
  EXPECT_EQ(d.Stored(2).band, "40 ");
  EXPECT_EQ(d.Stored(3).band, "20 ");
  EXPECT_EQ(d.Stored(3).call, "G4AA");
}

TEST(RigProgram, ABandFromTheRigWaitsWhileAPopupHasTheKeys) {
  RigContest d;
  d.StartUpKeys();
  d.keys.Extended(key::kAltH);  // the help pages cover the whole screen
  d.Tune(7'050'000, "CW");
  d.keys.Then([&] {
    EXPECT_EQ(d.session().currentBand, 4);
    EXPECT_EQ(d.Status().find("kHz"), std::string::npos) << "not drawn into the help";
  });
  // After the help the call field has the keys again, and there the band follows the rig.
  d.keys.Key(key::kEsc);
  d.keys.Then([&] {
    EXPECT_EQ(d.EntryBand(), "40 ");
    EXPECT_EQ(d.Status(), "   7050.0 kHz CW!  ");
  });
  d.Run();
}

TEST(RigProgram, TheModeIsShownAndOnlySsbIsPlain) {
  struct Case {
    const char* mode;
    const char* word;
    std::uint8_t attr;
  };
  const Case cases[] = {
      {"LSB", "LSB  ", kRigStatusAttr}, {"USB", "USB  ", kRigStatusAttr},
      {"CW", "CW!  ", kRigWarningAttr}, {"PKTUSB", "PKTU!", kRigWarningAttr},
      {"", "     ", kRigStatusAttr},
  };
  RigContest d;
  d.StartUpKeys();
  for (const Case& c : cases) {
    d.Tune(3'700'000, c.mode);
    d.keys.Then([&d, c] {
      EXPECT_EQ(d.Row(kRigStatusRow, 76, 80), c.word) << c.mode;
      EXPECT_EQ(d.Attr(76, kRigStatusRow), c.attr) << c.mode;
      EXPECT_EQ(d.EntryBand(), "80 ") << "nothing refused";
    });
  }
  d.Run();
}

TEST(RigProgram, ASilentRigIsShownAsSuchAndLoggingGoesOnOnTheLastBand) {
  RigContest d;
  d.StartUpKeys();
  d.Tune(21'300'000);
  d.keys.Then([&] { d.rig->Silence(); }).Pause(10ms);
  d.keys.Then([&] {
    EXPECT_EQ(d.Status(), "  21300.0 kHz RIG ?");
    EXPECT_EQ(d.Attr(76, kRigStatusRow), kRigWarningAttr);
  });
  d.Type("G4AA", "7");
  d.keys.Then([&] { EXPECT_EQ(d.Row(kEntryRow + 1, 30, 32), "15 "); });
  d.Tune(21'300'000);  // back, on the same band
  d.keys.Then([&] { EXPECT_EQ(d.Status(), "  21300.0 kHz USB  "); });
  d.Run();
  EXPECT_EQ(d.Stored(1).band, "15 ");
  EXPECT_EQ(d.Stored(1).call, "G4AA");
}

RigOptions Model(int model, std::string port = {}) {
  RigOptions options;
  options.model = model;
  options.port = std::move(port);
  return options;
}

// A rig that cannot be opened: its reason, then Y goes on keyboard-only, N or Esc ends.
struct UnopenedRig : testing::ProgramDriver {
  explicit UnopenedRig(RigOptions options) {
    dir.Write("T.PAR", testing::kParFileNotWorked);
    rigOptions = std::move(options);
  }
  void Answer(std::uint8_t answer) {
    keys.Key(' ').Pause(50ms);
    keys.Then([this] {
      EXPECT_NE(DumpText(screen()).find("The rig could not be opened:"), std::string::npos)
          << DumpText(screen());
      EXPECT_NE(DumpText(screen()).find("Go on without the rig? (Y/N)"), std::string::npos);
      shownError = DumpText(screen());
    });
    keys.Key('x').Extended(key::kF11).Key(answer);  // no answers: asked again
  }
  std::string shownError;
};

TEST(RigProgram, YesToGoingOnWithoutTheRigLogsFromTheKeyboard) {
  UnopenedRig d(Model(1));
  d.openRig = [](const RigOptions&) { return RigOpening{nullptr, "no such rig here"}; };
  d.Answer('y');
  d.keys.Pause(50ms).Key(key::kEsc).Pause(50ms).Key(key::kEsc);
  d.keys.Type("G4AA").Key(key::kEnter).Key(key::kEnter).Key(key::kEnter).Type("1");
  d.keys.Key(key::kEnter);
  d.Start({"T"});
  ASSERT_FALSE(d.status) << d.program->exitMessage();
  EXPECT_NE(d.shownError.find("no such rig here"), std::string::npos);
  EXPECT_EQ(d.Row(kRigStatusRow, kRigStatusX1, kRigStatusX2), std::string(19, ' '));
  EXPECT_EQ(d.Row(kEntryRow, 15, 18), "G4AA");
  EXPECT_EQ(d.dir.Read("T.LOG").size(), kQsoRecordSize);
}

TEST(RigProgram, NoOrEscToGoingOnWithoutTheRigEndsWithItsReason) {
  for (const std::uint8_t answer : {std::uint8_t{'N'}, key::kEsc}) {
    UnopenedRig d(Model(1));
    d.openRig = [](const RigOptions&) { return RigOpening{nullptr, "no such rig here"}; };
    d.Answer(answer);
    d.Start({"T"});
    EXPECT_EQ(d.status, 1) << int{answer};
    EXPECT_EQ(d.program->exitMessage(), "miru: the rig could not be opened: no such rig here");
    EXPECT_FALSE(d.dir.Exists("T.LOG"));
  }
}

// Hamlib's reason for a rig on a network port does not fit one line of the popup: it is shown
// whole, in as many lines as it takes, as N prints it.
TEST(RigProgram, ALongReasonIsShownWholeInThePopup) {
  const std::string reason =
      "Cannot open rig model 2 (Hamlib NET rigctl) on a-rig-server.example.org:4532: IO error "
      "(the server closed the connection)";
  UnopenedRig d(Model(2, "a-rig-server.example.org:4532"));
  d.openRig = [&](const RigOptions&) { return RigOpening{nullptr, reason}; };
  d.keys.Key(' ').Pause(50ms).Then([&] {
    EXPECT_EQ(d.Row(10, 7, 34), "The rig could not be opened:");
    EXPECT_EQ(d.Row(11, 7, 74),
              "Cannot open rig model 2 (Hamlib NET rigctl) on                      ");
    EXPECT_EQ(d.Row(12, 7, 74),
              "a-rig-server.example.org:4532: IO error (the server closed the      ");
    EXPECT_EQ(d.Row(13, 7, 74),
              "connection)                                                         ");
    EXPECT_EQ(d.Row(15, 7, 34), "Go on without the rig? (Y/N)");
  });
  d.keys.Key('n');
  d.Start({"T"});
  EXPECT_EQ(d.status, 1);
  EXPECT_EQ(d.program->exitMessage(), "miru: the rig could not be opened: " + reason);
}

TEST(RigProgram, WithoutARigModelTheRigIsNeverOpenedAndNothingIsShown) {
  UnopenedRig d(RigOptions{});
  bool opened = false;
  d.openRig = [&](const RigOptions&) {
    opened = true;
    return RigOpening{};
  };
  d.keys.Key(' ').Pause(50ms).Key(key::kEsc).Pause(50ms).Key(key::kEsc);
  d.Start({"T"});
  EXPECT_FALSE(opened);
  EXPECT_EQ(d.Row(kRigStatusRow, kRigStatusX1, kRigStatusX2), std::string(19, ' '));
}

// The shell's actions and a start without a rig or a message must run where Hamlib, ALSA and
// libsndfile are not installed: the dynamic linker, asked to say what it loads, never comes to
// them.
TEST(RigProgram, WithoutARigOrAMessageNeitherHamlibNorTheSoundLibrariesAreLoaded) {
  testing::TempDir dir;
  dir.Write("CTCTY.DAT", testing::ShippedCountryFile());
  dir.Write("S.PAR", testing::kParFileNotWorked);
  const std::vector<std::uint8_t> log = LogFileBytes(testing::ContestFixture().log);
  dir.Write("S.LOG", std::string(log.begin(), log.end()));
  const std::vector<std::string> runs[] = {{"--version"}, {"--export", "adif", "S"}};
  for (const std::vector<std::string>& args : runs) {
    std::vector<std::string> argv{"env", "-C", dir.path().string(), MIRU_BINARY_DIR "/miru"};
    argv.insert(argv.end(), args.begin(), args.end());
    const testing::ProcessResult run = testing::RunProcess(argv, {"LD_DEBUG=libs"});
    EXPECT_EQ(run.status, 0) << args.front() << "\n" << run.output;
    EXPECT_NE(run.output.find("libtinfo"), std::string::npos) << run.output;
    for (const char* library : {"libhamlib", "libasound", "libsndfile"}) {
      EXPECT_EQ(run.output.find(library), std::string::npos) << args.front() << ": " << library;
    }
  }
  EXPECT_TRUE(dir.Exists("S.ADI"));
}

// Hamlib itself, with rigctld's dummy rig: what a wrong model or port says at start-up.
TEST(RigProgram, AnUnknownModelOrAnUnreachablePortAsksWhetherToGoOn) {
  ASSERT_TRUE(RigControlBuiltIn()) << "build with libhamlib-dev (scripts/deps)";
  testing::Rigctld rigctld;
  ASSERT_TRUE(rigctld.Start()) << rigctld.error();
  const std::string closedPort = "127.0.0.1:1";
  const RigOptions wrong[] = {
      Model(999999, rigctld.address()),
      Model(2, closedPort),
  };
  for (const RigOptions& options : wrong) {
    UnopenedRig d(options);
    d.Answer('n');
    d.Start({"T"});
    EXPECT_EQ(d.status, 1) << options.model;
    const std::string message = d.program->exitMessage();
    EXPECT_EQ(message.rfind("miru: the rig could not be opened: ", 0), 0) << message;
    EXPECT_GT(message.size(), std::string("miru: the rig could not be opened: ").size());
  }
  // The same options with the right model reach the dummy rig.
  UnopenedRig d(Model(2, rigctld.address()));
  ASSERT_TRUE(rigctld.Rigctl({"F", "7050000"})) << rigctld.error();
  d.keys.Key(' ').Pause(50ms).Key(key::kEsc).Pause(50ms).Key(key::kEsc);
  d.Start({"T"});
  EXPECT_FALSE(d.status) << d.program->exitMessage();
  EXPECT_EQ(d.Row(kEntryRow, 30, 32), "40 ");
  EXPECT_EQ(d.Row(kRigStatusRow, kRigStatusX1, kRigStatusX2).substr(0, 13), "   7050.0 kHz");
}

}  // namespace
}  // namespace miru
