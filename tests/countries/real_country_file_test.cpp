// The importer on the real country file of the Debian package hamradio-files (installed by
// scripts/deps): the shipped CTCTY.DAT is what it makes of it, and well-known calls get the
// entity that the country file itself gives them.

#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <iterator>
#include <map>
#include <span>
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
  EXPECT_EQ(ParseCountryFile(made.text).table.installedCount(), made.prefixes);
}

// The country file's own answer for a call, as the identifier of its DXCC entity (by the DXCC
// numbers of cty.csv: a WAE-only entry counts for the DXCC entity with its number), beside the
// made CTCTY.DAT's.
class RealFiles {
 public:
  RealFiles() : dat_(Parsed(kCtyDat)), lookup_(dat_) {
    for (const CtyEntity& e : Parsed(kCtyCsv).entities) {
      numberOf_[e.mainPrefix] = e.dxccNumber;
      if (e.dxcc) dxccOfNumber_[e.dxccNumber] = e.mainPrefix;
    }
    const CountryFileImport made = MakeCountryFileText(dat_, {kCtyDat, "??.??.????"});
    EXPECT_TRUE(made.ok) << made.error;
    table_ = ParseCountryFile(made.text).table;
  }

  std::string Standard(const char* call) const {
    const int entity = lookup_.Resolve(call);
    if (entity < 0) return "(none)";
    std::string dxcc =
        dxccOfNumber_.at(numberOf_.at(dat_.entities[static_cast<std::size_t>(entity)].mainPrefix));
    for (char& ch : dxcc) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    dxcc.resize(5, ' ');
    return dxcc;
  }

  testing::CallCountry Made(const char* call, const char* band = "40 ") const {
    return testing::ResolveCall(table_, call, band);
  }

 private:
  CtyFile dat_;
  CtyLookup lookup_;
  std::map<std::string, int> numberOf_;
  std::map<int, std::string> dxccOfNumber_;
  PrefixTable table_;
};

struct Case {
  const char* call;
  const char* country;
};

void ExpectTheCountryFilesAnswers(const RealFiles& files, std::span<const Case> cases) {
  for (const Case& c : cases) {
    SCOPED_TRACE(c.call);
    EXPECT_EQ(files.Standard(c.call), c.country);
    const testing::CallCountry got = files.Made(c.call);
    EXPECT_EQ(got.country, c.country);
    EXPECT_EQ(got.points, 3);
  }
}

TEST(RealCountryFile, WellKnownCallsGetTheEntityTheCountryFileGivesThem) {
  const RealFiles files;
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
  ExpectTheCountryFilesAnswers(files, cases);
}

// Whole calls of the country file stand for themselves only: a longer call that starts with
// one goes by its prefix, and one with "/" is found as it is typed, before the portable rule.
TEST(RealCountryFile, WholeCallsMatchOnlyThemselves) {
  const RealFiles files;
  const Case cases[] = {
      // Longer than a whole call of another entity (=KH6AB, =KL7AB and =KL7A, =K4W are
      // stations of the USA, Puerto Rico, ...).
      {"KH6ABC", "KH6  "},
      {"KL7ABC", "KL   "},
      {"K4WAA", "K    "},
      {"K4WA", "K    "},
      {"K4WZV", "K    "},
      {"KP4EIT", "KP4  "},
      {"AH6KO", "KH6  "},
      {"WH6BL", "KH6  "},
      {"N0JB", "K    "},
      {"N0JGS", "K    "},
      {"LZ0AA", "LZ   "},
      {"SY2APF", "SV   "},
      {"K5HLA", "K    "},
      {"W1JMA", "K    "},
      {"NP2ZA", "KP2  "},
      {"WP4AG", "KP4  "},
      {"KK7IDL", "K    "},
      {"KA1IE", "K    "},
      {"K8RFI", "K    "},
      {"W3FME", "K    "},
      {"II0PEG", "I    "},
      {"RP77PNH", "UA   "},
      // Whole calls with "/", where the portable rule would give another entity or the same.
      {"9M2/PG5M", "1S   "},
      {"9M2/PG5M/6", "9M6  "},
      {"EA1QE/6", "EA6  "},
      {"EA2EZ/6", "EA6  "},
      {"3D2AG/P", "3D2/R"},
      {"R0AI/3", "UA   "},
      {"R2ET/9", "UA9  "},
      {"UG4I/P", "UA9  "},
      {"RA/DL5WW", "UA2  "},
      {"FO/SP5EAQ", "FO/A "},
      {"KH6ND/7", "K    "},
      {"KL5DY/4", "K    "},
      {"KL7HQR/6", "K    "},
      {"WH6FAM/3", "K    "},
      {"NH6BD/4", "K    "},
  };
  ExpectTheCountryFilesAnswers(files, cases);
}

}  // namespace
}  // namespace miru
