/*
 * Checks the contest's constant tables and the small lookups that classify a text by its leading
 * characters. Texts flattens a table into plain strings, so one comparison covers wording, order
 * and length together. The lookups run over tables of cases that include texts too short to match,
 * and those cases print the text in quotes on failure so that blanks show.
 */
#include "contestlog/band_tables.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace miru {
namespace {

// The tables count from 1, so row 0 is skipped and a table of M rows gives M - 1 texts.
template <std::size_t N, std::size_t M>
std::vector<std::string> Texts(const std::array<FixedText<N>, M>& table) {
  std::vector<std::string> texts;
  for (std::size_t i = 1; i < M; ++i) texts.push_back(table[i].str());
  return texts;
}

TEST(BandTables, HoldTheContestsVocabularyInOrder) {
  using V = std::vector<std::string>;
  // Two-digit bands carry a trailing blank to fill three characters, which BandIndexOf depends on:
  // "80 " is band 2, while "80" is no band.
  EXPECT_EQ(Texts(BandTable), (V{"160", "80 ", "40 ", "20 ", "15 ", "10 "}));
  EXPECT_EQ(Texts(FrequencyTable), (V{"1.8", "3.5", "7", "14", "21", "28"}));
  EXPECT_EQ(Texts(DistrictAbbrevTable),
            (V{"AV", "BJ", "BR", "BG", "CB", "CO", "EV", "FR", "GD", "LR",
               "LX", "PG", "PT", "SR", "ST", "VC", "VR", "VS", "AC", "MD"}));
  EXPECT_EQ(
      Texts(DistrictNameTable),
      (V{"AVEIRO",  "BEJA",        "BRAGA",     "BRAGANCA", "CAST.BRANCO", "COIMBRA", "EVORA",
         "FARO",    "GUARDA",      "LEIRA",     "LISBOA",   "PORTALEGRE",  "PORTO",   "SANTAREM",
         "SETUBAL", "VIANA DO C.", "VILA REAL", "VISEU",    "ACORES",      "MADEIRA"}));
  EXPECT_EQ(Texts(PortableSuffixTable), (V{"MM", "AM", "QRP"}));
}

TEST(BandTables, BandIndexOfLooksAtTheFirstThreeCharacters) {
  const struct {
    std::string_view text;
    BandIndex index;
  } cases[] = {
      {"160", 1},
      {"80 ", 2},
      {"40 ", 3},
      {"20 ", 4},
      {"15 ", 5},
      {"10 ", 6},
      {"40 m", 3},
      {"160X", 1},
      // None of the six: the unused row 0 of the per-band tables.
      {"80", 0},
      {"", 0},
      {"2 0", 0},
      {"6  ", 0},
      {std::string_view("\0\0\0", 3), 0},
  };
  for (const auto& c : cases) EXPECT_EQ(BandIndexOf(c.text), c.index) << '"' << c.text << '"';
}

TEST(BandTables, StartsWithDigitLooksAtTheFirstCharacterOnly) {
  const struct {
    std::string_view text;
    bool digit;
  } cases[] = {{"5", true},   {"59", true},   {"0", true}, {"9AB", true}, {"1AB", true},
               {"CT", false}, {"AB1", false}, {"", false}, {" 5", false}, {"/", false}};
  for (const auto& c : cases) EXPECT_EQ(StartsWithDigit(c.text), c.digit) << '"' << c.text << '"';
}

TEST(BandTables, IsDistrictAbbrevTakesTheFirstTwoCharacters) {
  for (std::size_t i = 1; i < DistrictAbbrevTable.size(); ++i) {
    EXPECT_TRUE(IsDistrictAbbrev(DistrictAbbrevTable[i])) << DistrictAbbrevTable[i].str();
  }
  // A longer text passes on its first two characters, so "LXAB" counts as LX, while "M" is too
  // short and "lx" fails because case matters.
  const struct {
    std::string_view text;
    bool district;
  } cases[] = {{"MD", true},  {"MDA", true}, {"LXAB", true}, {"M", false},
               {"XX", false}, {"lx", false}, {"", false},    {" LX", false}};
  for (const auto& c : cases) {
    EXPECT_EQ(IsDistrictAbbrev(c.text), c.district) << '"' << c.text << '"';
  }
}

}  // namespace
}  // namespace miru
