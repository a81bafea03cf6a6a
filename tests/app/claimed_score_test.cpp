// The statistics panel and the LOG file tell the same score: after a band change, a change of
// points and the help on a logged contact, and after a store of an edit that a crash cut short.

#include <gtest/gtest.h>

#include <filesystem>
#include <initializer_list>
#include <ostream>
#include <string>
#include <string_view>

#include "contestlog/band_book.h"
#include "contestlog/contest_log.h"
#include "contestlog/log_fixture.h"
#include "contestlog/qso_record.h"
#include "display/console/console.h"
#include "logging/statistics.h"
#include "support/miru_files.h"
#include "support/program_driver.h"
#include "support/shell_run.h"

namespace miru {
namespace {

using testing::Contact;

std::string LogBytes(std::initializer_list<Contact> contacts) {
  std::string bytes;
  int number = 0;
  for (const Contact& c : contacts) {
    const QsoBytes b = EncodeQso(testing::MakeQso(++number, c));
    bytes.append(b.begin(), b.end());
  }
  return bytes;
}

// EA1X..EA5X on 20 m, one point each; only the first carries the country.
std::string FiveOn20() {
  return LogBytes({{"EA1X", "20 ", "001", "EA   ", 1},
                   {"EA2X", "20 ", "002", "", 1},
                   {"EA3X", "20 ", "003", "", 1},
                   {"EA4X", "20 ", "004", "", 1},
                   {"EA5X", "20 ", "005", "", 1}});
}

struct Contest : testing::ProgramDriver {
  explicit Contest(const std::string& log) {
    dir.Write("T.PAR", testing::kParFileNotWorked);
    if (!log.empty()) dir.Write("T.LOG", log);
    PassStartUp();
  }
  void Run() {
    Start({"T"});
    ASSERT_FALSE(status) << program->exitMessage();
  }
  void Quit() {
    keys.Extended(key::kAltX).Key('Y');
    Start({"T"});
    ASSERT_EQ(status, 0) << program->exitMessage();
  }
  std::string PanelRow(BandIndex band) { return Row(kStatsY1 + band + 4, 63, 79); }
  std::string Score() { return Row(kStatsY1 + 17, 72, 78); }
};

// The rows a restart would show: the LOG file loaded by the load rule, in the panel's layout.
std::string LoadedRow(const std::filesystem::path& log, BandIndex band) {
  ContestLog loaded;
  AllocateLog(loaded, std::uint64_t{100} * kBytesPerContact);
  BandBook book;
  LoadLogFile(loaded, book, log);
  auto right = [](long value, std::size_t width) {
    std::string text = std::to_string(value);
    return std::string(width > text.size() ? width - text.size() : 0, ' ') + text;
  };
  const auto& totals = book.totals[static_cast<std::size_t>(band)];
  return BandTable[static_cast<std::size_t>(band)].str() + " " + right(totals.qsoCount, 3) + " " +
         right(MultCount(book.lists[static_cast<std::size_t>(band)]), 3) + " " +
         right(totals.pointTotal, 5);
}

QsoRecord RecordIn(const std::string& file, int index) {
  return DecodeQso(reinterpret_cast<const std::uint8_t*>(file.data()) +
                   static_cast<std::size_t>(index - 1) * kQsoRecordSize);
}

// The panel as it stood before the quit against the LOG file the quit wrote.
void ExpectPanelIsTheLogs(Contest& d, const std::string (&panel)[kBandCount + 1]) {
  for (BandIndex b = 2; b <= kBandCount; ++b) {
    EXPECT_EQ(panel[b], LoadedRow(d.dir / "T.LOG", b)) << "band " << int{b};
  }
}

struct Move {
  const char* name;
  const char* keys;  // after Alt-F1 on contact 2; each ends on contact 3
};

void PrintTo(const Move& m, std::ostream* os) { *os << m.name; }

class BandChange : public ::testing::TestWithParam<Move> {};

// A logged contact moved from 40 m to 20 m is scored on 20 m whether the operator goes through
// its fields with Enter or leaves it at once.
TEST_P(BandChange, OfALoggedContactIsScoredOnItsNewBandHoweverItIsLeft) {
  const std::string log = LogBytes({{"EA1AA", "20 ", "001", "EA   ", 1},
                                    {"EA3QQ", "40 ", "002", "EA   ", 3},
                                    {"DL1AA", "20 ", "003", "DL   ", 3}});
  Contest d(log);
  d.keys.Extended(key::kUp).Extended(key::kUp).Extended(key::kAltF1);
  for (const char* k = GetParam().keys; *k != '\0'; ++k) {
    if (*k == 'v') {
      d.keys.Extended(key::kDown);
    } else {
      d.keys.Key(static_cast<std::uint8_t>(*k));
    }
  }
  std::string panel[kBandCount + 1];
  d.keys.Then([&] {
    EXPECT_EQ(d.session().log.current, 3);
    for (BandIndex b = 2; b <= kBandCount; ++b) panel[b] = d.PanelRow(b);
  });
  d.Quit();

  const std::string after = d.dir.Read("T.LOG");
  ASSERT_EQ(after.size(), 3 * kQsoRecordSize);
  const QsoRecord moved = RecordIn(after, 2);
  EXPECT_EQ(moved.band, "20 ");
  EXPECT_EQ(moved.points, 1) << "Spain scores 1 on 20 m";
  EXPECT_TRUE(moved.countryPrefix.empty()) << "EA1AA is the first EA on 20 m";
  EXPECT_EQ(panel[3], "40    0   0     0");
  EXPECT_EQ(panel[4], "20    3   2     5");
  ExpectPanelIsTheLogs(d, panel);
}

INSTANTIATE_TEST_SUITE_P(Leaving, BandChange,
                         ::testing::Values(Move{"ThroughItsFields", "\r\r\r\r"},
                                           Move{"AtOnceWithDown", "v"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ClaimedScore, PointsChangedOnAMovedContactCountOnItsNewBand) {
  Contest d(LogBytes({{"EA1AA", "20 ", "001", "EA   ", 1}}));
  d.keys.Extended(key::kUp).Extended(key::kAltF2).Extended(key::kAltF2);  // 20 m to 80 m
  d.keys.Key(key::kCtrlP).Extended(key::kDown).Key(key::kEsc).Extended(key::kDown);
  std::string panel[kBandCount + 1];
  d.keys.Then([&] {
    for (BandIndex b = 2; b <= kBandCount; ++b) panel[b] = d.PanelRow(b);
    EXPECT_EQ(d.Score(), "      2");
  });
  d.Quit();
  // Spain scores 3 on 80 m, one taken off by hand.
  EXPECT_EQ(panel[2], "80    1   1     2");
  EXPECT_EQ(panel[4], "20    0   0     0");
  EXPECT_EQ(RecordIn(d.dir.Read("T.LOG"), 1).points, 2);
  ExpectPanelIsTheLogs(d, panel);
}

// The help leaves the contact as it was: no second resolution undoes points changed by hand,
// and the call field's keys work again at once.
TEST(ClaimedScore, TheHelpOnALoggedContactGoesBackToItsCallField) {
  Contest d(LogBytes({{"EA1AA", "20 ", "001", "EA   ", 1}, {"EA2BB", "20 ", "002", "", 2}}));
  d.keys.Extended(key::kUp).Extended(key::kAltH).Key(key::kEsc);
  d.keys.Then([&] {
    EXPECT_EQ(d.session().log.current, 2);
    EXPECT_EQ(d.keys.cursor().row, kLogWindowY1 + d.session().view.currentRow - 1);
    EXPECT_EQ(d.keys.cursor().column, kLogWindowX1 + 14 - 1 + 5) << "after EA2BB";
    EXPECT_EQ(d.Row(kLogWindowY1 + d.session().view.currentRow - 1, 45, 45), "2");
    EXPECT_EQ(d.session().log.at(2).points, 2);
    EXPECT_EQ(d.PanelRow(4), "20    2   1     3");
  });
  // A character typed now goes to the call.
  d.keys.Type("P").Then([&] { EXPECT_EQ(d.session().log.at(2).call, "EA2BBP"); });
  d.Run();
}

// A change not finished is no part of the log: leaving the contact puts it back as stored, on
// the screen too, and the quit writes the contact as stored.
TEST(ClaimedScore, AChangeLeftUnfinishedIsDroppedWhenTheContactIsLeftOrTheProgramQuits) {
  for (const bool quit : {false, true}) {
    SCOPED_TRACE(quit ? "quit on it" : "left with Down");
    const std::string log = FiveOn20();
    Contest d(log);
    d.keys.Extended(key::kUp).Extended(key::kUp);  // contact 4, on row 4
    for (int i = 0; i < 4; ++i) d.keys.Key(key::kBackspace);
    d.keys.Type("DL4X\r");  // resolved: a new country with 3 points, shown but not stored
    d.keys.Then([&] { EXPECT_EQ(d.Row(kLogWindowY1 + 3, 45, 45), "3"); });
    if (quit) {
      d.Quit();
    } else {
      d.keys.Extended(key::kDown).Then([&] {
        EXPECT_EQ(d.session().log.at(4).call, "EA4X");
        EXPECT_EQ(d.Row(kLogWindowY1 + 3, 15, 19), "EA4X ");
        EXPECT_EQ(d.Row(kLogWindowY1 + 3, 45, 45), "1");
        EXPECT_EQ(d.PanelRow(4), "20    5   1     5");
      });
      d.Run();
    }
    EXPECT_EQ(d.dir.Read("T.LOG"), log);
  }
}

// An edit is stored through a journal first: when the LOG file cannot take the records (here
// it has become a folder), the journal holds the whole edit, and the next start completes it
// over a LOG file that got none or only part of it.
TEST(ClaimedScore, AStoreCutShortIsCompletedAtTheNextStart) {
  for (const bool partly : {false, true}) {
    SCOPED_TRACE(partly ? "the edited record written" : "nothing written");
    Contest d(FiveOn20());
    for (int i = 0; i < 5; ++i) d.keys.Extended(key::kUp);
    for (int i = 0; i < 4; ++i) d.keys.Key(key::kBackspace);
    d.keys.Type("DL1X\r\r\r").Then([&] {
      std::filesystem::rename(d.dir / "T.LOG", d.dir / "T.OLD");
      std::filesystem::create_directory(d.dir / "T.LOG");
    });
    d.keys.Key(key::kEnter);
    EXPECT_THROW(d.Start({"T"}), RuntimeError);
    std::filesystem::remove(d.dir / "T.LOG");
    std::string old = d.dir.Read("T.OLD");
    if (partly) {
      const std::string dl = LogBytes({{"DL1X", "20 ", "001", "DL   ", 3}});
      old.replace(0, kQsoRecordSize, dl);
    }
    ASSERT_TRUE(d.dir.Exists("T.JNL"));

    Contest again(old);
    again.dir.Write("T.JNL", d.dir.Read("T.JNL"));
    // An export from the shell counts the store as the program will complete it, and leaves
    // the files to the program.
    const testing::ProcessResult exported =
        testing::RunMiruIn(again.dir.path(), {"--export", "cabrillo", "T", "--power", "100"});
    EXPECT_EQ(exported.status, 0) << exported.output;
    EXPECT_NE(exported.output.find("5 contacts, claimed score 14"), std::string::npos)
        << exported.output;
    EXPECT_EQ(again.dir.Read("T.LOG"), old);
    EXPECT_EQ(again.dir.Read("T.JNL"), d.dir.Read("T.JNL"));
    again.keys.Then([&] {
      EXPECT_FALSE(again.dir.Exists("T.JNL"));
      EXPECT_EQ(again.PanelRow(4), "20    5   2     7");
      EXPECT_EQ(again.Score(), "     14");
    });
    again.Run();
    const std::string log = again.dir.Read("T.LOG");
    ASSERT_EQ(log.size(), 5 * kQsoRecordSize);
    EXPECT_EQ(RecordIn(log, 1).call, "DL1X");
    EXPECT_EQ(RecordIn(log, 1).countryPrefix, "DL   ");
    EXPECT_EQ(RecordIn(log, 2).countryPrefix, "EA   ");
  }
}

}  // namespace
}  // namespace miru
