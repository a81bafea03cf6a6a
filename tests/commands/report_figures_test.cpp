// The report's figures of a small contest, worked out by hand: the bands as the statistics
// panel counts them, the hours, the best minutes, the countries and when each multiplier came.

#include "commands/report_figures.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "commands/report_fixture.h"
#include "countries/country_file.h"
#include "display/machine/civil_time.h"

namespace miru {
namespace {

constexpr std::int64_t k10June = 20614LL * 1440;  // 2026-06-10 00:00 in minutes since 1970
constexpr std::int64_t k11June = k10June + 1440;

// Takes the time as a four-digit number: 1158 gives 1158 / 100 * 60 + 58 = 718 minutes after
// midnight. The division has to come first, as it drops the minutes.
std::int64_t At10June(int hhmm) { return k10June + hhmm / 100 * 60 + hhmm % 100; }

// The contest is gone when this returns, so the figures must own their texts and not point into
// the log or the book.
ReportFigures FiguresOfReportContest() {
  const testing::ContestFixture contest = testing::ReportContest();
  return ReportFiguresOf(contest.log, contest.book,
                         ParseCountryFile(std::string_view(testing::kReportCountryFile)).table);
}

TEST(ReportFigures, ContactMinuteReadsDateAndTimeAsTheExportsDo) {
  struct Case {
    std::string date, time;
    std::optional<std::int64_t> minute;
  };
  // Dates are day, month, year. The year turns between 90 and 91: 90 is read as 2090, 91 as 1991.
  // A day that the month does not have, an hour of 24, a minute of 60, a letter or a missing digit
  // gives no minute at all; nothing is carried over into the next day or hour.
  const Case cases[] = {
      {"100626", "1158", At10June(1158)},
      {"010100", "0000", 10957LL * 1440},
      {"150699", "2359", 10757LL * 1440 + 23 * 60 + 59},  // 99: 1999
      {"311290", "2359", 44194LL * 1440 + 23 * 60 + 59},  // 90: 2090
      {"010191", "0001", 7670LL * 1440 + 1},              // 91: 1991
      {"290224", "1200", 19782LL * 1440 + 720},
      {"290223", "1200", std::nullopt},  // no 29 February in 2023
      {"320626", "1200", std::nullopt},
      {"101326", "1200", std::nullopt},
      {"000626", "1200", std::nullopt},
      {"100626", "2400", std::nullopt},
      {"100626", "1260", std::nullopt},
      {"100626", "12a0", std::nullopt},
      {"10062", "1200", std::nullopt},
      {"100626", "120", std::nullopt},
      {"", "", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.date + " " + c.time);
    QsoRecord qso;
    qso.date = c.date;
    qso.time = c.time;
    EXPECT_EQ(ContactMinute(qso), c.minute);
  }
}

TEST(ReportFigures, TheBandsAndTheScoreAreThePanels) {
  const testing::ContestFixture contest = testing::ReportContest();
  const ReportFigures f = FiguresOfReportContest();
  struct Row {
    BandIndex band;
    int qsos, points, mults, countries, districts;
  };
  // Band 1 is 160 m and band 6 is 10 m. The columns are contacts, points, multipliers, and the
  // multipliers split into countries and districts; only 80 and 40 m have districts here.
  const Row rows[] = {
      {1, 1, 1, 1, 1, 0},  {2, 1, 3, 2, 1, 1}, {3, 4, 12, 4, 1, 3},
      {4, 6, 10, 2, 2, 0}, {5, 1, 1, 1, 1, 0}, {6, 1, 1, 1, 1, 0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(BandTable[r.band].str());
    const BandFigures& b = f.bands[r.band];
    EXPECT_EQ(b.qsos, r.qsos);
    EXPECT_EQ(b.points, r.points);
    EXPECT_EQ(b.mults, r.mults);
    EXPECT_EQ(b.countries, r.countries);
    EXPECT_EQ(b.districts, r.districts);
    EXPECT_EQ(b.countries + b.districts, MultCount(contest.book.lists[r.band]))
        << "every entry of the band's list has the contact that brought it";
  }
  // Bands 2 to 6 give 2 + 4 + 2 + 1 + 1 = 10 multipliers and 3 + 12 + 10 + 1 + 1 = 27 points, so
  // 270. The 160 m contact is left out of both sums but is one of the 14 contacts.
  EXPECT_EQ(f.totals.multTotal, 10);
  EXPECT_EQ(f.totals.pointTotal, 27);
  EXPECT_EQ(f.claimedScore, 270);
  EXPECT_EQ(f.claimedScore, ClaimedScore(ScoreTotalsOf(contest.book)));
  EXPECT_EQ(f.contacts, 14);
}

TEST(ReportFigures, HoursAndBestMinutes) {
  const ReportFigures f = FiguresOfReportContest();
  // One contact has no readable date or time. It stays among the 14 contacts, but the hours below
  // hold only the other 13.
  EXPECT_EQ(f.undated, 1);
  EXPECT_EQ(f.first, At10June(1158));
  EXPECT_EQ(f.last, k11June + 90);
  // 12:03 to 12:12: five contacts; 12:03 to 13:02: eight.
  EXPECT_EQ(f.best10.qsos, 5);
  EXPECT_EQ(f.best10.start, At10June(1203));
  EXPECT_EQ(f.best60.qsos, 8);
  EXPECT_EQ(f.best60.start, At10June(1203));

  struct Bin {
    std::int64_t hour;
    std::array<int, kBandCount + 1> qsos;  // other, 160, 80, 40, 20, 15, 10
    bool afterGap;
  };
  // Hours count from 1970 as the minutes do, so h10 + 25 is 01:00 on 11 June.
  const std::int64_t h10 = k10June / 60;
  // Two empty hours stay in the chart; the eight of the night before 01:00 do not.
  const Bin expected[] = {
      {h10 + 11, {0, 0, 0, 0, 1, 0, 0}, false},
      {h10 + 12, {0, 0, 1, 3, 2, 0, 0}, false},
      {h10 + 13, {0, 1, 0, 0, 2, 0, 0}, false},
      {h10 + 14, {}, false},
      {h10 + 15, {}, false},
      {h10 + 16, {0, 0, 0, 0, 0, 1, 0}, false},
      {h10 + 25, {0, 0, 0, 1, 0, 0, 1}, true},
  };
  // The sizes must agree before the loop, which reads `expected` at the same index.
  ASSERT_EQ(f.hours.size(), std::size(expected));
  for (std::size_t i = 0; i < f.hours.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(f.hours[i].hour, expected[i].hour);
    EXPECT_EQ(f.hours[i].qsos, expected[i].qsos);
    EXPECT_EQ(f.hours[i].afterGap, expected[i].afterGap);
  }
}

TEST(ReportFigures, ALogOfManyDaysGetsLongerBins) {
  // 200 contacts at noon of 200 days in a row: 200 bins of a day would be too many, 100 of two
  // days too; bins of four days take four contacts each.
  std::vector<testing::ContactSpec> days;
  for (int i = 0; i < 200; ++i) {
    // Day 20614 is 10 June 2026. The date goes back into the six-digit form the log holds, with
    // the year cut to two digits.
    const DosDate d = civil::CivilFromDays(20614 + i);
    char date[16];
    std::snprintf(date, sizeof date, "%02d%02d%02d", d.day, d.month, d.year % 100);
    days.push_back({date, "1200", "20 ", "DL" + std::to_string(i) + "AA", "001", "DL   ", 2});
  }
  const testing::ContestFixture contest(days);
  const ReportFigures f = ReportFiguresOf(contest.log, contest.book, PrefixTable{});
  EXPECT_EQ(f.hoursPerBin, 96);
  ASSERT_LE(f.hours.size(), kMaxHourBins);
  int total = 0;
  for (std::size_t i = 0; i < f.hours.size(); ++i) {
    // Bins start at multiples of 96 hours since 1970, not at the first contact. Day 20614 is two
    // days into its bin, so the first bin gets only two contacts. That is why the count of four is
    // checked on the second bin.
    EXPECT_EQ(f.hours[i].hour % 96, 0);
    if (i > 0) {
      EXPECT_EQ(f.hours[i].hour, f.hours[i - 1].hour + 96) << "no gap, no overlap";
    }
    total += f.hours[i].total();
  }
  EXPECT_EQ(total, 200);
  EXPECT_EQ(f.hours[1].total(), 4);
}

TEST(ReportFigures, BestWindowCountsConsecutiveClockMinutes) {
  struct Case {
    std::vector<std::int64_t> minutes;
    int window, qsos;
    std::int64_t start;
  };
  // A window of 10 starting at minute 10 reaches to minute 19, so 10, 11 and 19 count and 0 does
  // not. In the third case the windows from 0 and from 9 both hold two contacts, and the earlier
  // one is reported.
  const Case cases[] = {
      {{}, 10, 0, 0},
      {{5, 5, 5}, 10, 3, 5},
      {{0, 9, 10}, 10, 2, 0},  // minute 10 is the eleventh
      {{0, 10, 11, 19}, 10, 3, 10},
      {{0, 59, 60, 61, 100}, 60, 4, 59},
  };
  for (const Case& c : cases) {
    const RateWindow w = BestWindow(c.minutes, c.window);
    EXPECT_EQ(w.qsos, c.qsos);
    // With no contacts the start has no meaning, so only the count is checked.
    if (c.qsos > 0) {
      EXPECT_EQ(w.start, c.start);
    }
  }
}

TEST(ReportFigures, CountriesMostFirstWithShareAndTheirMultipliers) {
  const ReportFigures f = FiguresOfReportContest();
  struct Row {
    std::string id;
    int qsos;
    std::vector<std::pair<BandIndex, int>> mults;  // band, contact
  };
  // The calls after the first of a country on a band are resolved; QQ1QQ resolves to none.
  const Row expected[] = {
      {"CT", 5, {{2, 7}, {3, 4}}}, {"DL", 4, {{4, 1}}}, {"EA", 1, {{1, 9}}}, {"F", 1, {{4, 3}}},
      {"JA", 1, {{6, 11}}},        {"K", 1, {{5, 10}}}, {"", 1, {}},
  };
  ASSERT_EQ(f.countries.size(), std::size(expected));
  for (std::size_t i = 0; i < f.countries.size(); ++i) {
    const CountryFigures& c = f.countries[i];
    SCOPED_TRACE(expected[i].id);
    EXPECT_EQ(c.id, expected[i].id);
    EXPECT_EQ(c.qsos, expected[i].qsos);
    // The share is a percentage of all 14 contacts, including the undated and the unresolved one,
    // so the shares add up to 100.
    EXPECT_DOUBLE_EQ(c.share, 100.0 * expected[i].qsos / 14);
    std::vector<std::pair<BandIndex, int>> mults;
    for (BandIndex b = 1; b <= kBandCount; ++b) {
      // Contact 0 means that the country brought no multiplier on that band.
      if (c.mult[b].contact != 0) mults.emplace_back(b, c.mult[b].contact);
    }
    EXPECT_EQ(mults, expected[i].mults);
  }
}

TEST(ReportFigures, EachNewMultiplierWithItsTime) {
  const ReportFigures f = FiguresOfReportContest();
  struct Mult {
    BandIndex band;
    std::string text;
    bool district;
    int contact;
    std::int64_t minute;
  };
  // In the order of the contacts, and for a contact that brings both, the country before the
  // district. There are 11 entries against 10 in the score, because EA on 160 m is listed here
  // too.
  const Mult expected[] = {
      {4, "DL", false, 1, At10June(1158)}, {4, "F", false, 3, At10June(1205)},
      {3, "CT", false, 4, At10June(1209)}, {3, "LX", true, 4, At10June(1209)},
      {3, "PT", true, 6, At10June(1212)},  {2, "CT", false, 7, At10June(1230)},
      {2, "LX", true, 7, At10June(1230)},  {1, "EA", false, 9, At10June(1305)},
      {5, "K", false, 10, At10June(1600)}, {6, "JA", false, 11, k11June + 60},
      {3, "LXA", true, 14, k11June + 90},
  };
  ASSERT_EQ(f.newMults.size(), std::size(expected));
  for (std::size_t i = 0; i < f.newMults.size(); ++i) {
    const NewMult& m = f.newMults[i];
    SCOPED_TRACE(expected[i].text);
    EXPECT_EQ(m.band, expected[i].band);
    EXPECT_EQ(m.text, expected[i].text);
    EXPECT_EQ(m.district, expected[i].district);
    EXPECT_EQ(m.arrival.contact, expected[i].contact);
    EXPECT_EQ(m.arrival.minute, expected[i].minute);
  }

  // The 20 districts in table order, then the other keys.
  ASSERT_EQ(f.districts.size(), 21u);
  EXPECT_EQ(f.districts[0].text, "AV");
  EXPECT_EQ(f.districts[15].text, "VC");
  EXPECT_EQ(f.districts[15].name, "VIANA DO C.");
  for (const DistrictFigures& d : f.districts) {
    SCOPED_TRACE(d.text);
    // The expected values are numbers of the contacts that first brought the district on the band,
    // 0 for none. LX came with contact 7 on 80 m and with contact 4 on 40 m.
    const int on80 = d.text == "LX" ? 7 : 0;
    const int on40 = d.text == "LX" ? 4 : d.text == "PT" ? 6 : d.text == "LXA" ? 14 : 0;
    EXPECT_EQ(d.on80.contact, on80);
    EXPECT_EQ(d.on40.contact, on40);
  }
  // LXA is not in the district table, so it follows the 20 known ones and has no name.
  EXPECT_EQ(f.districts[20].text, "LXA");
  EXPECT_EQ(f.districts[20].name, "");
}

TEST(ReportFigures, AnEmptyLog) {
  const testing::ContestFixture contest(std::vector<testing::ContactSpec>{});
  const ReportFigures f = ReportFiguresOf(contest.log, contest.book, PrefixTable{});
  EXPECT_EQ(f.contacts, 0);
  EXPECT_EQ(f.claimedScore, 0);
  EXPECT_FALSE(f.first);
  EXPECT_TRUE(f.hours.empty());
  EXPECT_TRUE(f.countries.empty());
  EXPECT_EQ(f.best10.qsos, 0);
  // The known districts are listed even if none was worked, so this list is never empty as the
  // hours and countries are.
  EXPECT_EQ(f.districts.size(), 20u);
}

}  // namespace
}  // namespace miru
