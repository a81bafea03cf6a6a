// The band keys, the help and the screen saver from the program's real start: contacts on
// several bands, a logged contact moved to another band and stored again, Alt-H and Alt-M.

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "contestlog/band_book.h"
#include "contestlog/contest_log.h"
#include "contestlog/qso_record.h"
#include "countries/resolve.h"
#include "display/console/console.h"
#include "logging/statistics.h"
#include "support/miru_files.h"
#include "support/program_driver.h"

namespace miru {
namespace {

struct Contest : testing::ProgramDriver {
  Contest() {
    dir.Write("T.PAR", testing::kParFileNotWorked);
    // The prefix count's key; Esc for the help, when the start-up shows it, and Esc in the
    // time check (after its keyboard flush). Without the help the last Esc goes to the call
    // field, which ignores it.
    keys.Key(' ').Pause(std::chrono::milliseconds(50)).Key(key::kEsc);
    keys.Pause(std::chrono::milliseconds(50)).Key(key::kEsc);
  }
  void Type(std::string_view call, std::string_view exchange) {
    keys.Type(call).Key(key::kEnter).Key(key::kEnter).Key(key::kEnter);
    keys.Type(exchange).Key(key::kEnter);
  }
  void Run() {
    Start({"T"});
    ASSERT_FALSE(status) << program->exitMessage();
  }
  // The statistics panel's row of a band: name, contacts, multipliers, points.
  std::string PanelRow(BandIndex band) { return Row(kStatsY1 + band + 4, 63, 79); }
  QsoRecord Stored(int index) {
    const std::string log = dir.Read("T.LOG");
    return DecodeQso(reinterpret_cast<const std::uint8_t*>(log.data()) +
                     (index - 1) * kQsoRecordSize);
  }
};

TEST(BandKeys, ContactsGoOnTheBandsChosenAndAMovedContactCountsOnItsNewBandAtOnce) {
  Contest d;
  // Spain scores 1 point off 80 and 40 m; the shipped country file gives the others 3.
  d.Type("EA1AAA", "1");  // 20 m, where a new contest starts
  d.keys.Extended(key::kAltF2);
  d.Type("DL1AA", "2");  // 40 m
  d.keys.Extended(key::kAltF2);
  d.Type("F5XX", "LX");  // 80 m, a district
  d.keys.Extended(key::kAltF1).Extended(key::kAltF1).Extended(key::kAltF1);
  d.Type("G4AA", "4");  // 15 m
  d.keys.Then([&] {
    EXPECT_EQ(d.PanelRow(2), "80    1   2     3");
    EXPECT_EQ(d.PanelRow(3), "40    1   1     3");
    EXPECT_EQ(d.PanelRow(4), "20    1   1     1");
    EXPECT_EQ(d.PanelRow(5), "15    1   1     3");
    EXPECT_EQ(d.Attr(63, kStatsY1 + 5 + 4), 0x6F) << "15 m highlighted";
  });
  // Contact 1 moved from 20 m to 15 m: its row and the panel show it at once.
  d.keys.Extended(key::kUp).Extended(key::kUp).Extended(key::kUp).Extended(key::kUp);
  d.keys.Extended(key::kAltF2).Extended(key::kAltF1).Extended(key::kAltF1);
  d.keys.Then([&] {
    EXPECT_EQ(d.session().log.current, 1);
    EXPECT_EQ(d.Row(7, 30, 32), "15 ");
    EXPECT_EQ(d.PanelRow(4), "20    0   0     0");
    EXPECT_EQ(d.PanelRow(5), "15    2   2     4");
  });
  d.keys.Key(key::kEnter).Key(key::kEnter).Key(key::kEnter).Key(key::kEnter);
  d.Run();

  const Session& s = d.session();
  EXPECT_EQ(d.PanelRow(4), "20    0   0     0");
  EXPECT_EQ(d.PanelRow(5), "15    2   2     4");
  EXPECT_EQ(d.Stored(1).band, "15 ");
  EXPECT_EQ(d.Stored(2).band, "40 ");
  EXPECT_EQ(d.Stored(3).band, "80 ");
  EXPECT_EQ(d.Stored(4).band, "15 ");
  EXPECT_EQ(s.currentBand, 5) << "the band of new contacts is the entry line's, not contact 1's";

  // The book agrees with a recount from scratch of what the LOG file holds.
  ContestLog fresh;
  AllocateLog(fresh, std::uint64_t{100} * kBytesPerContact);
  BandBook loaded;
  LoadLogFile(fresh, loaded, d.dir.path() / "T.LOG");
  fresh.current = 0;  // no row on screen to write to
  BandBook recounted;
  RecountLog(recounted, fresh, 0, ResolverFor(s.prefixes), d.session().logScreen());
  for (BandIndex b = 1; b <= kBandCount; ++b) {
    SCOPED_TRACE(::testing::Message() << "band " << int{b});
    EXPECT_EQ(s.book.totals[b].qsoCount, recounted.totals[b].qsoCount);
    EXPECT_EQ(s.book.totals[b].pointTotal, recounted.totals[b].pointTotal);
    EXPECT_EQ(s.book.lists[b].entries, recounted.lists[b].entries);
  }
}

TEST(BandKeys, AltHShowsTheHelpAndEscGoesBackToTheLog) {
  Contest d;
  d.keys.Extended(key::kAltH).Then([&] {
    EXPECT_EQ(d.Row(1, 36, 44), " H E L P ");
    EXPECT_EQ(d.Row(2, 7, 15), "IMPORTANT");
  });
  d.keys.Key(key::kEsc);
  d.Run();
  EXPECT_TRUE(d.program->console().popups().empty());
  EXPECT_EQ(d.Row(1, 63, 68), "TIME -");
  // Back in the call field, still empty.
  EXPECT_EQ(d.program->console().WhereX(), 14);
}

TEST(BandKeys, TheKeyThatEndsTheScreenSaverIsTypedIntoTheCallField) {
  Contest d;
  d.session().saverRandom.seed(7);
  d.keys.Extended(key::kAltM).Then([&] {
    EXPECT_NE(d.Row(1).find("MIRU(CT) ver 1.0\u00DF  op.CT1ABC"), std::string::npos);
    EXPECT_FALSE(d.session().clock.countWorkedTime);
  });
  d.keys.Type("EA");
  d.Run();
  EXPECT_EQ(d.session().log.currentRecord().call, "EA");
  EXPECT_TRUE(d.session().clock.countWorkedTime);
  EXPECT_EQ(d.Row(7, 15, 17), "EA ");
  EXPECT_EQ(d.Row(1, 63, 68), "TIME -") << "the screen put back";
}

}  // namespace
}  // namespace miru
