/*
 * Checks the older ADIF export in three ways: the exact bytes for a small contest and for an empty
 * log, single lines for contacts with awkward dates, calls or reports, and the records a separate
 * ADIF reader finds. Each test builds a ContestFixture and passes its input() either to AdifText,
 * for the text in memory, or to ExportAdif, for a file in a temporary directory. A contact takes
 * two lines here, and its frequency is a fixed text for its band. The reader test needs node and
 * its package installed, and fails without them.
 */
#include "commands/adif_export.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "commands/contest_fixture.h"
#include "support/temp_dir.h"
#include "support/tmux_session.h"

namespace miru {
namespace {

using testing::ContestFixture;
using testing::CrLf;

// The escape is one byte, 0xE1, the sharp s of code page 437; the header is not turned into ASCII
// as in the ADIF 3 file. The date is day, month, year: 14 June 2026.
const std::string kHeader = "Export from MIRU(RIraror) ver 1.0\xE1 *** CT1ABC *** 140626 <eoh>";

// The first line of each contact ends with a blank before its CR LF, and the strings keep it
// because the comparison is byte for byte.
TEST(AdifExport, TheSmallContestByteForByte) {
  testing::TempDir dir;
  ContestFixture contest;
  ExportAdif(contest.input(), dir / "TEST.ADI");
  const std::string expected = CrLf({
      kHeader,
      "<call:6>EA1ABC <qso_date:8:d>20260610 <time_on:4>1200 <band:4>160m ",
      "<freq:3>1.8 <mode:3>SSB <rst_sent:2>59 <rst_rcvd:2>59 <eor>",
      "<call:6>CT1XYZ <qso_date:8:d>20260610 <time_on:4>1201 <band:3>80m ",
      "<freq:3>3.5 <mode:3>SSB <rst_sent:2>59 <rst_rcvd:2>59 <eor>",
      "<call:6>CT4AAA <qso_date:8:d>20260610 <time_on:4>1202 <band:3>80m ",
      "<freq:3>3.5 <mode:3>SSB <rst_sent:2>59 <rst_rcvd:2>59 <eor>",
      "<call:7>DL1AA/P <qso_date:8:d>20260610 <time_on:4>1203 <band:3>40m ",
      "<freq:1>7 <mode:3>SSB <rst_sent:2>59 <rst_rcvd:2>59 <eor>",
      "<call:14>VP2EE/DL1ABC/P <qso_date:8:d>20260610 <time_on:4>1204 <band:3>20m ",
      "<freq:2>14 <mode:3>SSB <rst_sent:2>59 <rst_rcvd:2>59 <eor>",
      "<call:5>F5XYZ <qso_date:8:d>20260610 <time_on:4>1205 <band:3>20m ",
      "<freq:2>14 <mode:3>SSB <rst_sent:2>59 <rst_rcvd:2>59 <eor>",
      "<call:5>F5XYZ <qso_date:8:d>20260610 <time_on:4>1206 <band:3>20m ",
      "<freq:2>14 <mode:3>SSB <rst_sent:2>59 <rst_rcvd:2>59 <eor>",
      "<call:4>W1AW <qso_date:8:d>19990615 <time_on:4>2359 <band:3>15m ",
      "<freq:2>21 <mode:3>SSB <rst_sent:2>59 <rst_rcvd:2>59 <eor>",
      "<call:5>JA1XX <qso_date:8:d>20260610 <time_on:4>1208 <band:3>10m ",
      "<freq:2>28 <mode:3>SSB <rst_sent:2>59 <rst_rcvd:2>59 <eor>",
  });
  EXPECT_EQ(dir.Read("TEST.ADI"), expected);
}

TEST(AdifExport, AnEmptyLogIsTheHeaderLineAlone) {
  // The vector is spelled out because a fixture made without arguments holds the nine contacts of
  // the small contest.
  ContestFixture contest(std::vector<testing::ContactSpec>{});
  EXPECT_EQ(AdifText(contest.input()), kHeader + "\r\n");
}

// The first line of the only contact, or its second line.
struct OneContactCase {
  // Becomes part of the test's name, so it must be unique and hold only letters, digits and
  // underscores.
  const char* name;
  testing::ContactSpec contact;
  int line;  // 1 or 2
  std::string expected;
};

class AdifContact : public ::testing::TestWithParam<OneContactCase> {};

TEST_P(AdifContact, Fields) {
  ContestFixture contest({GetParam().contact});
  const std::string text = AdifText(contest.input());
  std::vector<std::string> lines;
  // Cuts at each CR LF and steps over its two bytes. Text after the last CR LF would not be
  // collected.
  for (std::size_t at = 0, end; (end = text.find("\r\n", at)) != std::string::npos; at = end + 2)
    lines.push_back(text.substr(at, end - at));
  // Header plus two lines. It must be an ASSERT, because the next line indexes the vector and
  // would read past its end if lines were missing.
  ASSERT_EQ(lines.size(), 3u) << text;
  EXPECT_EQ(lines[static_cast<std::size_t>(GetParam().line)], GetParam().expected);
}

// The two year cases stand on either side of the change of century: 90 gives 2090, 91 gives 1991.
// In "0101X9" the year counts as 0 only for choosing the century; its characters are still copied,
// giving 20X90101. Lengths are counted after blanks are removed, so "EA 1AB" has length 5 and "5
// 9" length 2.
INSTANTIATE_TEST_SUITE_P(
    Cases, AdifContact,
    ::testing::Values(
        OneContactCase{"Year90IsThisCentury",
                       {"311290", "0001", "20 ", "K1A", "", "", 1},
                       1,
                       "<call:3>K1A <qso_date:8:d>20901231 <time_on:4>0001 <band:3>20m "},
        OneContactCase{"Year91IsTheLastCentury",
                       {"010191", "0001", "20 ", "K1A", "", "", 1},
                       1,
                       "<call:3>K1A <qso_date:8:d>19910101 <time_on:4>0001 <band:3>20m "},
        OneContactCase{"YearThatIsNoNumberCountsAs0",
                       {"0101X9", "0001", "20 ", "K1A", "", "", 1},
                       1,
                       "<call:3>K1A <qso_date:8:d>20X90101 <time_on:4>0001 <band:3>20m "},
        OneContactCase{"SpacesLeaveTheCallAndTheirLengthWithThem",
                       {"100626", "1200", "40 ", "EA 1AB", "", "", 1},
                       1,
                       "<call:5>EA1AB <qso_date:8:d>20260610 <time_on:4>1200 <band:3>40m "},
        OneContactCase{"AReportWithASpaceCountsOnlyItsDigits",
                       {"100626", "1200", "15 ", "K1A", "", "", 1, "5 9", "579"},
                       2,
                       "<freq:2>21 <mode:3>SSB <rst_sent:2>59 <rst_rcvd:3>579 <eor>"}),
    [](const auto& info) { return std::string(info.param.name); });

// The ADI file as a general ADIF reader sees it: adif-parser-ts, run by node.
TEST(AdifExport, AnAdifReaderFindsEveryContactWithTheLogsValues) {
  testing::TempDir dir;
  ContestFixture contest;
  ExportAdif(contest.input(), dir / "TEST.ADI");

  const std::string script =
      std::string(MIRU_SOURCE_DIR) + "/tests/commands/adif_reader/read_adif.js";
  const testing::ProcessResult read =
      testing::RunProcess({"node", script, (dir / "TEST.ADI").string()});
  // The script's output is shown on failure, as it is the only sign of why node stopped.
  ASSERT_EQ(read.status, 0) << "node or adif-parser-ts is missing (scripts/deps installs "
                               "them with `miru_install_missing test`): "
                            << read.output;

  // Indexed by BandIndexOf, with an unused entry at 0: 160 m is at 1, 10 m at 6.
  const char* frequencies[] = {"", "1.8", "3.5", "7", "14", "21", "28"};
  std::string records;
  for (int i = 1; i <= contest.log.logged(); ++i) {
    const QsoRecord& q = contest.log.at(i);
    const std::string date = q.date.str();
    // Enough for this contest, whose only year outside this century is 99; the full rule is tested
    // in the cases above.
    const std::string century = date.substr(4) == "99" ? "19" : "20";
    std::string band = q.band.str();
    if (band.back() == ' ') band.pop_back();
    // The keys are written in alphabetical order by hand, to match the reader's output character
    // for character.
    records += std::string(i > 1 ? "," : "") + "{\"band\":\"" + band + "m\",\"call\":\"" +
               q.call.str() + "\",\"freq\":\"" + frequencies[BandIndexOf(q.band)] +
               "\",\"mode\":\"SSB\",\"qso_date\":\"" + century + date.substr(4, 2) +
               date.substr(2, 2) + date.substr(0, 2) + "\",\"rst_rcvd\":\"" +
               q.reportReceived.str() + "\",\"rst_sent\":\"" + q.reportSent.str() +
               "\",\"time_on\":\"" + q.time.str() + "\"}";
  }
  // The header's byte 0xE1 comes back as the character U+00E1, because the reader side takes each
  // byte as one character and not as code page 437. The end tag and the blank before it are not
  // part of the text.
  const std::string expected =
      "{\"header\":{\"text\":\"Export from MIRU(RIraror) ver 1.0\\u00e1 *** CT1ABC *** 140626\"},"
      "\"records\":[" +
      records + "]}\n";
  EXPECT_EQ(read.output, expected);
}

}  // namespace
}  // namespace miru
