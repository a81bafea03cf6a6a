// The Cabrillo 3.0 file: its header tag by tag against the tags and values WWROF publishes for
// the format, its QSO lines field by field, and ASCII only.

#include "commands/cabrillo3_export.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "commands/cabrillo_export.h"
#include "commands/contest_fixture.h"
#include "support/temp_dir.h"

namespace miru {
namespace {

using testing::ContestFixture;

std::vector<std::string> LinesOf(const std::string& text) {
  std::vector<std::string> lines;
  for (std::size_t from = 0; from < text.size();) {
    const std::size_t end = text.find("\r\n", from);
    if (end == std::string::npos) {
      lines.push_back(text.substr(from) + "<no CR LF>");
      break;
    }
    lines.push_back(text.substr(from, end - from));
    from = end + 2;
  }
  return lines;
}

std::vector<std::string> Words(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> words;
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

struct Tag {
  std::string tag;    // the header tag, with its colon
  std::string value;  // after the colon and one blank
};

// The header of the small contest, in the tags and values of the Cabrillo 3.0 header list.
const std::vector<Tag> kHeader = {
    {"START-OF-LOG:", "3.0"},
    {"CALLSIGN:", "CT1ABC"},
    {"CONTEST:", "MIRU-CONTEST"},  // A-Z, 0-9 and '-' only, at most 32
    {"CATEGORY-OPERATOR:", "SINGLE-OP"},
    {"CATEGORY-BAND:", "ALL"},
    {"CATEGORY-MODE:", "SSB"},
    {"CATEGORY-POWER:", "LOW"},  // 100 W
    {"CATEGORY-TRANSMITTER:", "ONE"},
    {"CLAIMED-SCORE:", "120"},  // 8 multipliers x 15 points, 160 m left out
    {"CLUB:", "REP"},
    {"NAME:", "JOAO SILVA"},
    {"ADDRESS:", "RUA A 1, LISBOA"},
    {"OPERATORS:", "CT1ABC CT2XYZ"},
    {"CREATED-BY:", "miru 1.0 beta"},
};

TEST(Cabrillo3Export, TheHeaderTagByTag) {
  testing::TempDir dir;
  ContestFixture contest;
  ExportCabrillo3(contest.input(), kCabrillo3Contest, dir / "TEST.CB3");
  const std::vector<std::string> lines = LinesOf(dir.Read("TEST.CB3"));
  ASSERT_EQ(lines.size(), kHeader.size() + 9 + 1);
  for (std::size_t i = 0; i < kHeader.size(); ++i) {
    SCOPED_TRACE(kHeader[i].tag);
    // "TAG: value": the tag, its colon, one blank.
    EXPECT_EQ(lines[i], kHeader[i].tag + " " + kHeader[i].value);
  }
  EXPECT_EQ(lines.back(), "END-OF-LOG:") << "the last line, with nothing after the colon";
}

TEST(Cabrillo3Export, TheQsoLinesFieldByField) {
  ContestFixture contest;
  const ExportInput in = contest.input();
  const std::vector<std::string> lines = LinesOf(Cabrillo3Text(in));
  struct Qso {
    std::string freq, date, time, call, exchange;
  };
  // freq in kHz, mo PH, date yyyy-mm-dd, time hhmm, sent call rst exch, received call rst exch.
  const std::vector<Qso> expected = {
      {"1800", "2026-06-10", "1200", "EA1ABC", "001"},
      {"3500", "2026-06-10", "1201", "CT1XYZ", "LX"},
      {"3500", "2026-06-10", "1202", "CT4AAA", "PT"},
      {"7000", "2026-06-10", "1203", "DL1AA/P", "012"},
      {"14000", "2026-06-10", "1204", "VP2EE/DL1ABC/P", "123"},
      {"14000", "2026-06-10", "1205", "F5XYZ", "005"},
      {"14000", "2026-06-10", "1206", "F5XYZ", "007"},
      {"21000", "1999-06-15", "2359", "W1AW", ""},  // no exchange: no field, nothing in its place
      {"28000", "2026-06-10", "1208", "JA1XX", "1234"},
  };
  const std::size_t first = kHeader.size();
  for (std::size_t k = 0; k < expected.size(); ++k) {
    const Qso& q = expected[k];
    SCOPED_TRACE(q.call);
    std::vector<std::string> fields = {"QSO:",   q.freq, "PH", q.date, q.time,
                                       "CT1ABC", "59",   "LX", q.call, "59"};
    if (!q.exchange.empty()) fields.push_back(q.exchange);
    const std::string& line = lines[first + k];
    EXPECT_EQ(Words(line), fields);
    // The columns of the 2.0 line, which robots of both versions read.
    EXPECT_EQ(line, CabrilloQsoData(in, in.log.at(static_cast<int>(k) + 1)));
    EXPECT_EQ(CabrilloQsoLine(in, in.log.at(static_cast<int>(k) + 1)), line + " 0");
  }
}

TEST(Cabrillo3Export, StationDataReachesTheFileInAsciiAndEmptyTagsAreLeftOut) {
  ContestFixture contest(std::vector<testing::ContactSpec>{});
  contest.station.callsign = "CT1 ABC";
  contest.station.operatorName = "JOS\x90 CONCEI\x80\x8EO \xC4";  // É, Ç, Ä and a line piece
  contest.station.homeAddress = "";
  contest.print.club = "";
  contest.print.operators = "";
  contest.print.power = 5;
  const std::string text = Cabrillo3Text(contest.input(), "PORTUGAL-DAY");
  for (char c : text) {
    const auto u = static_cast<unsigned char>(c);
    ASSERT_TRUE((u >= 32 && u <= 126) || c == '\r' || c == '\n') << "byte " << int{u};
  }
  const std::vector<std::string> lines = LinesOf(text);
  const std::vector<std::string> want = {
      "START-OF-LOG: 3.0",         "CALLSIGN: CT1ABC",
      "CONTEST: PORTUGAL-DAY",     "CATEGORY-OPERATOR: SINGLE-OP",
      "CATEGORY-BAND: ALL",        "CATEGORY-MODE: SSB",
      "CATEGORY-POWER: QRP",       "CATEGORY-TRANSMITTER: ONE",
      "CLAIMED-SCORE: 0",          "NAME: JOSE CONCEICAO ?",
      "CREATED-BY: miru 1.0 beta", "END-OF-LOG:",
  };
  EXPECT_EQ(lines, want);
}

TEST(Cabrillo3Export, PowerCategoriesAndContestTexts) {
  const std::pair<int, std::string_view> powers[] = {{1, "QRP"},   {5, "QRP"},    {6, "LOW"},
                                                     {100, "LOW"}, {101, "HIGH"}, {9999, "HIGH"}};
  for (const auto& [watts, category] : powers) {
    EXPECT_EQ(PowerCategory(static_cast<std::uint16_t>(watts)), category) << watts;
  }
  EXPECT_EQ(Cabrillo3ContestOf("ct-day-2026"), "CT-DAY-2026");
  EXPECT_EQ(Cabrillo3ContestOf(std::string(32, 'A')), std::string(32, 'A'));
  for (const char* refused : {"", "CT DAY", "CT_DAY", "MIRU-Contest\xE1", "A\nB"}) {
    EXPECT_FALSE(Cabrillo3ContestOf(refused)) << refused;
  }
  EXPECT_FALSE(Cabrillo3ContestOf(std::string(33, 'A')));
  EXPECT_EQ(CabrilloAscii("Stra\xE1"
                          "e \x91 \x92 \xA4\xA5 \x01\x7F\xFE"),
            "Strasse ae AE nN ???");
}

}  // namespace
}  // namespace miru
