/*
 * Each test builds a contest log in memory, converts it through ConvertToRes or ResText, and
 * compares the whole text, so a shifted column or a changed line end fails it.
 */
#include "commands/res_export.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "commands/contest_fixture.h"
#include "support/temp_dir.h"

namespace miru {
namespace {

using testing::ContestFixture;
using testing::CrLf;

// The calls run from 4 to 14 characters; VP2EE/DL1ABC/P fills its column, leaving one space before
// the 59.
TEST(ResExport, TheSmallContestByteForByte) {
  testing::TempDir dir;
  ContestFixture contest;
  ConvertToRes(contest.input(), dir / "TEST.RES");
  EXPECT_EQ(dir.Read("TEST.RES"), CrLf({
                                      "06/10/26 1200    1 160 SSB  EA1ABC         59",
                                      "06/10/26 1201    2 80  SSB  CT1XYZ         59",
                                      "06/10/26 1202    3 80  SSB  CT4AAA         59",
                                      "06/10/26 1203    4 40  SSB  DL1AA/P        59",
                                      "06/10/26 1204    5 20  SSB  VP2EE/DL1ABC/P 59",
                                      "06/10/26 1205    6 20  SSB  F5XYZ          59",
                                      "06/10/26 1206    7 20  SSB  F5XYZ          59",
                                      "06/15/99 2359    8 15  SSB  W1AW           59",
                                      "06/10/26 1208    9 10  SSB  JA1XX          59",
                                  }));
}

TEST(ResExport, AnEmptyLogIsAnEmptyFile) {
  testing::TempDir dir;
  // Old contents are put there first, so the empty result proves a replacement.
  dir.Write("TEST.RES", "an older conversion\r\n");
  ContestFixture contest(std::vector<testing::ContactSpec>{});
  ConvertToRes(contest.input(), dir / "TEST.RES");
  EXPECT_TRUE(dir.Exists("TEST.RES"));
  EXPECT_EQ(dir.Read("TEST.RES"), "");
}

TEST(ResExport, ThePositionIsThePlaceInTheLogNotTheNumberField) {
  ContestFixture contest({{"100626", "1200", "20 ", "K1A", "", "", 1}});
  // These bytes are no digits, so the 1 in the line can only come from the contact's index. The
  // date 100626, day first, comes out as 06/10/26.
  contest.log.at(1).number = "\xFE\xFE\xFE\xFE";
  EXPECT_EQ(ResText(contest.input()), "06/10/26 1200    1 20  SSB  K1A            59\r\n");
}

}  // namespace
}  // namespace miru
