#pragma once
// A small contest for the report: a day's evening and the next night with a gap between,
// districts on 80 and 40 m (one of them a longer key), a contact without date and time, a call
// of no country, and a 20 m contact whose district field stayed from another band. The
// figures the tests expect are worked out by hand beside each contact.

#include <string>
#include <vector>

#include "commands/contest_fixture.h"

namespace miru::testing {

// The countries the calls resolve to; identifiers as the stored ones, 5 characters.
inline constexpr char kReportCountryFile[] =
    "## report countries\r\n"
    "2 DL     DL,DA,\r\n"
    "2 F      F,\r\n"
    "3 CT     CT,CS,\r\n"
    "3 EA     EA,\r\n"
    "1 K      K,W,\r\n"
    "1 JA     JA,\r\n";

//   #  time        band  new multipliers
inline const std::vector<ContactSpec> kReportContest = {
    {"100626", "1158", "20 ", "DL1AA", "001", "DL   ", 2},  //  1  DL on 20
    {"100626", "1203", "20 ", "DL2BB", "002", "DL   ", 2},  //  2
    {"100626", "1205", "20 ", "F5XX", "003", "F    ", 2},   //  3  F on 20
    {"100626", "1209", "40 ", "CT1XYZ", "LX", "CT   ", 3},  //  4  CT and LX on 40
    {"100626", "1210", "40 ", "CT4AAA", "LX", "CT   ", 3},  //  5
    {"100626", "1212", "40 ", "CT7BBB", "PT", "CT   ", 3},  //  6  PT on 40
    {"100626", "1230", "80 ", "CT1XYZ", "LX", "CT   ", 3},  //  7  CT and LX on 80
    {"100626", "1301", "20 ", "DL3CC", "LX", "DL   ", 2},   //  8  (its district field: LX_)
    {"100626", "1305", "160", "EA1ZZ", "004", "EA   ", 1},  //  9  EA on 160
    {"100626", "1600", "15 ", "W1AW", "005", "K    ", 1},   // 10  K on 15
    {"110626", "0100", "10 ", "JA1XX", "006", "JA   ", 1},  // 11  JA on 10
    {"", "", "20 ", "DL4DD", "007", "DL   ", 2},            // 12  no date or time
    {"100626", "1302", "20 ", "QQ1QQ", "008", "", 0},       // 13  no country
    {"110626", "0130", "40 ", "CS2CC", "LXA", "CT   ", 3},  // 14  LXA on 40
};
// Bands 80 to 10 m: 1 + 4 + 6 + 1 + 1 contacts; 2 + 4 + 2 + 1 + 1 = 10 multipliers;
// 3 + 12 + 10 + 1 + 1 = 27 points; claimed score 270.

inline ContestFixture ReportContest() {
  ContestFixture contest(std::vector<ContactSpec>{});
  for (const ContactSpec& c : kReportContest) {
    QsoRecord& qso = contest.Add(c);
    // Moved from 80 m after its district was counted: the field stays, the list has nothing.
    if (qso.call == "DL3CC") qso.district = "LX_";
  }
  contest.SetEntryBand("20 ");
  return contest;
}

}  // namespace miru::testing
