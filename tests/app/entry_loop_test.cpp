// Typing contacts from the program's real start: the entry loop's routes through the fields,
// the exchange check, scoring, the finish and what reaches the LOG file.

#include <gtest/gtest.h>

#include <initializer_list>
#include <ostream>
#include <string>
#include <string_view>

#include "contestlog/contest_log.h"
#include "contestlog/qso_record.h"
#include "display/console/console.h"
#include "support/miru_files.h"
#include "support/program_driver.h"

namespace miru {
namespace {

using testing::ProgramDriver;

using testing::kParFile;
constexpr std::uint8_t kNotice = 0x5F;    // white on magenta
constexpr std::uint8_t kInfo = 0x1F;      // white on blue
constexpr std::uint8_t kDupeLine = 0x1C;  // light red on blue
constexpr int kInfoWindowY1Row = 19;      // the information window's first screen row

// Screen position of a log window cell (window columns 2-60, rows 7-17).
int ScreenColumn(int logColumn) { return logColumn + 1; }
int ScreenRow(int logRow) { return logRow + 6; }

struct Contact {
  int number;
  std::string_view time;
  std::string_view band;
  std::string_view call;
  std::string_view exchange;
  std::string_view country;  // what the record's country field holds
  std::uint8_t points;
  std::string_view district = "";
  std::string_view reportSent = "59";
  std::string_view reportReceived = "59";
  // A country emptied after the call resolved to it keeps its characters behind the length
  // byte, as the program writes them.
  std::string_view countryEmptiedFrom = "";
};

QsoRecord Record(const Contact& c) {
  QsoRecord q;
  q.number = ContactNumberText(c.number);
  q.date = "100626";
  q.time = c.time;
  q.band = c.band;
  q.call = c.call;
  q.reportSent = c.reportSent;
  q.reportReceived = c.reportReceived;
  q.exchangeReceived = c.exchange;
  if (!c.countryEmptiedFrom.empty()) {
    q.countryPrefix = c.countryEmptiedFrom;
    q.countryPrefix.Clear();
  } else {
    q.countryPrefix = c.country;
  }
  q.district = c.district;
  q.points = c.points;
  return q;
}

std::string Bytes(std::initializer_list<Contact> contacts) {
  std::string bytes;
  for (const Contact& c : contacts) {
    const QsoBytes b = EncodeQso(Record(c));
    bytes.append(b.begin(), b.end());
  }
  return bytes;
}

// A LOG file of n contacts on 20 m, EA1X, EA2X, ..., one point each, serials 001, 002, ...
std::string LogOf(int n) {
  std::string bytes;
  for (int i = 1; i <= n; ++i) {
    const std::string call = "EA" + std::to_string(i) + "X";
    const std::string serial = (i < 10 ? "00" : "0") + std::to_string(i);
    bytes += Bytes({{i, "1200", "20 ", call, serial, i == 1 ? "EA   " : "", 1}});
  }
  return bytes;
}

QsoRecord RecordAt(const std::string& file, int index) {
  return DecodeQso(reinterpret_cast<const std::uint8_t*>(file.data()) +
                   (index - 1) * kQsoRecordSize);
}

// An existing contest T (PAR file, and a LOG file of the given contacts when there are any),
// with the keys that take it to the entry loop: the prefix count's key and, after the
// program's keyboard flush, Esc in the time check.
struct Contest : ProgramDriver {
  explicit Contest(int contacts = 0) {
    dir.Write("T.PAR", kParFile);
    if (contacts > 0) dir.Write("T.LOG", LogOf(contacts));
    PassStartUp();
  }
  void Run() {
    Start({"T"});
    ASSERT_FALSE(status) << program->exitMessage();
  }
  std::string Log() { return dir.Read("T.LOG"); }
  // Band keys come with the log browsing operations; until then the test changes the band as
  // they do, and Home redraws the entry line on it.
  void OnBand(BandIndex band) {
    keys.Then([this, band] { session().currentBand = band; }).Extended(key::kHome);
  }
  // A contact typed on the entry line with Enter through the reports.
  void Type(std::string_view call, std::string_view exchange) {
    keys.Type(call)
        .Key(key::kEnter)
        .Key(key::kEnter)
        .Key(key::kEnter)
        .Type(exchange)
        .Key(key::kEnter);
  }
  // Cells from..to of a row of the log window, in window coordinates.
  std::string LogCells(int row, int from, int to) {
    return Row(ScreenRow(row), ScreenColumn(from), ScreenColumn(to));
  }
  std::string NoticeRow(int row) { return Row(row, 18, 46); }
  bool NoticeShown(int row) {
    for (int col = 18; col <= 46; ++col) {
      if (Attr(col, row) != kNotice) return false;
    }
    return true;
  }
};

TEST(EntryLoop, TheFirstContactOfANewLogIsStampedAtItsLastEnterAndWritten) {
  Contest d;
  d.keys.Type("dl1abc")
      .Key(key::kEnter)
      .Then([&] {
        // Contact 1 is neither scored nor announced before it is finished.
        EXPECT_EQ(d.Row(7, ScreenColumn(44), ScreenColumn(45)), "  ");
        EXPECT_FALSE(d.NoticeShown(19));
        EXPECT_FALSE(d.dir.Exists("T.LOG"));
      })
      .Key(key::kEnter)
      .Key(key::kEnter)
      .Type("5")
      .Pause(std::chrono::minutes(3))
      .Key(key::kEnter);
  d.Type("ea1aa", "17");
  d.Run();

  // Contact 2 follows as the file's last record; EA is a new country on 20 m and keeps its prefix.
  EXPECT_EQ(d.Log(), Bytes({{1, "1408", "20 ", "DL1ABC", "005", "DL   ", 3},
                            {2, "1408", "20 ", "EA1AA", "017", "EA   ", 1}}));
  EXPECT_EQ(d.LogCells(1, 4, 13), "   1 1408 ");
  EXPECT_EQ(d.LogCells(1, 14, 28), "DL1ABC" + std::string(9, ' '));
  EXPECT_EQ(d.LogCells(1, 29, 51), "20 59  59 005  3 DL    ");
  EXPECT_EQ(d.LogCells(2, 46, 51), "EA    ");
  // The entry line stands on row 3 now, ready for contact 3.
  EXPECT_EQ(d.session().log.current, 3);
  EXPECT_EQ(d.session().view.currentRow, 3);
  EXPECT_EQ(d.Row(9, 5, 8), "   3");
  EXPECT_EQ(d.Row(9, 30, 39), "20 59  59 ");
}

struct Route {
  const char* name;
  std::uint8_t leaveCall;
  const char* then;  // keys typed after the call field is left
  const char* reportSent;
  const char* reportReceived;
  const char* exchange;
};

void PrintTo(const Route& r, std::ostream* os) { *os << r.name; }

class Routes : public ::testing::TestWithParam<Route> {};

TEST_P(Routes, TheKeyThatLeavesTheCallChoosesTheNextField) {
  const Route r = GetParam();
  Contest d;
  d.keys.Type("DL1ABC").Key(r.leaveCall).Type(r.then);
  d.Run();
  const std::string log = d.Log();
  ASSERT_EQ(log.size(), kQsoRecordSize);
  const QsoRecord q = RecordAt(log, 1);
  EXPECT_EQ(q.reportSent, r.reportSent);
  EXPECT_EQ(q.reportReceived, r.reportReceived);
  EXPECT_EQ(q.exchangeReceived, r.exchange);
}

// The "7" lands in the field the route leads to: on the strength digit of a report, or as
// the first character of the exchange.
INSTANTIATE_TEST_SUITE_P(LeavingTheCall, Routes,
                         ::testing::Values(Route{"Enter", key::kEnter, "7\r\r12\r", "57", "59",
                                                 "012"},
                                           Route{"Tab", key::kTab, "7\r12\r", "59", "57", "012"},
                                           Route{"Space", key::kSpace, "7\r", "59", "59", "007"}),
                         [](const auto& info) { return std::string(info.param.name); });

struct Unfinished {
  const char* name;
  const char* keys;  // typed on the entry line; they end back in the call field
  const char* call;  // the record's call and exchange afterwards
  const char* exchange;
  const char* finish;  // keys that then finish the contact
  const char* loggedExchange;
};

void PrintTo(const Unfinished& u, std::ostream* os) { *os << u.name; }

class NothingFinished : public ::testing::TestWithParam<Unfinished> {};

TEST_P(NothingFinished, TheLineStartsAgainAndNothingIsWritten) {
  const Unfinished u = GetParam();
  Contest d;
  d.keys.Type(u.keys)
      .Then([&] {
        const Session& s = d.session();
        EXPECT_FALSE(d.dir.Exists("T.LOG"));
        EXPECT_EQ(s.log.current, 1);
        EXPECT_EQ(s.log.next, 1);
        EXPECT_EQ(s.log.at(1).call, u.call);
        EXPECT_EQ(s.log.at(1).exchangeReceived, u.exchange);
        // The call editor again, its cursor after the call.
        EXPECT_EQ(d.keys.cursor().row, 7);
        EXPECT_EQ(d.keys.cursor().column,
                  ScreenColumn(14) + static_cast<int>(std::string_view(u.call).size()));
      })
      .Type(u.finish);
  d.Run();
  const std::string log = d.Log();
  ASSERT_EQ(log.size(), kQsoRecordSize);
  EXPECT_EQ(RecordAt(log, 1).call, "DL1ABC");
  EXPECT_EQ(RecordAt(log, 1).exchangeReceived, u.loggedExchange);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NothingFinished,
    ::testing::Values(
        // The exchange left with Enter while the call is empty.
        Unfinished{"EmptyCall", "\r\r\r\r", "", "", "DL1ABC\r\r\r5\r", "005"},
        // Space in the exchange goes back to the call; the fields typed so far stay.
        Unfinished{"SpaceInTheExchange", "DL1ABC\r\r\r12 ", "DL1ABC", "12", "\r\r\r\r", "012"},
        // The quit command answered with N is not logged.
        Unfinished{"QuitAnsweredNo", "quit\rn", "", "", "DL1ABC\r\r\r5\r", "005"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(EntryLoop, AnExchangeThatIsNoDistrictIsEmptiedAndAskedAgain) {
  Contest d;
  d.keys.Type("DL1ABC\r\r\rXY\r")
      .Then([&] {
        EXPECT_TRUE(d.session().log.at(1).exchangeReceived.empty());
        EXPECT_EQ(d.Row(7, ScreenColumn(39), ScreenColumn(42)), "    ");
        EXPECT_EQ(d.keys.cursor().column, ScreenColumn(39));
        EXPECT_EQ(d.keys.cursor().row, 7);
        EXPECT_FALSE(d.dir.Exists("T.LOG"));
      })
      .Type("LX\r");
  d.Run();
  // LX on 20 m is accepted and is no district multiplier.
  EXPECT_EQ(d.Log(), Bytes({{1, "1405", "20 ", "DL1ABC", "LX", "DL   ", 3}}));
  EXPECT_FALSE(d.NoticeShown(25));
  EXPECT_EQ(d.Row(7, ScreenColumn(53), ScreenColumn(56)), "    ");
}

TEST(EntryLoop, ANewDistrictOn80IsAnnouncedOnce) {
  Contest d;
  d.OnBand(2);
  d.Type("EA1AA", "lx");
  d.keys.Then([&] {
    EXPECT_EQ(d.NoticeRow(25), "  LX_  new multipl. on 80    ");
    EXPECT_TRUE(d.NoticeShown(25));
    EXPECT_EQ(d.Row(7, ScreenColumn(53), ScreenColumn(56)), "LX_ ");
  });
  d.Type("EA2BB", "LX");
  d.Run();

  EXPECT_EQ(d.Log(), Bytes({{1, "1405", "80 ", "EA1AA", "LX", "EA   ", 3, "LX_"},
                            {2, "1405", "80 ", "EA2BB", "LX", "", 3, "", "59", "59", "EA   "}}));
  EXPECT_FALSE(d.NoticeShown(25));
  EXPECT_EQ(d.Attr(18, 25), kInfo);
  EXPECT_EQ(d.Row(8, ScreenColumn(53), ScreenColumn(56)), "    ");
}

TEST(EntryLoop, ANewCountryIsAnnouncedAndADupeScoresNothing) {
  Contest d;
  d.Type("DL1ABC", "1");
  d.keys.Type("EA1AA\r").Then([&] {
    EXPECT_EQ(d.NoticeRow(19), "  EA   new multipl. on 20    ");
    EXPECT_TRUE(d.NoticeShown(19));
    EXPECT_EQ(d.Row(8, ScreenColumn(44), ScreenColumn(44)), "1");
  });
  d.keys.Type("\r\r2\r");
  d.keys.Type("DL1ABC\r").Then([&] {
    // Points 0 right after the call, and contact 1 listed in light red on the 20 m row.
    EXPECT_EQ(d.Row(9, ScreenColumn(44), ScreenColumn(45)), "0 ");
    EXPECT_EQ(d.Row(22, 8, 51), "   1   10.06.26 1405 DL1ABC 59 59001 3 DL   ");
    for (int col = 8; col <= 51; ++col) EXPECT_EQ(d.Attr(col, 22), kDupeLine) << col;
    EXPECT_FALSE(d.NoticeShown(19));
  });
  d.keys.Type("\r\r3\r");
  d.Run();

  const std::string log = d.Log();
  ASSERT_EQ(log.size(), 3 * kQsoRecordSize);
  EXPECT_EQ(log.substr(2 * kQsoRecordSize),
            Bytes({{3, "1405", "20 ", "DL1ABC", "003", "", 0, "", "59", "59", "DL   "}}));
}

TEST(EntryLoop, AContactFinishedOnTheLastRowScrollsTheWindow) {
  Contest d(10);  // the entry line, contact 11, on row 10
  d.Type("DL1AA", "1");
  d.keys.Then([&] {
    EXPECT_EQ(d.session().view.currentRow, 11);
    EXPECT_EQ(d.Row(7, 5, 8), "   2");
  });
  d.Type("DL2BB", "2");
  d.Run();

  EXPECT_EQ(d.session().view.currentRow, 11);
  EXPECT_EQ(d.session().log.current, 13);
  EXPECT_EQ(d.Row(7, 5, 8), "   3");
  EXPECT_EQ(d.LogCells(10, 4, 31), "  12 1405 DL2BB          20 ");
  // The new entry line on the last row, drawn on the row the scroll left blank.
  EXPECT_EQ(d.LogCells(11, 1, 28), "     13" + std::string(21, ' '));
  EXPECT_EQ(d.LogCells(11, 29, 59), "20 59  59 " + std::string(21, ' '));
  EXPECT_EQ(d.Log().size(), 12 * kQsoRecordSize);
}

TEST(EntryLoop, AnEditedContactRewritesOnlyItsRecordAndRecountsTheLog) {
  Contest d(5);
  std::string before;
  d.keys.Then([&] {
    before = d.Log();
    EXPECT_EQ(d.Row(10, 63, 79), "20    5   1     5");
  });
  for (int i = 0; i < 3; ++i) d.keys.Extended(key::kUp);
  for (int i = 0; i < 4; ++i) d.keys.Key(key::kBackspace);
  d.keys.Type("DL3X\r\r\r");
  for (int i = 0; i < 3; ++i) d.keys.Key(key::kBackspace);
  d.keys.Type("17").Pause(std::chrono::minutes(2)).Key(key::kEnter);
  d.Run();

  const std::string after = d.Log();
  ASSERT_EQ(after.size(), before.size());
  const std::size_t at = 2 * kQsoRecordSize;
  EXPECT_EQ(after.substr(0, at), before.substr(0, at));
  EXPECT_EQ(after.substr(at + kQsoRecordSize), before.substr(at + kQsoRecordSize));
  // Keeps its time; DL is a new country on 20 m, so the recount gives it its prefix and points.
  EXPECT_EQ(after.substr(at, kQsoRecordSize),
            Bytes({{3, "1200", "20 ", "DL3X", "017", "DL   ", 3}}));

  EXPECT_EQ(d.Row(10, 63, 79), "20    5   2     7");
  EXPECT_EQ(d.Row(9, ScreenColumn(46), ScreenColumn(51)), "DL    ");
  // The contact after it is current, one row lower; the entry line is still 6.
  EXPECT_EQ(d.session().log.current, 4);
  EXPECT_EQ(d.session().view.currentRow, 4);
  EXPECT_EQ(d.session().log.next, 6);
}

// The live list and the duplicate check keep their calls from one key to the next: an older
// call edited in between is found by its new text and no longer by its old one.
TEST(EntryLoop, AnOlderCallEditedIsListedAndCheckedByItsNewText) {
  Contest d(5);
  auto infoRow = [&](int line) { return d.Row(kInfoWindowY1Row + line - 1, 1, 61); };
  d.keys.Type("EA3X").Extended(key::kInsert).Then([&] {
    EXPECT_NE(infoRow(4).find("EA3X"), std::string::npos);
    EXPECT_EQ(d.Attr(8, 22), kDupeLine);
  });
  d.keys.Extended(key::kAltW);
  for (int i = 0; i < 3; ++i) d.keys.Extended(key::kUp);
  for (int i = 0; i < 4; ++i) d.keys.Key(key::kBackspace);
  d.keys.Type("DL7QQ\r\r\r");
  for (int i = 0; i < 3; ++i) d.keys.Key(key::kBackspace);
  d.keys.Type("17\r").Extended(key::kDown).Extended(key::kDown);
  d.keys.Type("DL7").Then([&] {
    EXPECT_EQ(d.session().log.current, d.session().log.next);
    EXPECT_EQ(infoRow(1).substr(2, 6), "DL7QQ ");
  });
  d.keys.Type("QQ").Extended(key::kInsert).Then([&] {
    EXPECT_NE(infoRow(4).find("   3   10.06.26 1200 DL7QQ 59 59017"), std::string::npos);
    EXPECT_EQ(d.Attr(8, 22), kDupeLine);
  });
  d.keys.Extended(key::kAltW).Type("EA3").Then([&] {
    for (int line = 1; line <= 7; ++line) EXPECT_EQ(infoRow(line), std::string(61, ' ')) << line;
  });
  d.keys.Type("X").Extended(key::kInsert).Then([&] {
    EXPECT_EQ(infoRow(4), " 20 " + std::string(57, ' '));
  });
  d.Run();
}

TEST(EntryLoop, AFullLogRefusesTheNextContact) {
  Contest d(2);
  d.machine.set_largest_free_block(90 * 3);
  d.Type("DL1ABC", "5");  // contact 3 fills the last slot
  d.keys.Type("DL4ABC\r").Then([&] {
    EXPECT_EQ(d.Row(19, 14, 42), " LOG FULL - NO MORE CONTACTS ");
    EXPECT_EQ(d.Attr(14, 19), kNotice);
    EXPECT_EQ(d.Row(10, ScreenColumn(14), ScreenColumn(27)), std::string(14, ' '));
    EXPECT_TRUE(d.session().log.at(4).call.empty());
  });
  // Whatever is typed next cannot be logged either.
  d.Type("DL5ABC", "6");
  d.Run();

  EXPECT_EQ(d.session().log.capacity, 3);
  EXPECT_EQ(d.session().log.next, 4);
  EXPECT_EQ(d.Log(), LogOf(2) + Bytes({{3, "1405", "20 ", "DL1ABC", "005", "DL   ", 3}}));
}

// The report fields can move to the entry line without passing the call field: a call typed
// there before is then finished from the exchange field, unless the log is full.
TEST(EntryLoop, AFullLogRefusesTheEntryLineReachedFromAnOlderContact) {
  Contest d(3);
  d.machine.set_largest_free_block(90 * 3);
  d.keys.Type("DL4ABC").Extended(key::kUp);      // to contact 3, its call field
  d.keys.Key(key::kEnter).Extended(key::kDown);  // its report sent, then down to the entry line
  d.keys.Type("\r\r5\r").Then([&] {
    EXPECT_EQ(d.Row(19, 14, 42), " LOG FULL - NO MORE CONTACTS ");
    EXPECT_EQ(d.session().log.current, 4);
    EXPECT_TRUE(d.session().log.at(4).call.empty());
  });
  d.Run();

  EXPECT_EQ(d.session().log.next, 4);
  EXPECT_EQ(d.session().book.totals[4].qsoCount, 3);
  EXPECT_EQ(d.Log(), LogOf(3));
}

}  // namespace
}  // namespace miru

namespace miru {
namespace {

// Down from an older contact's report field brings the entry line to its report fields
// without leaving its call field: the call is still resolved and checked before it is finished.
TEST(EntryLoop, AnEntryLineReachedFromAnOlderContactIsScoredBeforeItIsFinished) {
  Contest d(3);
  d.keys.Type("EA2X").Extended(key::kUp);        // a dupe of contact 2, typed, then up to 3
  d.keys.Key(key::kEnter).Extended(key::kDown);  // contact 3's report sent, down to the entry line
  d.keys.Type("\r\r4\r");
  d.keys.Type("DL1ABC").Extended(key::kUp).Key(key::kEnter).Extended(key::kDown);
  d.keys.Type("\r\r5\r");
  d.Run();

  const std::string log = d.Log();
  ASSERT_EQ(log.size(), 5 * kQsoRecordSize);
  const QsoRecord dupe = RecordAt(log, 4);
  EXPECT_EQ(dupe.call, "EA2X");
  EXPECT_EQ(dupe.points, 0);  // same call on the same band
  EXPECT_TRUE(dupe.countryPrefix.empty());
  const QsoRecord fresh = RecordAt(log, 5);
  EXPECT_EQ(fresh.call, "DL1ABC");
  EXPECT_EQ(fresh.points, 3);
  EXPECT_EQ(fresh.countryPrefix, "DL   ");  // a new country on 20 m
  EXPECT_EQ(d.session().book.totals[4].multCount, 2);
}

}  // namespace
}  // namespace miru

namespace miru {
namespace {

// Entering an older contact again resolves its call again; the recount must then take back the
// country mark of a contact that is not the first of its country on its band, in memory, on
// the screen and in its record in the LOG file.
TEST(EntryLoop, AnEditedContactKeepsNoMultiplierMarkThatIsNoMultiplier) {
  Contest d;
  d.Type("DL1AA", "1");
  d.Type("DL2BB", "2");
  d.keys.Extended(key::kUp).Type("\r\r\r\r");
  d.Run();

  EXPECT_EQ(d.Log(), Bytes({{1, "1405", "20 ", "DL1AA", "001", "DL   ", 3},
                            {2, "1405", "20 ", "DL2BB", "002", "", 3, "", "59", "59", "DL   "}}));
  EXPECT_TRUE(d.session().log.at(2).countryPrefix.empty());
  EXPECT_EQ(d.session().book.totals[4].multCount, 1);
  EXPECT_EQ(d.LogCells(2, 46, 51), "      ");
}

}  // namespace
}  // namespace miru

namespace miru {
namespace {

// An edit that takes a country from a band makes the next contact of that country the first
// one: the recount gives it the mark, and its record in the LOG file follows at once, so that
// a crash before the quit cannot lose the multiplier.
TEST(EntryLoop, WhatTheRecountChangesInOtherContactsReachesTheLogFile) {
  Contest d;
  d.Type("DL1AA", "1");
  d.Type("DL2BB", "2");
  d.keys.Extended(key::kUp).Extended(key::kUp);
  for (int i = 0; i < 5; ++i) d.keys.Key(key::kBackspace);
  d.keys.Type("F5AA\r\r\r\r");
  d.Run();

  const std::string log = d.Log();
  ASSERT_EQ(log.size(), 2 * kQsoRecordSize);
  EXPECT_EQ(RecordAt(log, 1).countryPrefix, "F    ");
  EXPECT_EQ(RecordAt(log, 2).countryPrefix, "DL   ");
  for (int i = 1; i <= 2; ++i) {
    const QsoBytes b = EncodeQso(d.session().log.at(i));
    EXPECT_EQ(log.substr(static_cast<std::size_t>(i - 1) * kQsoRecordSize, kQsoRecordSize),
              std::string(b.begin(), b.end()))
        << "contact " << i;
  }
  EXPECT_EQ(d.session().book.totals[4].multCount, 2);
}

}  // namespace
}  // namespace miru
