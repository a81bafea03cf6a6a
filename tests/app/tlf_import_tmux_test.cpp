// The Cabrillo 3.0 file as a contest logger of the field reads it: a contest typed into the
// program with the radio moving over the bands, exported with --export cabrillo3, and imported
// by Debian's tlf (tlf -i, fixed columns of the QSO template) in tmux at 80 x 25. Every contact
// must come in with its call, exchange, band and time, and tlf must end with status 0.

#include <gtest/gtest.h>

#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "rig/fake_rig.h"
#include "support/miru_files.h"
#include "support/program_driver.h"
#include "support/shell_run.h"
#include "support/tmux_session.h"

namespace miru {
namespace {

using namespace std::chrono_literals;

struct Worked {
  std::int64_t hz;
  const char* call;
  const char* exchange;  // as typed: a serial number or a district
  const char* report;    // received; the second digit typed over the 9 of 59
};

// A realistic evening: runs on each band, Portuguese stations giving their district.
const Worked kContest[] = {
    {14'205'000, "EA8AB", "1", "9"},    {14'205'000, "DL1ZZ", "14", "7"},
    {14'210'500, "G4XYW", "33", "9"},   {14'212'000, "CT6ABC", "ac", "9"},
    {14'212'000, "F5NQL", "120", "9"},  {14'220'300, "I2WIJ", "8", "5"},
    {14'220'300, "ON4UN", "56", "9"},   {14'225'000, "CT1BOL", "pt", "9"},
    {14'230'000, "OH2BH", "201", "9"},  {14'240'000, "SP9XCN", "17", "7"},
    {7'080'000, "CT4XY", "bg", "9"},    {7'085'000, "EA3QQ", "7", "9"},
    {7'090'000, "HB9CVQ", "44", "9"},   {7'150'000, "CT2IWW", "lx", "9"},
    {7'155'500, "OK1RF", "301", "9"},   {7'160'000, "YU1AB", "9", "5"},
    {7'160'000, "CU2AF", "ac", "9"},    {7'165'000, "9A3A", "88", "9"},
    {3'700'000, "CT1EEB", "st", "9"},   {3'710'000, "EA1DR", "61", "7"},
    {3'720'000, "CT3MD", "md", "9"},    {3'730'000, "F6BEE", "12", "9"},
    {3'750'000, "CT1ETE", "co", "9"},   {3'760'000, "DK8ZB", "4", "9"},
    {3'770'000, "CT7ACG", "fr", "9"},   {21'250'000, "PY2XB", "90", "9"},
    {21'260'000, "LU1FAM", "15", "7"},  {21'270'000, "VE3EJ", "310", "9"},
    {21'280'000, "K1ZM", "402", "9"},   {21'290'000, "ZS6AA", "11", "5"},
    {21'300'000, "CT1FJK", "vs", "9"},  {21'310'000, "W3LPL", "1001", "9"},
    {21'320'000, "JA1ZLO", "26", "9"},  {28'450'000, "VK2DX", "3", "7"},
    {28'460'000, "ZL1BQD", "18", "9"},  {28'470'000, "CT1GFK", "ev", "9"},
    {28'480'000, "EA5RM", "77", "9"},   {28'490'000, "OE1TKW", "23", "9"},
    {28'500'000, "CX2AQ", "52", "9"},   {28'510'000, "CT2GSN", "vr", "9"},
    {28'520'000, "D4C", "500", "9"},    {28'530'000, "CT9/DL1RTL", "5", "9"},
    {28'540'000, "PA3EWP", "140", "9"},
};

// What tlf's own log line holds of a contact: band, time, call and exchange.
struct Imported {
  std::string band, time, call, exchange;
  bool operator==(const Imported&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Imported& i) {
  return os << i.band << " " << i.time << " " << i.call << " " << i.exchange;
}

TEST(TlfImportInTmux, ReadsEveryContactOfTheCabrillo3FileWithItsCallAndExchange) {
  ASSERT_EQ(testing::RunProcess({"sh", "-c", "command -v tlf"}).status, 0)
      << "tlf is missing (scripts/deps installs it with `miru_install_missing test`)";
  testing::ProgramDriver d;
  d.dir.Write("T.PAR", testing::kParFileNotWorked);
  d.UseFakeRig();
  d.PassStartUp();
  for (const Worked& w : kContest) {
    d.Tune(w.hz, w.hz < 10'000'000 ? "LSB" : "USB");
    d.keys.Type(w.call).Key(key::kEnter).Key(key::kEnter).Type(w.report).Key(key::kEnter);
    d.keys.Type(w.exchange).Key(key::kEnter);
  }
  d.Start({"T"});
  ASSERT_FALSE(d.status) << d.program->exitMessage();
  const ContestLog log = d.session().log;
  ASSERT_EQ(log.logged(), static_cast<int>(std::size(kContest)));
  d.program.reset();  // the contest closed, its lock released

  const std::filesystem::path tlf = d.dir / "tlf";
  std::filesystem::create_directories(tlf / "rules");
  d.dir.Write("tlf/logcfg.dat", "RULES=mirutest\nCALL=CT1ABC\nTIME_OFFSET=0\n");
  d.dir.Write("tlf/rules/mirutest",
              "CONTEST=mirutest\nLOGFILE=mirutest.log\nCONTEST_MODE\nCABRILLO=UNIVERSAL\n");
  const testing::ProcessResult exported = testing::RunMiruIn(
      d.dir.path(), {"--export", "cabrillo3", "T", "--power", "100", "--output", "tlf/CT1ABC.cbr"});
  ASSERT_EQ(exported.status, 0) << exported.output;
  // The rig's frequencies reached the file.
  ASSERT_NE(d.dir.Read("tlf/CT1ABC.cbr").find("\r\nQSO: 14205 PH "), std::string::npos);

  testing::TmuxSession tmux(testing::TmuxSession::Options{
      tlf, {"tlf", "-i"}, {"TERM=tmux-256color", "HOME=" + tlf.string()}});
  const std::optional<int> status = tmux.WaitForExit(60s);
  ASSERT_EQ(status, 0) << tmux.PaneState() << "\n" << tmux.Capture();

  // " 20SSB 10-Jun-26 14:05 0001  EA8AB          59   59   001 ..."
  static const std::regex line(
      R"(^ *(\d+)SSB \d\d-\w\w\w-\d\d (\d\d):(\d\d) \d{4}  (\S+) +\d+ +\d+ +(\S*).*)");
  std::vector<Imported> imported;
  for (const std::string& text : testing::LinesOf(d.dir.Read("tlf/IMPORT_mirutest.log"))) {
    std::smatch m;
    ASSERT_TRUE(std::regex_match(text, m, line)) << text;
    imported.push_back({m[1], m[2].str() + m[3].str(), m[4], m[5]});
  }
  std::vector<Imported> expected;
  for (int i = 1; i <= log.logged(); ++i) {
    const QsoRecord& q = log.at(i);
    std::string band = q.band.str();
    if (band.back() == ' ') band.pop_back();
    expected.push_back({band, q.time.str(), q.call.str(), q.exchangeReceived.str()});
  }
  EXPECT_EQ(imported, expected);
}

}  // namespace
}  // namespace miru
