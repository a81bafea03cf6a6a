#include "contestlog/band_book.h"

#include <gtest/gtest.h>

#include <map>
#include <numeric>
#include <string>
#include <utility>
#include <vector>

#include "log_fixture.h"

namespace miru {
namespace {

using testing::Contact;
using testing::MakeLog;
using testing::ScreenFixture;

void LoadAll(BandBook& book, ContestLog& log) {
  for (int i = 1; i < log.next; ++i) ApplyLoadRule(book, log, i);
}

std::vector<std::string> ListOf(const BandBook& book, BandIndex b) {
  std::vector<std::string> texts;
  for (const auto& entry : book.lists[static_cast<std::size_t>(b)].entries) {
    if (entry.empty()) break;
    texts.push_back(entry.str());
  }
  return texts;
}

std::int32_t SumOfBandPoints(const BandBook& book) {
  std::int32_t sum = 0;
  for (const BandTotals& t : book.totals) sum += t.pointTotal;
  return sum;
}

std::int32_t SumOfStoredPoints(const ContestLog& log) {
  std::int32_t sum = 0;
  for (int i = 1; i < log.next; ++i) sum += log.at(i).points;
  return sum;
}

TEST(BandBook, OnlyTheFirstContactOfACountryOnABandKeepsItsCountry) {
  ContestLog log = MakeLog({{"DL1AA", "20 ", "", "DL   "},
                            {"DL2BB", "20 ", "", "DL   "},
                            {"DL3CC", "15 ", "", "DL   "},
                            {"W1AW", "20 ", "", "K    "}});
  BandBook book;
  LoadAll(book, log);
  EXPECT_EQ(log.at(1).countryPrefix, "DL   ");
  EXPECT_TRUE(log.at(2).countryPrefix.empty());
  EXPECT_EQ(log.at(3).countryPrefix, "DL   ");
  EXPECT_EQ(ListOf(book, 4), (std::vector<std::string>{"DL   ", "K    "}));
  EXPECT_EQ(ListOf(book, 5), (std::vector<std::string>{"DL   "}));
  EXPECT_EQ(book.totals[4].multCount, 2);
  EXPECT_EQ(book.totals[4].qsoCount, 3);
  EXPECT_EQ(book.totals[5].qsoCount, 1);
}

TEST(BandBook, CheckCountryMultAddsOnlyWhenAsked) {
  ContestLog log = MakeLog({{"EA8AA", "10 "}});
  BandBook book;
  EXPECT_TRUE(CheckCountryMult(book, log, 1, "EA8  ", MultAction::CheckOnly));
  EXPECT_TRUE(ListOf(book, 6).empty());
  EXPECT_TRUE(CheckCountryMult(book, log, 1, "EA8  ", MultAction::Add));
  EXPECT_FALSE(CheckCountryMult(book, log, 1, "EA8  ", MultAction::Add));
  EXPECT_FALSE(CheckCountryMult(book, log, 1, "EA8  ", MultAction::CheckOnly));
  EXPECT_TRUE(CheckCountryMult(book, log, 1, "EA8", MultAction::CheckOnly));  // whole texts
  EXPECT_EQ(book.totals[6].multCount, 1);

  // Texts are cut to 6 characters before they are compared or stored.
  EXPECT_TRUE(CheckCountryMult(book, log, 1, "EA9  XYZ", MultAction::Add));
  EXPECT_FALSE(CheckCountryMult(book, log, 1, "EA9  X", MultAction::CheckOnly));

  // An unresolved call is never a multiplier, on an empty list or a filled one.
  BandBook fresh;
  EXPECT_FALSE(CheckCountryMult(fresh, log, 1, "", MultAction::Add));
  EXPECT_FALSE(CheckCountryMult(book, log, 1, "", MultAction::Add));
  EXPECT_EQ(fresh.totals[6].multCount, 0);
}

TEST(BandBook, DistrictsCountOn80And40OnlyKeyedByTheWholeExchange) {
  const struct {
    Contact contact;
    const char* district;  // the contact's district field after loading; it held "OLD"
  } cases[] = {
      {{"CT1AA", "80 ", "LX", "CT   "}, "LX_"},
      {{"CT1BB", "40 ", "LX", "CT   "}, "LX_"},   // new again on 40 m
      {{"CT1CC", "20 ", "LX", "CT   "}, "OLD"},   // no district multipliers on 20 m
      {{"CT1DD", "80 ", "LXA", "CT   "}, "LXA"},  // LXA_ is not LX_
      {{"CT1EE", "80 ", "LX", "CT   "}, ""},      // LX again on 80 m
      {{"CT1FF", "80 ", "", "CT   "}, "OLD"},     // no exchange: left as stored
      {{"CT1GG", "80 ", "005", "CT   "}, "OLD"},  // a serial number
      {{"CT1HH", "80 ", "1AB", "CT   "}, "OLD"},  // starts with a digit: a number
      {{"CT1II", "40 ", "PTAB", "CT   "}, "PTA"},
  };
  ContestLog log = MakeLog({});
  for (const auto& c : cases) {
    ++log.next;
    log.at(log.next - 1) = testing::MakeQso(log.next - 1, c.contact);
    log.at(log.next - 1).district = "OLD";  // whatever the file held
  }
  BandBook book;
  LoadAll(book, log);
  for (int i = 1; i < log.next; ++i) {
    EXPECT_EQ(log.at(i).district, cases[i - 1].district) << "contact " << i;
  }
  EXPECT_EQ(ListOf(book, 2), (std::vector<std::string>{"CT   ", "LX_   ", "LXA_  "}));
  EXPECT_EQ(ListOf(book, 3), (std::vector<std::string>{"CT   ", "LX_   ", "PTAB_ "}));
  EXPECT_EQ(ListOf(book, 4), (std::vector<std::string>{"CT   "}));
  EXPECT_EQ(book.totals[2].multCount, 3);
  EXPECT_EQ(book.totals[3].multCount, 3);
}

TEST(BandBook, AddDistrictMultShowsANewDistrictOnTheCurrentRowOnly) {
  ScreenFixture screen;
  screen.view.currentRow = 4;
  ContestLog log = MakeLog({{"CT1AA", "80 "}, {"CT1BB", "80 "}, {"CT1CC", "80 "}});
  log.current = 2;
  BandBook book;

  EXPECT_TRUE(AddDistrictMult(book, log, 1, "PT", ShowOnScreen::Yes, screen.logScreen()));
  EXPECT_TRUE(AddDistrictMult(book, log, 2, "BR", ShowOnScreen::No, screen.logScreen()));
  EXPECT_EQ(screen.LogRowText(4, 53, 56), "    ");

  EXPECT_TRUE(AddDistrictMult(book, log, 2, "LX", ShowOnScreen::Yes, screen.logScreen()));
  EXPECT_EQ(screen.LogRowText(4, 52, 56), " LX_ ");
  EXPECT_EQ(log.at(2).district, "LX_");
  EXPECT_EQ(screen.con.screen().at(kLogWindowX1 + 52, kLogWindowY1 + 3).attr,
            MakeAttr(colour::kWhite, colour::kGreen));

  // Not new: the field is emptied and nothing is shown.
  EXPECT_FALSE(AddDistrictMult(book, log, 3, "LX", ShowOnScreen::Yes, screen.logScreen()));
  EXPECT_TRUE(log.at(3).district.empty());
}

TEST(BandBook, MarkNeededBandsLeavesTheBandsWithoutTheCountry) {
  ContestLog log = MakeLog({{"DL1AA", "80 ", "", "DL   "},
                            {"DL1AA", "40 ", "", "DL   "},
                            {"DL1AA", "20 ", "", "DL   "},
                            {"DL1AA", "160", "", "DL   "}});
  BandBook book;
  LoadAll(book, log);

  MarkNeededBands(book, "DL   ");
  EXPECT_EQ(book.neededBands, (std::array<bool, 7>{false, false, false, false, false, true, true}));

  MarkNeededBands(book, "");  // an unresolved call
  EXPECT_EQ(book.neededBands, (std::array<bool, 7>{false, false, true, true, true, true, true}));

  MarkNeededBands(book, "DL   XX");  // cut to 6: "DL   X"
  EXPECT_EQ(book.neededBands, (std::array<bool, 7>{false, false, true, true, true, true, true}));
}

TEST(BandBook, AFullListTakesNoFurtherMultiplier) {
  ContestLog log = MakeLog({{"X1", "80 "}, {"X2", "80 "}});
  BandBook book;
  for (int i = 0; i < kMultListSize; ++i) {
    const std::string country = std::to_string(1000 + i);  // distinct four-digit texts
    ASSERT_TRUE(CheckCountryMult(book, log, 1, country, MultAction::Add));
  }
  const BandMultList before = book.lists[2];
  EXPECT_FALSE(CheckCountryMult(book, log, 1, "NEW", MultAction::CheckOnly));
  EXPECT_FALSE(CheckCountryMult(book, log, 1, "NEW", MultAction::Add));
  EXPECT_FALSE(CheckCountryMult(book, log, 1, "1249", MultAction::Add));
  log.at(2).district = "OLD";
  EXPECT_FALSE(AddDistrictMult(book, log, 2, "LX", ShowOnScreen::No, ScreenFixture().logScreen()));
  EXPECT_TRUE(log.at(2).district.empty());
  EXPECT_EQ(book.totals[2].multCount, kMultListSize);
  for (std::size_t i = 0; i < before.entries.size(); ++i) {
    EXPECT_EQ(book.lists[2].entries[i], before.entries[i]) << "entry " << i;
  }
  EXPECT_EQ(book.lists[2].entries.back(), "1249");

  // Still needed is still answered from the full list.
  MarkNeededBands(book, "1017");
  EXPECT_FALSE(book.neededBands[2]);
  MarkNeededBands(book, "NEW");
  EXPECT_TRUE(book.neededBands[2]);
}

TEST(BandBook, AContactOnAnUnknownBandIsInNoBandsBook) {
  ContestLog log = MakeLog({{"DL1AA", "6  ", "LX", "DL   ", 3}, {"DL2BB", "", "PT", "DL   ", 3}});
  BandBook book;
  LoadAll(book, log);
  EXPECT_TRUE(log.at(1).countryPrefix.empty());
  for (BandIndex b = 0; b <= kBandCount; ++b) {
    EXPECT_TRUE(ListOf(book, b).empty()) << b;
    EXPECT_EQ(book.totals[static_cast<std::size_t>(b)].qsoCount, 0) << b;
    EXPECT_EQ(book.totals[static_cast<std::size_t>(b)].pointTotal, 0) << b;
  }
  EXPECT_FALSE(CheckCountryMult(book, log, 2, "DL   ", MultAction::Add));
  EXPECT_FALSE(AddDistrictMult(book, log, 2, "PT", ShowOnScreen::No, ScreenFixture().logScreen()));
}

// Resolves calls from a small table, as the prefix table would.
struct FakeResolver {
  std::map<std::string, std::pair<std::string, std::uint8_t>> countries;
  int calls = 0;
  CountryResolver callback() {
    return [this](const QsoRecord& qso, FixedText<6>& country, std::uint8_t& points) {
      ++calls;
      const auto it = countries.find(qso.call.str());
      country = it == countries.end() ? "" : it->second.first;
      points = it == countries.end() ? 0 : it->second.second;
    };
  }
};

TEST(BandBook, LoadedPointTotalsAddUpToTheStoredPoints) {
  ContestLog log = MakeLog({});
  const char* bands[] = {"160", "80 ", "40 ", "20 ", "15 ", "10 "};
  for (int i = 1; i <= 100; ++i) {
    log.at(i) = testing::MakeQso(i, Contact{"DL1AA", bands[i % 6], "", i % 7 ? "" : "DL   ",
                                            static_cast<std::uint8_t>(i % 4)});
  }
  log.next = 101;
  BandBook book;
  LoadAll(book, log);
  EXPECT_EQ(SumOfBandPoints(book), SumOfStoredPoints(log));
  int contacts = 0;
  for (const BandTotals& t : book.totals) contacts += t.qsoCount;
  EXPECT_EQ(contacts, 100);
}

TEST(BandBook, RecountResolvesAgainAndReplacesOnlyFirstContactsOfACountry) {
  ScreenFixture screen;
  screen.view.currentRow = 5;
  FakeResolver resolver;
  resolver.countries = {{"DL1AA", {"DL   ", 3}},
                        {"DL2BB", {"DL   ", 3}},
                        {"CT1ABC", {"CT   ", 3}},
                        {"F5XX", {"F    ", 3}}};
  ContestLog log = MakeLog({
      {"DL1AA", "20 ", "", "DL   ", 9},  // points changed by hand: resolved again
      {"DL2BB", "20 ", "", "XX   ", 7},  // not the first DL: keeps its points, loses its mark
      {"CT1ABC", "80 ", "LX", "CT   ", 3},
      {"F5XX", "80 ", "012", "EA   ", 1},  // edited: was EA4XY
      {"CT1ABC", "80 ", "LX", "", 3},      // LX again on 80 m
      {"ZZ9ZZ", "6  ", "", "ZZ   ", 5},    // an unknown band
  });
  log.current = 4;
  log.at(5).district = "LX_";
  BandBook book;
  LoadAll(book, log);
  book.totals[4].pointTotal += 40;  // stale totals are rebuilt from nothing
  screen.con.GotoXY(1, 5);
  screen.con.Write(std::string(59, 'X'));

  RecountLog(book, log, 4, resolver.callback(), screen.logScreen());

  EXPECT_EQ(log.at(1).points, 3);
  EXPECT_TRUE(log.at(2).countryPrefix.empty());
  EXPECT_EQ(log.at(2).points, 7);
  EXPECT_EQ(log.at(4).countryPrefix, "F    ");
  EXPECT_EQ(log.at(4).points, 3);
  EXPECT_EQ(log.at(3).district, "LX_");
  EXPECT_TRUE(log.at(5).district.empty());
  EXPECT_TRUE(log.at(6).countryPrefix.empty());  // emptied at load, no band to restore it
  EXPECT_EQ(ListOf(book, 4), (std::vector<std::string>{"DL   "}));
  EXPECT_EQ(ListOf(book, 2), (std::vector<std::string>{"CT   ", "LX_   ", "F    "}));
  EXPECT_EQ(book.totals[2].multCount, 3);
  EXPECT_EQ(book.totals[2].qsoCount, 3);
  EXPECT_EQ(book.totals[4].qsoCount, 2);
  EXPECT_EQ(book.totals[4].pointTotal, 10);
  EXPECT_EQ(book.totals[0].qsoCount, 0);
  // The contact on an unknown band counts nowhere; the stored points of the others add up.
  EXPECT_EQ(SumOfBandPoints(book), SumOfStoredPoints(log) - log.at(6).points);

  // The edited contact's row: its country at column 46, its district display blanked.
  EXPECT_EQ(screen.LogRowText(5, 45, 57), "XF    XX    X");
}

}  // namespace
}  // namespace miru

namespace miru {
namespace {

// 1400 contacts on three bands and one unknown, 300 countries a band (past a full list of 250),
// some calls unresolved, districts and serials mixed.
ContestLog MixedLog(FakeResolver& resolver) {
  ContestLog log = MakeLog({});
  const char* bands[] = {"80 ", "40 ", "20 ", "XX "};
  int n = 0;
  for (int i = 0; i < 1400; ++i) {
    QsoRecord& qso = log.at(++n);
    qso.number = ContactNumberText(n);
    std::string call = "C";
    call += std::to_string(i);
    qso.call = call;
    qso.band = bands[i % 4];
    // 300 countries a band, some calls unresolved, districts and serials mixed.
    std::string country;
    if (i % 17 != 0) country = std::to_string(10000 + i / 4 % 300);
    resolver.countries[qso.call.str()] = {country, static_cast<std::uint8_t>(i % 4)};
    qso.countryPrefix = country;
    qso.points = static_cast<std::uint8_t>(i % 4);
    qso.exchangeReceived = i % 3 == 0   ? DistrictAbbrevTable[1 + i % 20].view()
                           : i % 3 == 1 ? std::string_view("LXA")
                                        : std::string_view("007");
  }
  log.next = n + 1;
  log.current = log.next;
  return log;
}

void ExpectSameBooks(const BandBook& got, const BandBook& wanted) {
  for (BandIndex b = 0; b <= kBandCount; ++b) {
    const auto i = static_cast<std::size_t>(b);
    EXPECT_EQ(ListOf(got, b), ListOf(wanted, b)) << "band " << b;
    EXPECT_EQ(got.totals[i].multCount, wanted.totals[i].multCount) << "band " << b;
    EXPECT_EQ(got.totals[i].qsoCount, wanted.totals[i].qsoCount) << "band " << b;
    EXPECT_EQ(got.totals[i].pointTotal, wanted.totals[i].pointTotal) << "band " << b;
  }
}

// The recount answers "new on the band" from a hash of what it rebuilt; it must give exactly
// what walking the lists gives, as the load rule does, up to and past full lists of 250.
TEST(BandBook, RecountBuildsTheSameBookAsWalkingTheLists) {
  FakeResolver resolver;
  const ContestLog log = MixedLog(resolver);

  ContestLog walked = log;
  BandBook byWalk;
  LoadAll(byWalk, walked);

  // Recounting the loaded log changes nothing of it.
  ContestLog recounted = walked;
  BandBook byRecount;
  ScreenFixture screen;
  RecountLog(byRecount, recounted, 0, resolver.callback(), screen.logScreen());

  ExpectSameBooks(byRecount, byWalk);
  EXPECT_EQ(byWalk.totals[2].multCount, kMultListSize);  // the full list is part of the case
  for (int j = 1; j < log.next; ++j) {
    EXPECT_EQ(recounted.at(j).countryPrefix, walked.at(j).countryPrefix) << j;
    EXPECT_EQ(recounted.at(j).district, walked.at(j).district) << j;
  }
}

// The load searches the lists through an index sized by the log: the same book and records as
// walking them, from empty lists and from lists that already hold entries, for a log of a
// contact or two as for one that fills a list.
TEST(BandBook, IndexedLoadRuleGivesWhatWalkingTheListsGives) {
  FakeResolver resolver;
  const ContestLog full = MixedLog(resolver);
  for (const int contacts : {1, 2, 9, 60, full.next - 1}) {
    for (const bool seeded : {false, true}) {
      ContestLog log = full;
      log.next = log.current = contacts + 1;
      BandBook byWalk, byIndex;
      if (seeded) {
        for (const char* country : {"10005", "DL   ", "10250"}) {
          for (BandIndex b = 1; b <= kBandCount; ++b) {
            ContestLog one = MakeLog({{"X", BandTable[static_cast<std::size_t>(b)]}});
            CheckCountryMult(byWalk, one, 1, country, MultAction::Add);
            CheckCountryMult(byIndex, one, 1, country, MultAction::Add);
          }
        }
      }
      ContestLog walked = log, indexed = log;
      LoadAll(byWalk, walked);
      ApplyLoadRules(byIndex, indexed, indexed.next - 1);
      SCOPED_TRACE(std::string(seeded ? "seeded, " : "from empty, ") + std::to_string(contacts));
      ExpectSameBooks(byIndex, byWalk);
      if (contacts == full.next - 1) {
        EXPECT_EQ(byWalk.totals[2].multCount, kMultListSize);
      }
      for (int j = 1; j < log.next; ++j) {
        ASSERT_EQ(EncodeQso(indexed.at(j)), EncodeQso(walked.at(j))) << j;
      }
    }
  }
}

}  // namespace
}  // namespace miru
