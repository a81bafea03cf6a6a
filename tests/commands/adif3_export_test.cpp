// The ADIF 3 file: its bytes for a few contacts, and what two general ADIF readers, neither
// written here, find in it: every record with every field equal to the log.

#include "commands/adif3_export.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "commands/contest_fixture.h"
#include "support/temp_dir.h"
#include "support/tmux_session.h"

namespace miru {
namespace {

using testing::ContestFixture;
using testing::CrLf;

// 12:34:56 UTC on the fixture's day.
constexpr std::uint32_t kTicks = 12 * 65535 + 34 * 1092 + 56 * 1821 / 100 + 1;

// A contest with a fixed clock and a table of frequencies the test fills by contact number, from
// 1. With the table left empty, contacts are exported as having no known frequency.
struct Adif3Contest : ContestFixture {
  ContactFrequencies frequencies;
  using ContestFixture::ContestFixture;
  // Hides the fixture's own input(), which it calls for everything but the clock and the
  // frequencies. The result points into this object, so the contest must outlive it.
  ExportInput input() {
    ExportInput in = ContestFixture::input();
    // The last term of kTicks, 56 * 1821 / 100, is cut from 1019.76 to 1019, which at 18.21 ticks
    // a second is only 55.96 s. The added 1 makes it 1020, or 56.01 s, so the header's time reads
    // 123456 and not 123455.
    in.ticksToday = kTicks;
    in.frequencies = &frequencies;
    return in;
  }
};

TEST(Adif3Export, TheHeaderAndContactsByteForByte) {
  Adif3Contest contest({
      {"100626", "1200", "80 ", "CT1XYZ", "LX", "CT   ", 3},
      {"100626", "1201", "20 ", "DL1AA/P", "012", "DL   ", 2, "59", "57"},
      {"150699", "2359", "15 ", "W1AW", "", "K    ", 1},
  });
  // Contact 3 gets no frequency, so its record must do without FREQ and SUBMODE. The values are in
  // hertz: 3'650'000 comes out as 3.65 with the trailing zeros dropped.
  contest.frequencies.Set(1, {3'650'000, Sideband::Lower});
  contest.frequencies.Set(2, {14'205'300, Sideband::Upper});
  testing::TempDir dir;
  ExportAdif3(contest.input(), "CT-DAY", dir / "T.AD3");
  // These fields are the same in each record, and stand between RST_RCVD and the received
  // exchange. After them "LX" gives SRX_STRING alone, while "012" gives both SRX, as the number
  // 12, and SRX_STRING with its zero kept.
  const std::string common =
      "<STATION_CALLSIGN:6>CT1ABC <OPERATOR:6>CT1ABC <CONTEST_ID:6>CT-DAY <STX_STRING:2>LX ";
  EXPECT_EQ(dir.Read("T.AD3"),
            CrLf({
                "ADIF 3 log of CT1ABC, written by miru",
                "<ADIF_VER:5>3.1.4 <PROGRAMID:4>miru <PROGRAMVERSION:8>1.0 beta "
                "<CREATED_TIMESTAMP:15>20260614 123456 <EOH>",
                "<CALL:6>CT1XYZ <QSO_DATE:8>20260610 <TIME_ON:4>1200 <BAND:3>80m <MODE:3>SSB "
                "<RST_SENT:2>59 <RST_RCVD:2>59 " +
                    common + "<SRX_STRING:2>LX <FREQ:4>3.65 <SUBMODE:3>LSB <EOR>",
                "<CALL:7>DL1AA/P <QSO_DATE:8>20260610 <TIME_ON:4>1201 <BAND:3>20m <MODE:3>SSB "
                "<RST_SENT:2>59 <RST_RCVD:2>57 " +
                    common + "<SRX:2>12 <SRX_STRING:3>012 <FREQ:7>14.2053 <SUBMODE:3>USB <EOR>",
                // No exchange, no frequency: the fields are left out, none is empty.
                "<CALL:4>W1AW <QSO_DATE:8>19990615 <TIME_ON:4>2359 <BAND:3>15m <MODE:3>SSB "
                "<RST_SENT:2>59 <RST_RCVD:2>59 " +
                    common + "<EOR>",
            }));
}

TEST(Adif3Export, FrequenciesInMegahertzAndAsciiWithLengthsInBytes) {
  const std::pair<std::uint32_t, const char*> megahertz[] = {
      {14'000'000, "14"},        {14'200'000, "14.2"},  {3'799'999, "3.799999"},
      {28'000'001, "28.000001"}, {7'050'500, "7.0505"},
  };
  // The point goes too when no decimals are left, as in 14, and all six decimals stay when the
  // last hertz counts, as in 28.000001.
  for (const auto& [hz, text] : megahertz) EXPECT_EQ(AdifMegahertz(hz), text) << hz;

  // A station text with letters of code page 437 beyond ASCII: written plain, and the length
  // is that of the bytes written.
  Adif3Contest contest({{"100626", "1200", "40 ", "EA1\x99", "3", "EA   ", 1}});
  // In code page 437 0x80 is a C with cedilla and 0xE1 a sharp s, which becomes two letters: five
  // bytes in the log give the six of "CT1Css". A length taken before the conversion would be 5 and
  // cut the field short.
  contest.station.callsign = "CT1\x80\xE1";
  const std::string text = Adif3Text(contest.input(), "X");
  for (char c : text) {
    // Where char is signed, a byte such as 0x80 would be negative and the failure message would
    // show it so.
    const auto u = static_cast<unsigned char>(c);
    ASSERT_TRUE((u >= 32 && u <= 126) || c == '\r' || c == '\n') << "byte " << int{u};
  }
  // The search text ends with the blank after the value, so a value longer than its stated length
  // does not match.
  EXPECT_NE(text.find("<CALL:4>EA1O "), std::string::npos) << text;
  EXPECT_NE(text.find("<STATION_CALLSIGN:6>CT1Css "), std::string::npos) << text;
  EXPECT_NE(text.find("<SRX:1>3 <SRX_STRING:1>3 "), std::string::npos) << text;
}

// One reader's view of the file as JSON, from its script under tests/commands.
testing::ProcessResult Read(const std::string& reader, const std::filesystem::path& file) {
  // The script's path starts from the source directory set at build time, so the test does not
  // depend on the directory it is run from.
  return testing::RunProcess(
      {"node", std::string(MIRU_SOURCE_DIR) + "/tests/commands/" + reader + "/read_adif.js",
       file.string()});
}

// The JSON of one record as both readers print it, the fields named in lower case and sorted,
// from the log's own fields.
// The MHz texts of the frequencies the test gives, by contact.
using MegahertzTexts = std::map<int, std::string>;

// Builds the expected text from the log and not from the exporter. Values go in without JSON
// escaping and without the exporter's conversion to ASCII, so this suits only logs with plain
// text, free of quotes and backslashes.
std::string RecordJson(const ExportInput& in, int index, bool bandInCapitals,
                       const MegahertzTexts& megahertz) {
  const QsoRecord& q = in.log.at(index);
  const std::string date = q.date.str();
  std::map<std::string, std::string> fields;
  std::string band = q.band.str();
  // A band is held in three characters: "80 " loses its blank, "160" has none to lose.
  if (band.back() == ' ') band.pop_back();
  fields["band"] = band + (bandInCapitals ? "M" : "m");
  fields["call"] = q.call.str();
  fields["contest_id"] = "CT-DAY";
  fields["mode"] = "SSB";
  fields["operator"] = in.station.callsign.str();
  // The date is day, month, year: "150699" becomes 19 + 99 + 06 + 15. Only year 99 is put in the
  // last century, which is enough for the dates of the small contest but is not the general rule.
  fields["qso_date"] = (date.substr(4) == "99" ? "19" : "20") + date.substr(4, 2) +
                       date.substr(2, 2) + date.substr(0, 2);
  fields["rst_rcvd"] = q.reportReceived.str();
  fields["rst_sent"] = q.reportSent.str();
  fields["station_callsign"] = in.station.callsign.str();
  fields["stx_string"] = in.station.district.str();
  fields["time_on"] = q.time.str();
  const std::string exchange = q.exchangeReceived.str();
  if (!exchange.empty()) fields["srx_string"] = exchange;
  // stoi drops leading zeros, so "012" gives srx 12 beside srx_string 012. The test for a digit
  // comes first because stoi throws on a text such as "LX".
  if (!exchange.empty() && exchange[0] >= '0' && exchange[0] <= '9')
    fields["srx"] = std::to_string(std::stoi(exchange));
  const ContactFrequency f = in.FrequencyOf(index);
  if (f.known()) {
    // The text comes from the test, so that AdifMegahertz is not checked against itself. at()
    // throws if a contact has a frequency but no text in the map.
    fields["freq"] = megahertz.at(index);
    if (f.sideband != Sideband::Unknown)
      fields["submode"] = f.sideband == Sideband::Upper ? "USB" : "LSB";
  }
  std::string json;
  // The map hands out its names in alphabetical order, which is the order the readers print; the
  // texts are compared whole, so order matters.
  for (const auto& [name, value] : fields) {
    json += std::string(json.empty() ? "{" : ",") + "\"" + name + "\":\"" + value + "\"";
  }
  return json + "}";
}

TEST(Adif3Export, TwoAdifReadersFindEveryContactWithEveryFieldOfTheLog) {
  Adif3Contest contest;
  // One contact for each state of the sideband: lower, upper, and unknown, where FREQ is written
  // without SUBMODE. The other contacts have no frequency at all.
  contest.frequencies.Set(2, {3'650'000, Sideband::Lower});
  contest.frequencies.Set(5, {14'205'300, Sideband::Upper});
  contest.frequencies.Set(9, {28'450'001, Sideband::Unknown});
  const MegahertzTexts megahertz = {{2, "3.65"}, {5, "14.2053"}, {9, "28.450001"}};
  testing::TempDir dir;
  const ExportInput in = contest.input();
  ExportAdif3(in, "CT-DAY", dir / "T.AD3");

  // Left without braces because one reader adds the free text of the first line as a last key and
  // the other leaves it out.
  const std::string header =
      "\"adif_ver\":\"3.1.4\",\"created_timestamp\":\"20260614 123456\",\"programid\":\"miru\","
      "\"programversion\":\"1.0 beta\"";
  struct Reader {
    std::string folder;
    std::string header;
    bool bandInCapitals;  // a reader's choice: the enumeration takes either case
  };
  const Reader readers[] = {
      {"adif_reader", "{" + header + ",\"text\":\"ADIF 3 log of CT1ABC, written by miru\"}", false},
      {"tcadif_reader", "{" + header + "}", true},
  };
  for (const Reader& reader : readers) {
    SCOPED_TRACE(reader.folder);
    const testing::ProcessResult read = Read(reader.folder, dir / "T.AD3");
    // Stops the whole test, so after a failure here the next reader is not run.
    ASSERT_EQ(read.status, 0) << "node or the reader's npm package is missing, or the reader "
                                 "refused the file (scripts/deps installs them with "
                                 "`miru_install_missing test`): "
                              << read.output;
    std::string records;
    for (int i = 1; i <= in.log.logged(); ++i) {
      records += (i > 1 ? "," : "") + RecordJson(in, i, reader.bandInCapitals, megahertz);
    }
    // Comparing the complete output also catches a record or field too many, which looking up the
    // expected ones would miss.
    EXPECT_EQ(read.output, "{\"header\":" + reader.header + ",\"records\":[" + records + "]}\n");
  }
}

}  // namespace
}  // namespace miru
