// The importer on the real country file of the Debian package hamradio-files (installed by
// scripts/deps): the shipped CTCTY.DAT is what it makes of it, and well-known calls get the
// entity that the country file itself gives them.

#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

#include "countries/country_file.h"
#include "countries/cty_file.h"
#include "countries/cty_import.h"
#include "countries/resolve_call.h"

namespace miru {
namespace {

constexpr char kCtyDat[] = "/usr/share/hamradio-files/cty.dat";
constexpr char kCtyCsv[] = "/usr/share/hamradio-files/cty.csv";

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (text.empty()) {
    ADD_FAILURE() << path << " is missing: install the Debian package hamradio-files "
                  << "(scripts/deps lists it)";
  }
  return text;
}

CtyFile Parsed(const std::string& path) {
  CtyFile file;
  std::string error;
  EXPECT_TRUE(ParseCtyFile(ReadFile(path), file, error)) << path << ": " << error;
  return file;
}

TEST(RealCountryFile, TheShippedFileIsWhatTheImporterMakesOfTheInstalledOne) {
  const CountryFileImport made = ImportCtyText(ReadFile(kCtyDat), {kCtyDat, "??.??.????"});
  ASSERT_TRUE(made.ok) << made.error;
  EXPECT_TRUE(made.text == ReadFile(MIRU_SOURCE_DIR "/data/CTCTY.DAT"))
      << "data/CTCTY.DAT is not what the importer makes of " << kCtyDat
      << ": run scripts/make-ctcty";
  EXPECT_EQ(ParseCountryFile(made.text).table.prefixCount(), made.prefixes);
}

TEST(RealCountryFile, WellKnownCallsGetTheEntityTheCountryFileGivesThem) {
  const CtyFile dat = Parsed(kCtyDat);
  const CtyFile csv = Parsed(kCtyCsv);
  const CountryFileImport made = MakeCountryFileText(dat, {kCtyDat, "??.??.????"});
  ASSERT_TRUE(made.ok) << made.error;
  const PrefixTable table = ParseCountryFile(made.text).table;
  const CtyLookup lookup(dat);

  // The DXCC entity of each entry of the country file, by the numbers of cty.csv: a WAE-only
  // entry counts for the DXCC entity with its number.
  std::map<std::string, int> numberOf;
  std::map<int, std::string> dxccOfNumber;
  for (const CtyEntity& e : csv.entities) {
    numberOf[e.mainPrefix] = e.dxccNumber;
    if (e.dxcc) dxccOfNumber[e.dxccNumber] = e.mainPrefix;
  }

  struct Case {
    const char* call;
    const char* country;
  };
  const Case cases[] = {
      {"CT1ABC", "CT   "},     {"CS7ABC", "CT   "},   {"CR3ABC", "CT3  "}, {"CT9ABC", "CT3  "},
      {"CU2ABC", "CU   "},     {"EA1ABC", "EA   "},   {"EA6ABC", "EA6  "}, {"EA8ABC", "EA8  "},
      {"EA9ABC", "EA9  "},     {"TA1ABC", "TA   "},   {"TA2ABC", "TA   "}, {"IT9ABC", "I    "},
      {"IG9ABC", "I    "},     {"4U1VIC", "OE   "},   {"2M0BDR", "GM   "}, {"JW0BEA", "JW   "},
      {"KG4AW", "KG4  "},      {"KG4ABC", "KG4  "},   {"VK0EK", "VK0H "},  {"K1ABC", "K    "},
      {"W8SAX", "K    "},      {"KP4XX", "K    "},    {"KH6ZZZ", "KH6  "}, {"KL7ZZZ", "KL   "},
      {"R1FJL", "R1FJ "},      {"UA9ABC", "UA9  "},   {"DL1ABC", "DL   "}, {"JA1ABC", "JA   "},
      {"VK2ABC", "VK   "},     {"ZS6ABC", "ZS   "},   {"LU1ABC", "LU   "}, {"SV2ASP/A", "SV/A "},
      {"EA8/CT1ABC", "EA8  "}, {"CT1ABC/P", "CT   "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.call);
    const int entity = lookup.Resolve(c.call);
    ASSERT_GE(entity, 0);
    const std::string own = dat.entities[static_cast<std::size_t>(entity)].mainPrefix;
    std::string dxcc = dxccOfNumber.at(numberOf.at(own));
    for (char& ch : dxcc) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    dxcc.resize(5, ' ');
    EXPECT_EQ(dxcc, c.country) << "the country file gives " << own;

    const testing::CallCountry got = testing::ResolveCall(table, c.call, "40 ");
    EXPECT_EQ(got.country, c.country);
    EXPECT_EQ(got.points, 3);
  }
}

}  // namespace
}  // namespace miru
