// The CTCTY.DAT that ships with the program: every line loads as the loader reads it, and
// well-known calls land in their countries.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "countries/country_file.h"
#include "countries/resolve.h"

namespace miru {
namespace {

// Binary mode keeps the CR LF pairs as they are on every platform, which the line checks below
// depend on. A file that cannot be opened yields an empty string rather than an error, so a caller
// has to test for emptiness itself.
std::string ShippedFile() {
  std::ifstream in(MIRU_SOURCE_DIR "/data/CTCTY.DAT", std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Splits at each CR LF and returns the lines without it, so "a\r\n\r\n" gives "a" and an empty
// line. A tail with no CR LF is reported as a failure and left out of the result; the lines before
// it are still returned and checked.
std::vector<std::string> CrLfLines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t pos = 0;
  while (pos < text.size()) {
    const std::size_t end = text.find("\r\n", pos);
    if (end == std::string::npos) {
      ADD_FAILURE() << "last line has no CR LF: " << text.substr(pos);
      break;
    }
    lines.push_back(text.substr(pos, end - pos));
    pos = end + 2;
  }
  return lines;
}

TEST(ShippedCountryFileTest, EveryLineIsWellFormed) {
  const std::string text = ShippedFile();
  ASSERT_FALSE(text.empty());
  const std::vector<std::string> lines = CrLfLines(text);

  int titles = 0;
  std::map<std::string, int> blockOf;  // identifier -> the block of lines listing it
  // Two sets, because the same text may stand once as a prefix and once as a whole call without
  // either hiding the other.
  std::set<std::string> prefixes, calls;
  int block = 0;
  std::string previousId;
  for (const std::string& line : lines) {
    SCOPED_TRACE(line);
    EXPECT_LE(line.size(), kCountryLineMax);
    // Splitting consumed only complete CR LF pairs, so a CR or LF standing alone is still inside
    // the line and is caught here, along with tabs and the DOS end-of-file character.
    EXPECT_EQ(line.find_first_of("\r\n\t\x1A"), std::string::npos);
    // This has to come before the test for '#', which would otherwise skip the title as a comment.
    // The search finds "##" anywhere in the line, and the rfind from position 0 then insists that
    // the title text starts the line.
    if (line.find("##") != std::string::npos) {
      ++titles;
      EXPECT_EQ(line.rfind("## CTCTY.DAT of ", 0), 0u);
      continue;
    }
    if (line.empty() || line[0] == '#') {
      // A comment or empty line ends the current entity. If the same identifier follows it, the
      // identifier no longer equals previousId, is found in blockOf and fails as used twice.
      previousId.clear();
      continue;
    }
    // An exact-call line is a data line after its "=".
    const bool exact = line[0] == kExactCallMarker;
    const std::string data = exact ? line.substr(1) : line;
    // Nine columns of head, one character of list and its comma make 11. The assertion is fatal
    // because the substr calls below need those columns: in "3 CT     CT,CS," the digit is at 0,
    // the identifier at 2 to 6 and the list from 9.
    ASSERT_GE(data.size(), 11u);
    EXPECT_EQ(data.substr(0, 2), "3 ");
    EXPECT_EQ(data.substr(7, 2), "  ");
    const std::string id = data.substr(2, 5);
    EXPECT_NE(id[0], ' ');
    // Cuts the padding on the right, so a blank still found is inside the identifier. For an
    // all-blank identifier find_last_not_of gives npos, the sum wraps to 0 and the result is
    // empty.
    const std::string trimmed = id.substr(0, id.find_last_not_of(' ') + 1);
    EXPECT_EQ(trimmed.find(' '), std::string::npos) << "identifier " << id;

    // Lines of one entity follow each other; no identifier comes back later.
    if (id != previousId) {
      EXPECT_EQ(blockOf.count(id), 0u) << "identifier " << id << " used by two entities";
      blockOf[id] = ++block;
      previousId = id;
    }

    const std::string list = data.substr(9);
    EXPECT_EQ(list.back(), ',');
    EXPECT_EQ(list.find(' '), std::string::npos);
    EXPECT_EQ(list.find(",,"), std::string::npos);
    EXPECT_NE(list.front(), ',');
    // Each item runs from start up to the next comma: "CT,CS," gives 0 to 2 and then 3 to 5. Text
    // after the last comma would not be visited, hence the check above that the list ends in one.
    std::size_t start = 0;
    for (std::size_t comma = list.find(','); comma != std::string::npos;
         start = comma + 1, comma = list.find(',', start)) {
      const std::string text = list.substr(start, comma - start);
      EXPECT_LE(text.size(), exact ? 14u : 9u) << text;
      // A second listing would never be found: the first one read wins.
      EXPECT_TRUE((exact ? calls : prefixes).insert(text).second) << text << " listed twice";
    }
  }
  EXPECT_EQ(titles, 1);
  EXPECT_GE(blockOf.size(), 340u);

  const CountryFileContents contents = ParseCountryFile(text);
  // The sets hold what this test read from the lines by itself. Equal counts show that the parser
  // neither dropped an item nor added one.
  EXPECT_EQ(contents.table.prefixCount(), static_cast<int>(prefixes.size()));
  EXPECT_EQ(contents.table.exactCalls.size(), calls.size());
  EXPECT_LE(contents.table.installedCount(), kPrefixCountLimit);
  ASSERT_EQ(contents.shownLines.size(), 1u);
  EXPECT_EQ(contents.shownLines[0].rfind("CTCTY.DAT of ", 0), 0u);
}

// The country file decides some calls one by one: KP4XX is a US station, and of the R1FJ
// calls only R1FJL and R1FJM are on Franz Josef Land.
TEST(ShippedCountryFileTest, WellKnownCallsResolve) {
  const PrefixTable table = ParseCountryFile(ShippedFile()).table;
  struct Case {
    const char* call;
    const char* country;
  };
  const Case cases[] = {
      {"CT1ABC", "CT   "},   {"CS7AAA", "CT   "},   {"CT3XX", "CT3  "},      {"CR3A", "CT3  "},
      {"CU2AB", "CU   "},    {"CT8ABC", "CU   "},   {"EA1ABC", "EA   "},     {"EA6XX", "EA6  "},
      {"EA8AB", "EA8  "},    {"EA9XX", "EA9  "},    {"EA8/CT1ABC", "EA8  "}, {"W1AW", "K    "},
      {"K1ABC", "K    "},    {"N2XYZ", "K    "},    {"AA1AA", "K    "},      {"KL7XX", "KL   "},
      {"KH6XX", "KH6  "},    {"KP4AB", "KP4  "},    {"VE3XX", "VE   "},      {"VY2ZM", "VE   "},
      {"UA1ABC", "UA   "},   {"RA3ABC", "UA   "},   {"UA9ABC", "UA9  "},     {"RA0ABC", "UA9  "},
      {"UA2FA", "UA2  "},    {"R1FJL", "R1FJ "},    {"DL1ABC", "DL   "},     {"DK0XX", "DL   "},
      {"JA1ABC", "JA   "},   {"G4ABC", "G    "},    {"M0ABC", "G    "},      {"GM3ABC", "GM   "},
      {"MM0ABC", "GM   "},   {"F5ABC", "F    "},    {"I2ABC", "I    "},      {"IS0XX", "IS   "},
      {"ON4ABC", "ON   "},   {"PA3ABC", "PA   "},   {"OH2ABC", "OH   "},     {"OH0XX", "OH0  "},
      {"SM5ABC", "SM   "},   {"LA1ABC", "LA   "},   {"OZ1ABC", "OZ   "},     {"SP9ABC", "SP   "},
      {"OK1ABC", "OK   "},   {"HA5ABC", "HA   "},   {"YO3ABC", "YO   "},     {"LZ1ABC", "LZ   "},
      {"SV1ABC", "SV   "},   {"SV9XX", "SV9  "},    {"9A1A", "9A   "},       {"S51A", "S5   "},
      {"UR5ABC", "UR   "},   {"4X1AB", "4X   "},    {"VK2ABC", "VK   "},     {"ZL1ABC", "ZL   "},
      {"ZS6ABC", "ZS   "},   {"LU1ABC", "LU   "},   {"PY2ABC", "PY   "},     {"XE1ABC", "XE   "},
      {"BY1AA", "BY   "},    {"BV2AA", "BV   "},    {"HL1ABC", "HL   "},     {"VU2ABC", "VU   "},
      {"CN8AB", "CN   "},    {"D44AB", "D4   "},    {"4U1ITU", "4U1I "},     {"4U1UN", "4U1U "},
      {"SV2ASP/A", "SV/A "}, {"CT1ABC/P", "CT   "}, {"CT1ABC/MM", "CT   "},  {"KP4XX", "K    "},
      {"R1FJA", "UA   "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.call);
    QsoRecord qso;
    qso.call = c.call;
    // 20 m is outside the two bands on which CT and EA score 3, so their own points rule shows up
    // as a 1.
    qso.band = "20 ";
    FixedText<6> country;
    std::uint8_t points = 0;
    ResolveCountry(table, qso, country, points);
    // Identifiers are compared with their padding to five characters, so the expected texts carry
    // trailing blanks.
    EXPECT_EQ(country, c.country);
    // CT and EA score 1 off 80 m and 40 m; every entity of the file carries the digit 3.
    const bool ownRule = country == "CT   " || country == "EA   ";
    EXPECT_EQ(points, ownRule ? 1 : 3);
  }
}

}  // namespace
}  // namespace miru
