// The importer on small hand-made country files in the standard formats: what CTCTY.DAT it
// makes, and how it refuses damaged input without writing anything.

#include "countries/cty_import.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "countries/country_file.h"
#include "countries/resolve_call.h"
#include "support/temp_dir.h"

namespace miru {
namespace {

// Portugal and Spain with their islands, an entity with whole calls and an override, a WAE-only
// entry to fold, a lower-case main prefix, a prefix list over several lines, a text listed
// whole by one entity and as a prefix by another, the version entry.
constexpr char kCtyDat[] =
    "Portugal:                 14:  37:  EU:   39.50:     8.00:     0.0:  CT:\n"
    "    CQ0,CR5,CS,CT,=CT1REP(33)[36],\n"
    "    CT7;\n"
    "Madeira Islands:          33:  36:  AF:   32.75:    16.95:     0.0:  CT3:\n"
    "    CQ3,CR3,CS3,CT3;\n"
    "Azores:                   14:  36:  EU:   38.70:    27.23:    -1.0:  CU:\n"
    "    CR2,CS4,CU;\n"
    "Spain:                    14:  37:  EU:   40.37:     4.88:    -1.0:  EA:\n"
    "    AM,EA,EB,\n"
    "    EC,ED,=EF6,\n"
    "    EH;\n"
    "Balearic Islands:         14:  37:  EU:   39.60:    -2.95:    -1.0:  EA6:\n"
    "    EA6,EB6,EF6;\n"
    "Canary Islands:           33:  36:  AF:   28.32:    15.85:     0.0:  EA8:\n"
    "    EA8,EB8,=EA8/DL1ABC;\n"
    "Ceuta & Melilla:          33:  37:  AF:   35.90:     5.27:    -1.0:  EA9:\n"
    "    EA9,EB9;\n"
    "Asiatic Turkey:           20:  39:  AS:   39.18:   -35.65:    -2.0:  TA:\n"
    "    TA,TB,=TA1XX(20)[39];\n"
    "European Turkey:          20:  39:  EU:   41.02:   -28.97:    -2.0:  *TA1:\n"
    "    TA1,TB1,=TA2AKG/1;\n"
    "Mount Athos:              20:  28:  EU:   40.00:   -24.00:    -2.0:  SV/a:\n"
    "    =SV2ASP/A,=SV2RSG/A,=SV2ASP/P;\n"
    "Canada:                   05:  09:  NA:   44.35:    78.75:     5.0:  VE:\n"
    "    VE,VA,=VER20230502,=VER;\n";

// The same file in the cty.csv form, with DXCC numbers.
constexpr char kCtyCsv[] =
    "CT,Portugal,272,EU,14,37,39.50,-8.00,0.0,CQ0 CR5 CS CT =CT1REP(33)[36] CT7;\n"
    "CT3,Madeira Islands,256,AF,33,36,32.75,-16.95,0.0,CQ3 CR3 CS3 CT3;\n"
    "CU,Azores,149,EU,14,36,38.70,-27.23,-1.0,CR2 CS4 CU;\n"
    "EA,Spain,281,EU,14,37,40.37,-4.88,-1.0,AM EA EB EC ED =EF6 EH;\n"
    "EA6,Balearic Islands,21,EU,14,37,39.60,2.95,-1.0,EA6 EB6 EF6;\n"
    "EA8,Canary Islands,29,AF,33,36,28.32,-15.85,0.0,EA8 EB8 =EA8/DL1ABC;\n"
    "EA9,Ceuta & Melilla,32,AF,33,37,35.90,-5.27,-1.0,EA9 EB9;\n"
    "TA,Asiatic Turkey,390,AS,20,39,39.18,35.65,-2.0,TA TB =TA1XX(20)[39];\n"
    "*TA1,European Turkey,390,EU,20,39,41.02,28.97,-2.0,TA1 TB1 =TA2AKG/1;\n"
    "SV/a,Mount Athos,180,EU,20,28,40.00,24.00,-2.0,=SV2ASP/A =SV2RSG/A =SV2ASP/P;\n"
    "VE,Canada,1,NA,5,9,44.35,-78.75,5.0,VE VA =VER20230502 =VER;\n";

const CtySource kSource{"fixture/cty.dat", "01.01.2000"};

CountryFileImport Imported(std::string_view text, const CtySource& source = kSource) {
  CountryFileImport made = ImportCtyText(text, source);
  EXPECT_TRUE(made.ok) << made.error;
  return made;
}

using Listed = std::vector<std::pair<std::string, std::string>>;

// Every prefix of the made file with its country identifier, in file order.
Listed Entries(const std::string& text) {
  Listed entries;
  for (const PrefixEntry& e : ParseCountryFile(text).table.entries) {
    EXPECT_EQ(e.pointsDigit, '3');
    entries.emplace_back(e.prefix.str(), e.countryId.str());
  }
  return entries;
}

// Every whole call of the made file with its country identifier, in file order.
Listed WholeCalls(const std::string& text) {
  Listed calls;
  const PrefixTable table = ParseCountryFile(text).table;
  for (const ExactCallEntry& e : table.exactCalls) {
    EXPECT_EQ(LineOf(table, e).pointsDigit, '3');
    calls.emplace_back(CallOf(table, e), LineOf(table, e).countryId.str());
  }
  return calls;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  for (std::size_t pos = 0, end; pos < text.size(); pos = end + 2) {
    end = text.find("\r\n", pos);
    EXPECT_NE(end, std::string::npos) << "a line without CR LF";
    if (end == std::string::npos) break;
    lines.push_back(text.substr(pos, end - pos));
  }
  return lines;
}

std::string CountryOf(const std::string& text, const char* call) {
  return testing::ResolveCall(ParseCountryFile(text).table, call).country;
}

TEST(CtyImport, EachDxccEntityBecomesItsBlockOfPrefixesAndWholeCalls) {
  const CountryFileImport made = Imported(kCtyDat);
  const Listed prefixes = {
      // Overrides dropped, the second line of the list continues the first.
      {"CQ0", "CT   "},
      {"CR5", "CT   "},
      {"CS", "CT   "},
      {"CT", "CT   "},
      {"CT7", "CT   "},
      {"CQ3", "CT3  "},
      {"CR3", "CT3  "},
      {"CS3", "CT3  "},
      {"CT3", "CT3  "},
      {"CR2", "CU   "},
      {"CS4", "CU   "},
      {"CU", "CU   "},
      {"AM", "EA   "},
      {"EA", "EA   "},
      {"EB", "EA   "},
      {"EC", "EA   "},
      {"ED", "EA   "},
      {"EH", "EA   "},
      {"EA6", "EA6  "},
      {"EB6", "EA6  "},
      {"EF6", "EA6  "},
      {"EA8", "EA8  "},
      {"EB8", "EA8  "},
      {"EA9", "EA9  "},
      {"EB9", "EA9  "},
      // European Turkey folded into Turkey, after Turkey's own.
      {"TA", "TA   "},
      {"TB", "TA   "},
      {"TA1", "TA   "},
      {"TB1", "TA   "},
      // The version entries are no calls.
      {"VE", "VE   "},
      {"VA", "VE   "},
  };
  const Listed calls = {
      {"CT1REP", "CT   "},
      // Spain lists EF6 whole, the Balearic Islands as their prefix: both are kept.
      {"EF6", "EA   "},
      // Whole calls keep their "/", also where the portable rule would shorten them.
      {"EA8/DL1ABC", "EA8  "},
      {"TA1XX", "TA   "},
      {"TA2AKG/1", "TA   "},
      // The main prefix is upper-cased.
      {"SV2ASP/A", "SV/A "},
      {"SV2RSG/A", "SV/A "},
      {"SV2ASP/P", "SV/A "},
  };
  EXPECT_EQ(Entries(made.text), prefixes);
  EXPECT_EQ(WholeCalls(made.text), calls);
  EXPECT_EQ(made.entities, 10);
  EXPECT_EQ(made.calls, static_cast<int>(calls.size()));
  EXPECT_EQ(made.prefixes, static_cast<int>(prefixes.size() + calls.size()));
  EXPECT_EQ(ParseCountryFile(made.text).table.installedCount(), made.prefixes);

  const std::vector<std::string> lines = Lines(made.text);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines[0], "## CTCTY.DAT of 02.05.2023 from fixture/cty.dat");
  // Each entity's comment line, then its data lines and its exact-call lines.
  std::map<std::string, std::vector<std::string>> blocks;
  std::string entity;
  for (std::size_t i = 1; i < lines.size(); ++i) {
    if (lines[i].rfind("# ", 0) == 0) {
      entity = lines[i];
    } else if (lines[i][0] != '#') {
      blocks[entity].push_back(lines[i]);
    }
  }
  using Block = std::vector<std::string>;
  EXPECT_EQ(blocks.at("# Portugal"), (Block{"3 CT     CQ0,CR5,CS,CT,CT7,", "=3 CT     CT1REP,"}));
  EXPECT_EQ(blocks.at("# Asiatic Turkey, with European Turkey"),
            (Block{"3 TA     TA,TB,TA1,TB1,", "=3 TA     TA1XX,TA2AKG/1,"}));
  EXPECT_EQ(blocks.at("# Mount Athos"), (Block{"=3 SV/A   SV2ASP/A,SV2RSG/A,SV2ASP/P,"}));
  EXPECT_EQ(ParseCountryFile(made.text).shownLines,
            std::vector<std::string>{"CTCTY.DAT of 02.05.2023 from fixture/cty.dat"});
}

// The blocks go by DXCC entity, not in the file's order; a text listed twice is still the
// first listing's, as the file's own lookup has it.
TEST(CtyImport, ATextListedTwiceIsTheFirstListingsAlsoWhenItsBlockComesLater) {
  const std::string file =
      std::string(kCtyDat) +
      "Zed West:                 1:  1:  EU:    0.00:     0.00:     0.0:  *ZZ1:\n"
      "    ZZ1,XX2,=XX1A;\n"
      "Wye Land:                 1:  1:  EU:    0.00:     0.00:     0.0:  YY:\n"
      "    YY,XX2,=XX1A;\n"
      "Zed Land:                 1:  1:  EU:    0.00:     0.00:     0.0:  ZZ:\n"
      "    ZZ;\n";
  const std::string text = Imported(file).text;
  EXPECT_EQ(CountryOf(text, "XX1A"), "ZZ   ");
  EXPECT_EQ(CountryOf(text, "XX2ABC"), "ZZ   ");
  EXPECT_EQ(CountryOf(text, "YY1ABC"), "YY   ");
}

TEST(CtyImport, CallsResolveToTheirEntityAndCtAndEaKeepTheirPointsRule) {
  const std::string text = Imported(kCtyDat).text;
  struct Case {
    const char* call;
    const char* band;
    const char* country;
    int points;
  };
  const Case cases[] = {
      {"CT1ABC", "40 ", "CT   ", 3},
      {"CT1ABC", "20 ", "CT   ", 1},
      {"CR3ABC", "20 ", "CT3  ", 3},
      {"CU2ABC", "80 ", "CU   ", 3},
      {"EA1ABC", "80 ", "EA   ", 3},
      {"EA6AB", "20 ", "EA6  ", 3},
      {"EA8ABC", "40 ", "EA8  ", 3},
      {"EA9AB", "20 ", "EA9  ", 3},
      {"TA1ABC", "20 ", "TA   ", 3},
      {"TA2ABC", "20 ", "TA   ", 3},
      {"SV2ASP/A", "20 ", "SV/A ", 3},
      {"VE3ABC", "20 ", "VE   ", 3},
      // A whole call only for itself: the portable rule would give SV2ASP, the prefix EA6.
      {"SV2ASP/P", "20 ", "SV/A ", 3},
      {"EF6", "80 ", "EA   ", 3},
      {"EF6ABC", "80 ", "EA6  ", 3},
      {"CT1REPA", "80 ", "CT   ", 3},
  };
  const PrefixTable table = ParseCountryFile(text).table;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.call) + " " + c.band);
    const testing::CallCountry got = testing::ResolveCall(table, c.call, c.band);
    EXPECT_EQ(got.country, c.country);
    EXPECT_EQ(got.points, c.points);
  }
}

TEST(CtyImport, TheCsvFormGivesTheSameFileAndFoldsByDxccNumber) {
  const std::string fromDat = Imported(kCtyDat).text;
  const std::string fromCsv = Imported(kCtyCsv).text;
  // Everything but the title line is the same.
  EXPECT_EQ(fromCsv.substr(fromCsv.find("\r\n")), fromDat.substr(fromDat.find("\r\n")));

  // Only the DXCC number can tell that the Vienna centre counts for Austria; cty.dat leaves
  // it to the importer's own table.
  const std::string austria =
      "OE,Austria,206,EU,15,28,47.33,-13.33,-1.0,OE;\n"
      "*4U1V,Vienna Intl Ctr,206,EU,15,28,48.20,-16.30,-1.0,=4U1VIC =4U0R;\n";
  const std::string vienna = Imported(std::string(kCtyCsv) + austria).text;
  EXPECT_EQ(CountryOf(vienna, "4U1VIC"), "OE   ");
  const std::string austriaDat =
      "Austria:                  15:  28:  EU:   47.33:   -13.33:    -1.0:  OE:\n"
      "    OE;\n"
      "Vienna Intl Ctr:          15:  28:  EU:   48.20:   -16.30:    -1.0:  *4U1V:\n"
      "    =4U1VIC,=4U0R;\n";
  EXPECT_EQ(CountryOf(Imported(std::string(kCtyDat) + austriaDat).text, "4U1VIC"), "OE   ");
}

TEST(CtyImport, TheTitleNamesTheSourceAndItsDate) {
  // Without a version entry the date comes from the caller (the file's own date).
  const std::string full(kCtyDat);
  const std::string noVersion = full.substr(0, full.find(",=VER20230502")) + ";\n";
  EXPECT_EQ(Lines(Imported(noVersion).text)[0], "## CTCTY.DAT of 01.01.2000 from fixture/cty.dat");

  // A path too long for the screen line is named by its file name.
  const CtySource deep{"/" + std::string(90, 'd') + "/cty.dat", "01.01.2000"};
  EXPECT_EQ(Lines(Imported(kCtyDat, deep).text)[0], "## CTCTY.DAT of 02.05.2023 from cty.dat");
}

TEST(CtyImport, LongListsAreSplitIntoLinesTheLoaderReadsWhole) {
  std::string file(kCtyDat);
  file += "United States:            05:  08:  NA:   37.60:    91.87:     5.0:  K:\n    K,";
  for (int i = 0; i < 400; ++i) file += "=K" + std::to_string(1000 + i) + "XYZ,";
  file += "W;\n";
  const CountryFileImport made = Imported(file);
  int usLines = 0;
  for (const std::string& line : Lines(made.text)) {
    EXPECT_LE(line.size(), kCountryLineMax);
    if (line.rfind("=3 K  ", 0) != 0) continue;
    ++usLines;
    EXPECT_EQ(line.back(), ',');
  }
  EXPECT_GE(usLines, 12);
  // K1000XYZ is 8 characters, K1399XYZ too; all 400 are found whole.
  EXPECT_EQ(CountryOf(made.text, "K1399XYZ"), "K    ");
  EXPECT_EQ(ParseCountryFile(made.text).table.installedCount(), made.prefixes);
  EXPECT_EQ(made.prefixes, 39 + 402);
}

TEST(CtyImport, TheNamedCountriesKeepTheirIdentifiersWhateverTheFileCallsThem) {
  const std::string full(kCtyDat);
  const std::size_t at = full.find("CT3:");
  const std::string file = full.substr(0, at) + "CT9:" + full.substr(at + 4);
  EXPECT_EQ(CountryOf(Imported(file).text, "CT3ABC"), "CT3  ");
}

TEST(CtyImport, DamagedInputIsRefusedWithTheReason) {
  const std::string good(kCtyDat);
  struct Case {
    std::string name;
    std::string input;
    std::string reason;
  };
  const std::string cut = good.substr(0, good.find("CS3,") + 4);
  const Case cases[] = {
      {"empty", "", "no entities"},
      {"blank lines", "\n  \n\n", "no entities"},
      {"prose", "Dear OM, thanks for the QSO.\n", "line 1: not an entity line of a cty.csv"},
      {"binary",
       std::string("\x7F"
                   "ELF\x02\x01\x01\0\0",
                   9),
       "byte 1 is not text"},
      {"a NUL later", good.substr(0, 200) + std::string(1, '\0') + good.substr(200),
       "byte 201 is not text"},
      {"cut short", cut, "cut short"},
      {"no semicolon",
       "Azores:                   14:  36:  EU:   38.70:    27.23:    -1.0:  CU:\n    CU,\n" + good,
       "line 3: the entity \"Azores\" before it has no \";\""},
      {"a huge line", "X" + std::string(kCtyLineMax, ','), "line 1: longer than"},
      {"list before entity", "    CT,CS;\n" + good, "line 1: a prefix list outside any entity"},
      {"bad header", "Portugal: 14: 37: EU: 39.5: 8.0: CT:\n    CT;\n",
       "line 1: not an entity line of a cty.dat"},
      {"bad prefix", good + "Nowhere: 1: 1: EU: 0.0: 0.0: 0.0: XX:\n    X$X;\n",
       "line 27: \"X$X\" is not a prefix"},
      {"open override", good + "Nowhere: 1: 1: EU: 0.0: 0.0: 0.0: XX:\n    XX(14;\n",
       "line 27: \"XX(14\" is not a prefix or call with overrides"},
      {"line without end", good + "Nowhere: 1: 1: EU: 0.0: 0.0: 0.0: XX:\n    XX\n",
       "line 27: a prefix list line ends without"},
      {"csv with a field short", "CT,Portugal,272,EU,14,37,39.50,-8.00,CT;\n",
       "line 1: not an entity line of a cty.csv"},
      {"no owner", good + "Nowhere: 1: 1: EU: 0.0: 0.0: 0.0: *ZZ9:\n    ZZ9;\n", "belongs to"},
      {"one identifier twice", good + "Athos again: 1: 1: EU: 0.0: 0.0: 0.0: SV/A:\n    SY;\n",
       "\"Mount Athos\" and \"Athos again\" would both be SV/A"},
      {"identifier too long", good + "Nowhere: 1: 1: EU: 0.0: 0.0: 0.0: ABCDEF:\n    ZZ;\n",
       "cannot be a country identifier"},
      {"no Portugal", good.substr(good.find("Madeira")), "has the call CT1ABC"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const CountryFileImport made = ImportCtyText(c.input, kSource);
    EXPECT_FALSE(made.ok);
    EXPECT_TRUE(made.text.empty());
    EXPECT_NE(made.error.find(c.reason), std::string::npos) << made.error;
  }
}

TEST(CtyImportFile, WritesOnlyAWholeGoodFile) {
  testing::TempDir dir;
  dir.Write("cty.dat", kCtyDat);
  dir.Write("bad.dat", std::string(kCtyDat).substr(0, 300));
  dir.Write("CTCTY.DAT", "old\r\n");

  // A folder stands for the CTCTY.DAT in it.
  CountryFileImport made = ImportCtyFile(dir / "cty.dat", dir.path());
  ASSERT_TRUE(made.ok) << made.error;
  EXPECT_EQ(dir.Read("CTCTY.DAT"), made.text);

  made = ImportCtyFile(dir / "bad.dat", dir / "OTHER.DAT");
  EXPECT_FALSE(made.ok);
  EXPECT_FALSE(dir.Exists("OTHER.DAT"));

  // Far too large for a country file: refused before it is read.
  {
    std::ofstream big(dir / "big.dat", std::ios::binary);
    big.seekp(64 << 20);
    big.put('\n');
  }
  made = ImportCtyFile(dir / "big.dat", dir / "OTHER.DAT");
  EXPECT_FALSE(made.ok);
  EXPECT_NE(made.error.find("too large"), std::string::npos) << made.error;
  EXPECT_FALSE(dir.Exists("OTHER.DAT"));
  // Nothing but the files written here: no temporary file left behind.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()),
                          std::filesystem::directory_iterator()),
            4);
}

}  // namespace
}  // namespace miru
