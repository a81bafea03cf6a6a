// The command words in the real miru binary on a terminal: ADIF, PRINTLOG with its form,
// LOG/RES and Ctrl-Enter typed into the call field of a contest with contacts write their
// files, and the contest goes on logging.

#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "contestlog/contest_log.h"
#include "contestlog/qso_record.h"
#include "support/miru_files.h"
#include "support/temp_dir.h"
#include "support/tmux_session.h"

namespace miru {
namespace {

using namespace std::chrono_literals;
using testing::TmuxSession;

// Types the file-writing commands into the real program in tmux and compares the files they leave
// with expected text, then logs one more contact to show that the words took no contact number.
// SetUp stores two finished contacts built by Record, and the exports are worked out from these.
// Each command's closing message is awaited before its file is read. Crlf joins the expected lines
// with the line ends the program writes, one after the last line too.
std::string Crlf(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

// Encodes one contact as the program stores it. The date 100626 is day, month, year and comes back
// as 20260610 in the ADIF file; fields not set here keep the defaults of QsoRecord.
std::string Record(int number, const char* time, const char* band, const char* call,
                   const char* exchange, const char* country, const char* district,
                   std::uint8_t points) {
  QsoRecord q;
  q.number = ContactNumberText(number);
  q.date = "100626";
  q.time = time;
  q.band = band;
  q.call = call;
  q.reportSent = "59";
  q.reportReceived = "59";
  q.exchangeReceived = exchange;
  q.countryPrefix = country;
  q.district = district;
  q.points = points;
  const QsoBytes bytes = EncodeQso(q);
  return std::string(bytes.begin(), bytes.end());
}

// Today as the program's clock gives it: UTC, DDMMYY.
std::string TodayText() {
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  // UTC, as local time could give another day than the program near midnight.
  gmtime_r(&now, &utc);
  // Six digits and the closing zero take 7 of the 8 bytes.
  char text[8];
  std::strftime(text, sizeof text, "%d%m%y", &utc);
  return text;
}

class CommandsInTmux : public ::testing::Test {
 protected:
  // Without tmux the test is skipped, but a missing binary fails it. Either way the body does not
  // run, so session_ is not used while empty.
  void SetUp() override {
    if (!testing::TmuxInstalled()) GTEST_SKIP() << "tmux is not installed";
    ASSERT_TRUE(std::filesystem::exists(testing::kMiruBinary)) << "build the miru target first";
    std::filesystem::copy_file(testing::kShippedCountryFile, dir_ / "CTCTY.DAT");
    // These lines come back in the Cabrillo file: call, name, address, an empty second address
    // line, and LX as the exchange sent.
    dir_.Write("T.PAR", "CT1ABC\r\nJOAO SILVA\r\nRUA A 1\r\n\r\nLX\r\n0\r\n");
    // As the program writes them: the district LX new on 40 m.
    dir_.Write("T.LOG", Record(1, "1200", "20 ", "EA1ABC", "005", "EA   ", "", 1) +
                            Record(2, "1201", "40 ", "CT1XYZ", "LX", "CT   ", "LX_", 3));
    // MIRU_DRIVE_A makes a second temporary folder stand for drive A:, so the copy can be compared
    // with the original.
    session_.emplace(
        TmuxSession::Options{dir_.path(),
                             {testing::kMiruBinary, "T"},
                             {"TERM=tmux-256color", "MIRU_DRIVE_A=" + drive_.path().string()}});
  }

  TmuxSession& tmux() { return *session_; }
  ::testing::AssertionResult Shows(std::string_view text) {
    if (tmux().WaitForText(text, 5s)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "\"" << text << "\" never shown:\n" << tmux().Capture();
  }
  // A command word in the call field, and the message it ends with.
  ::testing::AssertionResult Command(std::string_view word, std::string_view message) {
    // The word goes into the call field like a call, so the field must be empty when this starts.
    tmux().Type(word);
    tmux().SendKeys({"Enter"});
    return Shows(message);
  }

  // session_ comes last and is destroyed first, before the two folders the program works in.
  testing::TempDir dir_;
  testing::TempDir drive_;
  std::optional<TmuxSession> session_;
};

TEST_F(CommandsInTmux, TheFileWordsWriteTheirFilesAndTheContestGoesOn) {
  // PassStartUp gives back the text it waited for in vain, or nothing when the log was reached.
  if (const auto missing = tmux().PassStartUp()) {
    FAIL() << "\"" << *missing << "\" never shown:\n" << tmux().Capture();
  }
  // Esc is a key of its own only when nothing follows within 40 ms: wait for the time check
  // to close and the entry line below the two contacts to show its band.
  ASSERT_TRUE(tmux().WaitUntil([](const std::vector<std::string>& l) {
    return TmuxSession::Cells(l, 9, 5, 8) == "   3" && TmuxSession::Cells(l, 9, 30, 31) == "20";
  })) << tmux().Capture();

  ASSERT_TRUE(Command("adif", "CONVERSION READY -> T.ADI !"));
  // The number in a tag is the length of its value: 6 for EA1ABC, 2 for the frequency 14, 1 for 7.
  EXPECT_EQ(dir_.Read("T.ADI"),
            Crlf({"Export from MIRU(RIraror) ver 1.0\xE1 *** CT1ABC *** " + TodayText() + " <eoh>",
                  "<call:6>EA1ABC <qso_date:8:d>20260610 <time_on:4>1200 <band:3>20m ",
                  "<freq:2>14 <mode:3>SSB <rst_sent:2>59 <rst_rcvd:2>59 <eor>",
                  "<call:6>CT1XYZ <qso_date:8:d>20260610 <time_on:4>1201 <band:3>40m ",
                  "<freq:1>7 <mode:3>SSB <rst_sent:2>59 <rst_rcvd:2>59 <eor>"}));

  ASSERT_TRUE(Command("printlog", " C O N T E S T   L O G   P R I N T "));
  // The answers follow the order of the form. FT-1000, 100 and DIPOLE return as the RIG, PWR and
  // ANT lines, CT1ABC as the operator and REP as the club.
  for (const char* answer : {"FT-1000", "0", "100", "DIPOLE", "CT1ABC", "REP"}) {
    tmux().Type(answer);
    tmux().SendKeys({"Enter"});
  }
  // The page length is asked for after the form, so its prompt is awaited before the number is
  // typed.
  ASSERT_TRUE(Shows("Lines / page   :"));
  tmux().Type("50");
  tmux().SendKeys({"Enter"});
  ASSERT_TRUE(Shows("CONTEST LOG  OK -> T.FIL !"));
  ASSERT_TRUE(Shows("CABRILLO FILE OK -> T.CBR !"));
  // The claimed score is 1+3 points times three multipliers, EA, CT and the district LX_: 4 x 3 =
  // 12.
  EXPECT_EQ(
      dir_.Read("T.CBR"),
      Crlf({"START-OF-LOG: 2.0", "CALLSIGN: CT1ABC", "CATEGORY: SOMB SSB", "CLAIMED-SCORE: 12",
            "CLUB: REP", "CONTEST: MIRU-Contest", "NAME: JOAO SILVA", "ADDRESS: RUA A 1",
            "ADDRESS: ", "OPERATORS: CT1ABC", "SOAPBOX: RIG:FT-1000", "SOAPBOX: PWR:100",
            "SOAPBOX: ANT:DIPOLE", "SOAPBOX: SW:MIRU Contest(CT) ver 1.0\xE1",
            "QSO: 14000 PH 2026-06-10 1200 CT1ABC        59 LX    EA1ABC        59  005 0",
            "QSO:  7000 PH 2026-06-10 1201 CT1ABC        59 LX    CT1XYZ        59   LX 0",
            "END-OF-LOG:"}));
  // The printed log is checked by sample lines, not as a whole. Its contact lines put the day
  // first, as 10-06-26, where T.RES below puts the month first, as 06/10/26.
  const std::string fil = dir_.Read("T.FIL");
  for (const char* line :
       {"              TX/RX    : FT-1000\r\n", "              A N T    : DIPOLE\r\n",
        "                            PAGE  : 2 of 3\r\n", "       CLAIMED SCORE    :  12\r\n",
        "    1  10-06-26  1200  SSB  EA1ABC         20  59 59 005  1 EA    \r\n",
        "    2  10-06-26  1201  SSB  CT1XYZ         40  59 59 LX   3 CT    LX_\r\n"}) {
    EXPECT_NE(fil.find(line), std::string::npos) << line;
  }

  ASSERT_TRUE(Command("log-res", "CONVERSION READY   -> T.RES !"));
  EXPECT_EQ(dir_.Read("T.RES"), Crlf({"06/10/26 1200    1 20  SSB  EA1ABC         59",
                                      "06/10/26 1201    2 40  SSB  CT1XYZ         59"}));

  // Sent as a line feed, which the program takes as Ctrl+Enter and tells apart from the carriage
  // return of Enter.
  tmux().SendKeys({"C-j"});  // Ctrl+Enter
  ASSERT_TRUE(Shows("CONTEST-LOG SAVED TO DRIVE A: !"));
  EXPECT_EQ(drive_.Read("T.LOG"), dir_.Read("T.LOG"));
  // Eight bytes are the six letters of the call and its line end.
  EXPECT_EQ(drive_.Read("T.PAR").substr(0, 8), "CT1ABC\r\n");

  // The words were never logged: the next contact is number 3.
  tmux().Type("dl1aa");
  tmux().SendKeys({"Enter", "Enter", "Enter"});
  tmux().Type("7");
  tmux().SendKeys({"Enter"});
  // Contact 3 stands on row 9, so number 4 on row 10 means it is finished and the program can be
  // left.
  ASSERT_TRUE(tmux().WaitUntil([](const std::vector<std::string>& l) {
    return TmuxSession::Cells(l, 10, 5, 8) == "   4";
  })) << tmux().Capture();
  tmux().SendKeys({"M-x"});
  ASSERT_TRUE(Shows("Are you sure ?  (Y/N)"));
  tmux().SendKeys({"y"});
  ASSERT_EQ(tmux().WaitForExit(5s), 0);
  const std::string log = dir_.Read("T.LOG");
  // Two stored contacts and the new one; a command word logged by mistake would make the file
  // longer.
  ASSERT_EQ(log.size(), 3 * kQsoRecordSize);
  // The third record begins after two whole ones.
  const QsoRecord third =
      DecodeQso(reinterpret_cast<const std::uint8_t*>(log.data()) + 2 * kQsoRecordSize);
  EXPECT_EQ(third.call, "DL1AA");
  // The 7 typed is stored padded to three digits.
  EXPECT_EQ(third.exchangeReceived, "007");
}

}  // namespace
}  // namespace miru
