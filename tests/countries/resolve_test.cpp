#include "countries/resolve.h"

#include <gtest/gtest.h>

#include <span>
#include <string>

#include "countries/country_file.h"
#include "countries/country_fixture.h"

namespace miru {
namespace {

TEST(ReducePortableCallTest, Cases) {
  struct Case {
    const char* call;
    const char* looked;
  };
  const Case cases[] = {
      {"EA8/CT1ABC", "EA8"},     // the shorter left part tells the country
      {"CT1ABC/EA8", "EA8"},     // the shorter right part
      {"CT1AB/CT1AB", "CT1AB"},  // equal lengths take the left
      {"CT1ABC/MM", "CT1ABC"},
      {"CT1ABC/AM", "CT1ABC"},
      {"CT1ABC/QRP", "CT1ABC"},
      {"CT1ABC/P", "CT1ABC"},
      {"CT1ABC/M", "CT1ABC"},
      {"CT1ABC/3", "CT3ABC"},  // a district digit replaces the third character
      {"AB/3", "AB"},          // too short to take the digit
      {"/CT1ABC", ""},
      {"/", ""},
      {"CT1ABC/P/3", "P/3"},     // only the first "/" counts
      {"CT1ABC/mm", "mm"},       // the suffixes are compared case-sensitively
      {"CT1ABC/", "CT1ABC/"},    // empty right part: looked up as it stands
      {"CT1ABC/A", "CT1ABC/A"},  // one other character: looked up as it stands
      {"SV2ASP/A", "SV2ASP/A"},
      {"W1AW", "W1AW"},
      {"CT1ABCDEFGHIJ/3XYZ", "CT1ABCDEFGHIJ/"},  // cut to 14 first: nothing after the "/"
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.call);
    EXPECT_EQ(ReducePortableCall(c.call), c.looked);
  }
}

constexpr std::string_view kSmallFile =
    "3 CT     CT,CS,\r\n"
    "3 CT3    CT3,\r\n"
    "3 EA     EA,\r\n"
    "3 EA8    EA8,\r\n"
    "1 XY     XY,\r\n"
    "0 ZZ     ZZ,\r\n"
    "2 FULL   ZZ9ABC,\r\n"
    "2 DUP    XY,CT,\r\n"
    "3 EMPTY  ,\r\n"
    "3 ATHOS  SV2ASP/A,\r\n"
    "3 SV     SV,\r\n"
    "2 LAST   QQ9,\r\n";

struct Resolved {
  std::string country;
  int points;
};

Resolved Resolve(const PrefixTable& table, std::string_view call, std::string_view band,
                 bool plainScan) {
  QsoRecord qso;
  qso.call = call;
  qso.band = band;
  FixedText<6> country("OLD");
  std::uint8_t points = 99;
  if (plainScan) {
    ResolveCountryPlainScan(table, qso, country, points);
  } else {
    ResolveCountry(table, qso, country, points);
  }
  return {country.str(), points};
}

struct Case {
  const char* call;
  const char* band;
  const char* country;
  int points;
};

// Each case by the index and by the plain scan.
void ExpectBothSearchesGive(const PrefixTable& table, std::span<const Case> cases) {
  for (const Case& c : cases) {
    for (bool plain : {false, true}) {
      SCOPED_TRACE(std::string(c.call) + " on " + c.band + (plain ? " (plain scan)" : ""));
      const Resolved r = Resolve(table, c.call, c.band, plain);
      EXPECT_EQ(r.country, c.country);
      EXPECT_EQ(r.points, c.points);
    }
  }
}

TEST(ResolveCountryTest, Cases) {
  const PrefixTable table = ParseCountryFile(kSmallFile).table;
  const Case cases[] = {
      // CT and EA: 3 on 80 m and 40 m, 1 elsewhere and on a band text that is none of the six.
      {"CT1ABC", "80 ", "CT   ", 3},
      {"CT1ABC", "40 ", "CT   ", 3},
      {"CT1ABC", "160", "CT   ", 1},
      {"CT1ABC", "20 ", "CT   ", 1},
      {"CT1ABC", "15 ", "CT   ", 1},
      {"CT1ABC", "10 ", "CT   ", 1},
      {"CT1ABC", "80", "CT   ", 1},
      {"CS7XYZ", "40 ", "CT   ", 3},
      {"EA1AB", "80 ", "EA   ", 3},
      {"EA1AB", "15 ", "EA   ", 1},
      // Every other country takes its points digit, on every band.
      {"CT3AB", "20 ", "CT3  ", 3},
      {"EA8AB", "80 ", "EA8  ", 3},
      {"XY1XY", "40 ", "XY   ", 1},   // listed twice: the entry read first wins
      {"ZZ1A", "20 ", "ZZ   ", 0},    // points digit 0 is still a country
      {"ZZ9ABC", "20 ", "FULL ", 2},  // a full call beats its prefix
      {"ZZ9ABD", "20 ", "ZZ   ", 0},
      {"QQ9Z", "20 ", "LAST ", 2},  // the last entry is found like the others
      {"9ABC", "20 ", "", 0},       // the empty prefix never matches
      {"", "20 ", "", 0},
      // Portable calls.
      {"CT1ABC/3", "20 ", "CT3  ", 3},
      {"EA8/CT1ABC", "80 ", "EA8  ", 3},
      {"CT1ABC/EA8", "80 ", "EA8  ", 3},
      {"EA1AB/P", "40 ", "EA   ", 3},
      {"EA1AB/QRP", "20 ", "EA   ", 1},
      {"/CT1ABC", "20 ", "", 0},
      {"CT1ABC/", "80 ", "CT   ", 3},
      {"CT1ABC/A", "80 ", "CT   ", 3},
      {"SV2ASP/A", "20 ", "ATHOS", 3},
      {"SV2ASP/P", "20 ", "SV   ", 3},
  };
  ExpectBothSearchesGive(table, cases);
}

// The small file with exact-call lines: whole calls, with and without "/", one that is also
// a prefix, one longer than a prefix can be, and one listed twice.
const std::string kWholeCallsFile =
    std::string(kSmallFile) +
    "=2 WHOLE  CT1XYZ,EA8/CT1ABC,CT1ABC/3,XY,ABCDEFGHIJKLMN,SV9X/P,\r\n"
    "=3 CT     CT9SPECIAL,\r\n"
    "=1 TWICE  CT1XYZ,\r\n";

TEST(ResolveCountryTest, WholeCallsMatchOnlyThemselves) {
  const PrefixTable table = ParseCountryFile(kWholeCallsFile).table;
  const Case cases[] = {
      {"CT1XYZ", "20 ", "WHOLE", 2},   // the line's points digit; the first listing wins
      {"CT1XYZA", "80 ", "CT   ", 3},  // a longer call goes by its prefix
      {"CT1XY", "80 ", "CT   ", 3},
      {"XY", "20 ", "WHOLE", 2},  // also a prefix: the whole call wins for itself only
      {"XY1XY", "20 ", "XY   ", 1},
      {"ABCDEFGHIJKLMN", "20 ", "WHOLE", 2},  // past the 9 characters of a prefix
      {"ABCDEFGHI", "20 ", "", 0},
      {"CT9SPECIAL", "80 ", "CT   ", 3},  // CT's points rule holds for whole calls too
      {"CT9SPECIAL", "20 ", "CT   ", 1},
      // A call with "/" is first looked up as typed...
      {"EA8/CT1ABC", "20 ", "WHOLE", 2},
      {"CT1ABC/3", "20 ", "WHOLE", 2},
      {"EA8/CT1ABD", "20 ", "EA8  ", 3},
      {"CT1ABD/3", "20 ", "CT3  ", 3},
      // ...then as the portable rule gives it, whole and then by its leading parts.
      {"CT1XYZ/P", "20 ", "WHOLE", 2},
      {"CT1XYZ/QRP", "20 ", "WHOLE", 2},
      {"CT1XYZ/3", "80 ", "CT3  ", 3},
      {"SV9X/M", "20 ", "SV   ", 3},
      {"SV9X/P", "20 ", "WHOLE", 2},
      {"", "20 ", "", 0},
  };
  ExpectBothSearchesGive(table, cases);
}

// The index must give the plain search's answer for every call: longest listed leading part,
// first entry read among equal prefixes.
TEST(ResolveCountryTest, IndexAgreesWithThePlainScanOnALargeFixture) {
  const testing::CountryFixture fixture = testing::MakeCountryFixture(3500, 20000);
  const PrefixTable table = ParseCountryFile(fixture.fileText).table;
  ASSERT_EQ(table.prefixCount(), 3500);
  int resolved = 0, unresolved = 0;
  for (std::size_t i = 0; i < fixture.calls.size(); ++i) {
    const std::string& call = fixture.calls[i];
    const char* band = i % 2 == 0 ? "80 " : "20 ";  // both points rules of CT and EA
    SCOPED_TRACE(call);
    const Resolved indexed = Resolve(table, call, band, false);
    const Resolved plain = Resolve(table, call, band, true);
    ASSERT_EQ(indexed.country, plain.country);
    ASSERT_EQ(indexed.points, plain.points);
    ++(indexed.country.empty() ? unresolved : resolved);
  }
  // The fixture must exercise both outcomes to mean anything.
  EXPECT_GT(resolved, 10000);
  EXPECT_GT(unresolved, 500);
}

// The same with every 20th call of the fixture, and its first 8 characters, as whole calls
// (several of them listed twice, so the first listing must win in both searches).
TEST(ResolveCountryTest, IndexAgreesWithThePlainScanOnWholeCalls) {
  const testing::CountryFixture fixture = testing::MakeCountryFixture(3500, 20000);
  std::string text = fixture.fileText;
  for (std::size_t i = 0; i < fixture.calls.size(); i += 20) {
    // The fixture's own identifiers are upper case.
    const std::string& call = fixture.calls[i];
    const char start[] = {'=',
                          static_cast<char>('0' + i % 4),
                          ' ',
                          'w',
                          static_cast<char>('0' + i % 7),
                          ' ',
                          ' ',
                          ' ',
                          ' ',
                          ' '};
    text.append(start, sizeof start).append(call).append(",");
    text.append(call, 0, 8).append(",\r\n");
  }
  const PrefixTable table = ParseCountryFile(text).table;
  ASSERT_GT(table.exactCalls.size(), 1500u);
  int whole = 0;
  for (std::size_t i = 0; i < fixture.calls.size(); ++i) {
    SCOPED_TRACE(fixture.calls[i]);
    const Resolved indexed = Resolve(table, fixture.calls[i], "20 ", false);
    const Resolved plain = Resolve(table, fixture.calls[i], "20 ", true);
    ASSERT_EQ(indexed.country, plain.country);
    ASSERT_EQ(indexed.points, plain.points);
    whole += indexed.country[0] == 'w';
  }
  EXPECT_GT(whole, 1000);
}

TEST(PrefixTableTest, EntriesAddedAroundTheIndexAreStillFound) {
  PrefixTable table = ParseCountryFile(std::string_view("3 AA     AA,\r\n")).table;
  PrefixEntry direct;
  direct.pointsDigit = '1';
  direct.countryId = "BB   ";
  direct.prefix = "BB";
  table.entries.push_back(direct);
  ASSERT_NE(FindPrefix(table, "BB"), nullptr);
  EXPECT_EQ(FindPrefix(table, "BB")->countryId, "BB   ");
  EXPECT_EQ(Resolve(table, "BB1XYZ", "20 ", false).country, "BB   ");

  // Adding through the table indexes the direct entry as well.
  direct.prefix = "CC";
  ASSERT_TRUE(AddPrefixEntry(table, direct));
  EXPECT_EQ(table.index.covered, 3u);
  EXPECT_EQ(FindPrefix(table, "BB"), &table.entries[1]);
  EXPECT_EQ(FindPrefix(table, "AA"), &table.entries[0]);
}

TEST(PrefixTableTest, ACopiedTableResolvesThroughItsOwnEntries) {
  PrefixTable copy;
  {
    const PrefixTable original = ParseCountryFile(kSmallFile).table;
    copy = original;
  }
  EXPECT_EQ(FindPrefix(copy, "QQ9"), &copy.entries.back());
  EXPECT_EQ(Resolve(copy, "ZZ9ABC", "20 ", false).country, "FULL ");
}

TEST(PrefixTableTest, ResolverForRecountUsesTheTable) {
  const PrefixTable table = ParseCountryFile(kSmallFile).table;
  const CountryResolver resolve = ResolverFor(table);
  QsoRecord qso;
  qso.call = "EA8XX";
  qso.band = "40 ";
  FixedText<6> country;
  std::uint8_t points = 0;
  resolve(qso, country, points);
  EXPECT_EQ(country, "EA8  ");
  EXPECT_EQ(points, 3);
}

}  // namespace
}  // namespace miru
