/*
 * Compares the exported Cabrillo text with lines written out in full, once read back from a file
 * on disk and once taken as a string, and then tries the band and mode conversions alone. Both
 * whole-text tests take their opening lines from one helper and append the contacts and the
 * closing line themselves. Since the comparison is of whole texts, one blank, one line end or one
 * swapped line is enough to fail them.
 */
#include "commands/cabrillo_export.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "commands/contest_fixture.h"
#include "support/temp_dir.h"

namespace miru {
namespace {

using testing::ContestFixture;
using testing::CrLf;

// Only the score and the address vary between the tests. The call, name, club, operators and
// equipment repeat what ContestFixture puts into its station and print details, so a change there
// has to be made here too. The second ADDRESS line is blank even when an address is given.
std::vector<std::string> Header(const std::string& score, const std::string& address) {
  return {
      "START-OF-LOG: 2.0",
      "CALLSIGN: CT1ABC",
      "CATEGORY: SOMB SSB",
      "CLAIMED-SCORE: " + score,
      "CLUB: REP",
      "CONTEST: MIRU-Contest",
      "NAME: JOAO SILVA",
      "ADDRESS: " + address,
      "ADDRESS: ",
      "OPERATORS: CT1ABC CT2XYZ",
      "SOAPBOX: RIG:FT-1000",
      "SOAPBOX: PWR:100",
      "SOAPBOX: ANT:DIPOLE",
      "SOAPBOX: SW:MIRU Contest(CT) ver 1.0\xE1",
  };
}

TEST(CabrilloExport, TheSmallContestByteForByte) {
  testing::TempDir dir;
  ContestFixture contest;
  ExportCabrillo(contest.input(), dir / "TEST.CBR");
  // 120 is 15 points times 8 multipliers. The 160 m contact has its QSO line below but adds
  // neither a point nor a multiplier.
  std::vector<std::string> lines = Header("120", "RUA A 1, LISBOA");
  for (const char* qso : {
           "QSO:  1800 PH 2026-06-10 1200 CT1ABC        59 LX    EA1ABC        59  001 0",
           "QSO:  3500 PH 2026-06-10 1201 CT1ABC        59 LX    CT1XYZ        59   LX 0",
           "QSO:  3500 PH 2026-06-10 1202 CT1ABC        59 LX    CT4AAA        59   PT 0",
           "QSO:  7000 PH 2026-06-10 1203 CT1ABC        59 LX    DL1AA/P       59  012 0",
           // The whole 14 characters, the rest of the line one column to the right.
           "QSO: 14000 PH 2026-06-10 1204 CT1ABC        59 LX    VP2EE/DL1ABC/P 59  123 0",
           "QSO: 14000 PH 2026-06-10 1205 CT1ABC        59 LX    F5XYZ         59  005 0",
           "QSO: 14000 PH 2026-06-10 1206 CT1ABC        59 LX    F5XYZ         59  007 0",
           // 1999, as the ADI file dates it; the empty exchange as four blanks.
           "QSO: 21000 PH 1999-06-15 2359 CT1ABC        59 LX    W1AW          59      0",
           "QSO: 28000 PH 2026-06-10 1208 CT1ABC        59 LX    JA1XX         59 1234 0",
       }) {
    lines.push_back(qso);
  }
  lines.push_back("END-OF-LOG:");
  EXPECT_EQ(dir.Read("TEST.CBR"), CrLf(lines));
}

TEST(CabrilloExport, AnEmptyLogIsTheHeaderAndTheClosingLine) {
  ContestFixture contest(std::vector<testing::ContactSpec>{});
  // The fixture sets an address even for an empty log; clearing it leaves both ADDRESS lines
  // blank.
  contest.station.homeAddress = "";
  std::vector<std::string> lines = Header("0", "");
  lines.push_back("END-OF-LOG:");
  EXPECT_EQ(CabrilloText(contest.input()), CrLf(lines));
}

TEST(CabrilloExport, FrequenciesOfBandAndFrequencyTexts) {
  const std::vector<std::pair<const char*, const char*>> table = {
      {"160", " 1800"}, {"1.8", " 1800"}, {"80 ", " 3500"}, {"3.5", " 3500"}, {"40 ", " 7000"},
      {"7.0", " 7000"}, {"20 ", "14000"}, {"14 ", "14000"}, {"15 ", "21000"}, {"21 ", "21000"},
      {"10 ", "28000"}, {"28 ", "28000"}, {"50 ", "50000"}, {"144", "144.0"}, {"432", "432.0"},
      {"80", "     "},  // compared whole: without its blank it is no band text
      {"", "     "},
  };
  for (const auto& [band, frequency] : table) {
    // The quotes in the message make the trailing blank visible, which is all that separates "80 "
    // from "80".
    EXPECT_EQ(CabrilloFrequency(band), frequency) << "\"" << band << "\"";
  }
  EXPECT_EQ(CabrilloMode("SSB"), "PH");
  EXPECT_EQ(CabrilloMode("CW"), "CW");
  EXPECT_EQ(CabrilloMode(""), "CW");
}

}  // namespace
}  // namespace miru
