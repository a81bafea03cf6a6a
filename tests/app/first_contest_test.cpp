// What a newcomer meets first: the name prompt, the messages of a refused start, the hint to
// the installed country file, and the demo contest matching the shipped country file.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>

#include "app/startup_messages.h"
#include "contestlog/band_book.h"
#include "contestlog/contest_log.h"
#include "contestlog/qso_record.h"
#include "countries/country_file.h"
#include "countries/resolve.h"
#include "display/console/console.h"
#include "support/program_driver.h"
#include "support/tmux_session.h"

namespace miru {
namespace {

using testing::ProgramDriver;

// The whole key script is queued before Start, and the Then callbacks read the screen when the
// script reaches them. The prompt text fills columns 5 to 36 of row 7, so input begins at column
// 37. After the refused name those columns must be blank and the cursor back at 37. The status
// stays empty because the script runs out while the prompt is still waiting.
TEST(NamePrompt, ARefusedNameLeavesNothingUnderTheNextOne) {
  ProgramDriver d;
  d.dir.Write("OLD.PAR", "CT1ABC\r\n\r\n\r\n\r\nLX\r\n0\r\n");  // the prompt on row 7
  d.keys.Key(' ').Pause(std::chrono::milliseconds(50));
  d.keys.Type("toolong.nam")
      .Key(key::kEnter)
      .Then([&] {
        EXPECT_EQ(d.Row(7, 5, 80), "Enter file name (max. 8 char) : " + std::string(44, ' '));
        EXPECT_EQ(d.program->console().WhereX(), 37);
      })
      .Type("ab")
      .Then([&] { EXPECT_EQ(d.Row(7, 37, 50), "ab" + std::string(12, ' ')); })
      .Key(key::kBackspace)
      .Type("b.c")
      .Key(key::kEnter)
      .Then([&] { EXPECT_EQ(d.Row(7, 37, 50), std::string(14, ' ')); });
  d.Start();
  EXPECT_FALSE(d.status);
}

TEST(StartMessages, BytesThatCouldDriveTheTerminalAreEscaped) {
  // A backslash in the input is doubled, so a typed "\x1B" cannot be mistaken for an escaped byte,
  // and UTF-8 is escaped byte by byte. The "\x9b" literal is split because a hex escape would
  // otherwise swallow the digits 31 after it. The NUL case passes its length of 4, since a plain
  // literal would end at the NUL.
  const std::pair<std::string, std::string> cases[] = {
      {"CONTEST", "CONTEST"},
      {"a b/../c", "a b/../c"},
      {"\x1b[2J", "\\x1B[2J"},
      {"x\x07\r\n\t", "x\\x07\\x0D\\x0A\\x09"},
      {"\x9b"
       "31m\x7f",
       "\\x9B31m\\x7F"},
      {"caf\xc3\xa9", "caf\\xC3\\xA9"},
      {"say \"hi\" \\", "say \\\"hi\\\" \\\\"},
      {std::string("n\0ul", 4), "n\\x00ul"},
  };
  for (const auto& [raw, shown] : cases) EXPECT_EQ(EscapedForTerminal(raw), shown);
}

// The name holds the terminal sequence that sets a window title, ESC ]0; up to BEL, which would
// take effect if the message echoed it raw.
TEST(StartMessages, ARefusedContestNameIsEchoedEscaped) {
  ProgramDriver d;
  d.Start({"\x1b]0;owned\x07/x"});
  ASSERT_TRUE(d.status);
  EXPECT_EQ(*d.status, 2);
  const std::string& message = d.program->exitMessage();
  EXPECT_EQ(message.rfind("miru: \"\\x1B]0;owned\\x07/x\" is not a contest name.", 0), 0u)
      << message;
  // The cast matters where char is signed: a byte of 0x80 or more would compare as negative and
  // fail. Line breaks are below 0x20 too, so the message must be a single line.
  for (const char c : message) EXPECT_GE(static_cast<unsigned char>(c), 0x20) << message;
}

// The flag says whether the file is installed. If it is, the hint is a command to paste, so a path
// with a space is quoted and a plain one is left as it is.
TEST(StartMessages, TheHintSaysHowToCopyTheInstalledFile) {
  EXPECT_EQ(CountryFileHint("/usr/local/share/miru/CTCTY.DAT", true),
            "miru: the installed country file is /usr/local/share/miru/CTCTY.DAT; copy it into "
            "this folder with: cp /usr/local/share/miru/CTCTY.DAT .");
  EXPECT_EQ(CountryFileHint("/opt/my miru/share/miru/CTCTY.DAT", true),
            "miru: the installed country file is /opt/my miru/share/miru/CTCTY.DAT; copy it "
            "into this folder with: cp '/opt/my miru/share/miru/CTCTY.DAT' .");
  const std::string none = CountryFileHint("/usr/local/share/miru/CTCTY.DAT", false);
  EXPECT_EQ(none.rfind("miru: no country file is installed at /usr/local/share/miru/CTCTY.DAT", 0),
            0u)
      << none;
  EXPECT_NE(none.find("data/"), std::string::npos) << none;
}

// Comparing the whole output, not just its start, shows that the "miru: " prefix is printed once
// and nothing follows the message.
TEST(StartMessages, TheBinaryNamesItselfOnceWhenItCannotStart) {
  // Standard input is not a terminal here.
  const testing::ProcessResult run = testing::RunProcess({MIRU_BINARY_DIR "/miru", "DEMO"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.output, "miru: the input and output must be a terminal\n");
}

TEST(Install, PutsTheProgramInBinAndTheCountryFileInShareMiru) {
  testing::TempDir prefix;
  // Installs from the finished build directory into a temporary prefix, so the system's own
  // folders are not touched.
  const testing::ProcessResult run = testing::RunProcess(
      {MIRU_CMAKE_COMMAND, "--install", MIRU_BINARY_DIR, "--prefix", prefix.path().string()});
  ASSERT_EQ(run.status, 0) << run.output;
  const std::filesystem::path miru = prefix / "bin" / "miru";
  EXPECT_TRUE(std::filesystem::is_regular_file(miru)) << run.output;
  // A copied file can exist and still not be runnable, so the owner's execute bit is checked
  // separately.
  EXPECT_NE(std::filesystem::status(miru).permissions() & std::filesystem::perms::owner_exec,
            std::filesystem::perms::none);
  EXPECT_EQ(prefix.Read("share/miru/CTCTY.DAT"), testing::ShippedCountryFile());
}

// The demo contest in data/demo is what the program writes for its contacts with the shipped
// country file: a recount with that file changes no mark, and every contact has the points
// the file gives it (0 for a second contact with a call on a band).
TEST(DemoContest, StoredMarksAndPointsAgreeWithTheShippedCountryFile) {
  const std::filesystem::path logFile = MIRU_SOURCE_DIR "/data/demo/DEMO.LOG";
  testing::TempDir dir;
  // A file that cannot be opened gives an empty string, which the assertion after it reports.
  const std::string stored = [&] {
    std::ifstream in(logFile, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }();
  ASSERT_FALSE(stored.empty());
  // A remainder would mean a record cut short, and the count below would silently drop it.
  ASSERT_EQ(stored.size() % kQsoRecordSize, 0u);
  const int count = static_cast<int>(stored.size() / kQsoRecordSize);

  const PrefixTable table = ParseCountryFile(testing::ShippedCountryFile()).table;
  FakeMachine machine(dir.path());
  HeadlessFrontEnd keys(machine);
  Console con(keys, machine);
  ContestLog log;
  BandBook book;
  AllocateLog(log, 1 << 20);
  LoadLogFile(log, book, logFile);
  // The loop below indexes the log up to count, so every stored record must have been loaded.
  ASSERT_EQ(log.logged(), count);
  LogView view;
  log.current = log.next;  // no contact is on the screen's current row
  // The recount works on the loaded log, while the bytes in stored stay as they were read and
  // serve as the reference to compare with.
  RecountLog(book, log, 0, ResolverFor(table), LogScreen{con, view});

  std::set<std::pair<std::string, std::string>> worked;  // call and band
  for (int j = 1; j <= count; ++j) {
    // Contacts are numbered from 1 but the bytes from 0, so contact 1 is decoded at offset 0 and
    // contact 2 at kQsoRecordSize.
    const QsoRecord s =
        DecodeQso(reinterpret_cast<const std::uint8_t*>(stored.data()) + (j - 1) * kQsoRecordSize);
    const QsoRecord& r = log.at(j);
    SCOPED_TRACE(s.call.str() + " on " + s.band.str());
    EXPECT_EQ(s.countryPrefix.str(), r.countryPrefix.str());
    EXPECT_EQ(s.district.str(), r.district.str());
    FixedText<6> country;
    std::uint8_t points = 0;
    ResolveCountry(table, s, country, points);
    // The insert fails when the pair is already there, so the second contact with a call on one
    // band expects 0, while the same call on another band keeps its points. This relies on going
    // through the contacts in log order.
    if (!worked.insert({s.call.str(), s.band.str()}).second) points = 0;
    EXPECT_EQ(int{s.points}, int{points});
  }
}

}  // namespace
}  // namespace miru
