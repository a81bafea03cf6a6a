/*
 * Checks how station parameters go to and from a text file of six lines: callsign, operator, home
 * address, portable address, district and a tick counter. The first tests work on bytes in memory
 * with WriteStationParams and ParseStationParams; the last goes through real files with
 * SaveStationParams and ReadStationParams. Short or oddly ended text is accepted, but a sixth line
 * that is no number raises a RuntimeError carrying a code and the caller's address text.
 */
#include "setup/par_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "display/machine/runtime_error.h"
#include "support/temp_dir.h"

namespace miru {
namespace {

// Gives a view, not a copy, so the text must outlive the span; the callers below keep it in a
// named string.
std::span<const std::uint8_t> Bytes(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// With the portable address empty, the fourth line is a bare CR LF, which must still be written to
// keep the later lines in place.
StationParams Station() {
  StationParams p;
  p.callsign = "CT1ABC";
  p.operatorName = "JOAO SILVA";
  p.homeAddress = "RUA DAS FLORES 12 LISBOA";
  p.portableAddress = "";
  p.district = "LX";
  return p;
}

TEST(ParFile, SixLinesWithCrLfAndTheCounterWithoutPadding) {
  EXPECT_EQ(WriteStationParams(Station(), 0),
            "CT1ABC\r\nJOAO SILVA\r\nRUA DAS FLORES 12 LISBOA\r\n\r\nLX\r\n0\r\n");
  EXPECT_EQ(WriteStationParams(StationParams{}, 4294967295u), "\r\n\r\n\r\n\r\n\r\n4294967295\r\n");
}

TEST(ParFile, WhatIsWrittenReadsBack) {
  // These sit at the 16-bit and signed 32-bit edges: 2147483648 and 4294967295 come back only if
  // the counter is handled as unsigned.
  for (std::uint32_t ticks : {0u, 65535u, 2147483648u, 4294967295u}) {
    StationParams read;
    const std::string bytes = WriteStationParams(Station(), ticks);
    EXPECT_EQ(ParseStationParams(Bytes(bytes), read, "op"), ticks);
    EXPECT_EQ(read.callsign, "CT1ABC");
    EXPECT_EQ(read.operatorName, "JOAO SILVA");
    EXPECT_EQ(read.homeAddress, "RUA DAS FLORES 12 LISBOA");
    EXPECT_EQ(read.portableAddress, "");
    EXPECT_EQ(read.district, "LX");
  }
}

TEST(ParFile, LinesAreReadLeniently) {
  const std::string long40(40, 'C');
  struct Case {
    const char* name;
    std::string bytes;
    const char* callsign;
    const char* operatorName;
    const char* portable;
    const char* district;
    std::uint32_t ticks;
  };
  // An overlong field is cut and the rest of its line dropped, so LXX gives LX and the counter is
  // still found on line six. A missing or empty sixth line, like -5, counts as 0.
  const std::vector<Case> cases = {
      {"CR LF", "A\r\nB\r\nC\r\nD\r\nLX\r\n77\r\n", "A", "B", "D", "LX", 77},
      {"LF alone", "A\nB\nC\nD\nLX\n77\n", "A", "B", "D", "LX", 77},
      {"no line end at the end", "A\r\nB\r\nC\r\nD\r\nLX\r\n77", "A", "B", "D", "LX", 77},
      {"Ctrl-Z after the last line", "A\r\nB\r\nC\r\nD\r\nLX\r\n77\r\n\x1A", "A", "B", "D", "LX",
       77},
      {"callsign longer than its field", long40 + "\r\nB\r\nC\r\nD\r\nLXX\r\n1\r\n",
       "CCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCC", "B", "D", "LX", 1},
      {"blanks around the counter", "A\r\nB\r\nC\r\nD\r\nLX\r\n  42 \r\n", "A", "B", "D", "LX", 42},
      {"plus sign", "A\r\nB\r\nC\r\nD\r\nLX\r\n+42\r\n", "A", "B", "D", "LX", 42},
      {"negative counter", "A\r\nB\r\nC\r\nD\r\nLX\r\n-5\r\n", "A", "B", "D", "LX", 0},
      {"empty sixth line", "A\r\nB\r\nC\r\nD\r\nLX\r\n\r\n", "A", "B", "D", "LX", 0},
      {"five lines", "A\r\nB\r\nC\r\nD\r\nLX\r\n", "A", "B", "D", "LX", 0},
      {"two lines", "A\r\nB", "A", "B", "", "", 0},
      {"empty file", "", "", "", "", "", 0},
      {"seventh line ignored", "A\r\nB\r\nC\r\nD\r\nLX\r\n9\r\nxyz\r\n", "A", "B", "D", "LX", 9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StationParams p = Station();  // every field is overwritten, missing ones with empty texts
    EXPECT_EQ(ParseStationParams(Bytes(c.bytes), p, "op"), c.ticks);
    EXPECT_EQ(p.callsign, c.callsign);
    EXPECT_EQ(p.operatorName, c.operatorName);
    EXPECT_EQ(p.portableAddress, c.portable);
    EXPECT_EQ(p.district, c.district);
  }
}

TEST(ParFile, ASixthLineThatIsNoNumberIsRunTimeError106) {
  // Range counts as well as form: 4294967296 is one past the unsigned 32-bit maximum, and
  // -2147483649 one below the signed minimum.
  for (const char* line : {"12a", "abc", "1.5", "1 2", "--1", "+", "0x10", "4294967296",
                           "-2147483649", "99999999999999999999999"}) {
    SCOPED_TRACE(line);
    StationParams p;
    const std::string bytes = std::string("A\r\nB\r\nC\r\nD\r\nLX\r\n") + line + "\r\n";
    try {
      ParseStationParams(Bytes(bytes), p, "ReadStationParams TEST.PAR");
      ADD_FAILURE() << "accepted";
    } catch (const RuntimeError& e) {
      EXPECT_EQ(e.code(), dos::kInvalidNumericFormat);
      EXPECT_EQ(e.address(), "ReadStationParams TEST.PAR");
    }
  }
}

TEST(ParFile, ReadAndSaveThroughTheFile) {
  testing::TempDir dir;
  // Longer than the new text, so a tail left over from the old file would show.
  dir.Write("TEST.PAR", "OLD CONTENT THAT IS LONGER THAN THE NEW ONE\r\n\r\n\r\n\r\n\r\n1\r\n");
  SaveStationParams(dir / "TEST.PAR", Station(), 1234);
  EXPECT_EQ(dir.Read("TEST.PAR"),
            "CT1ABC\r\nJOAO SILVA\r\nRUA DAS FLORES 12 LISBOA\r\n\r\nLX\r\n1234\r\n");

  StationParams p;
  std::uint32_t ticks = 0;
  ReadStationParams(dir / "TEST.PAR", p, ticks);
  EXPECT_EQ(ticks, 1234u);
  EXPECT_EQ(p.homeAddress, "RUA DAS FLORES 12 LISBOA");

  try {
    ReadStationParams(dir / "NONE.PAR", p, ticks);
    ADD_FAILURE() << "a missing file was read";
  } catch (const RuntimeError& e) {
    EXPECT_EQ(e.code(), dos::kFileNotFound);
    // The address names the file without its directory.
    EXPECT_EQ(e.address(), "ReadStationParams NONE.PAR");
  }

  // Grown to a terabyte without data: its six lines are read, and not the rest.
  dir.Write("HUGE.PAR", "CT1ABC\r\nJOAO\r\nRUA\r\n\r\nLX\r\n77\r\n");
  // 2 to the 40th is 1099511627776 bytes, so reading the file whole into memory is out of the
  // question; the counter line ends before the zeros begin.
  std::filesystem::resize_file(dir / "HUGE.PAR", std::uintmax_t{1} << 40);
  ReadStationParams(dir / "HUGE.PAR", p, ticks);
  EXPECT_EQ(ticks, 77u);
  EXPECT_EQ(p.district, "LX");

  dir.Write("BAD.PAR", "A\r\nB\r\nC\r\nD\r\nLX\r\nX\r\n");
  try {
    ReadStationParams(dir / "BAD.PAR", p, ticks);
    ADD_FAILURE() << "a bad counter was read";
  } catch (const RuntimeError& e) {
    EXPECT_EQ(e.code(), dos::kInvalidNumericFormat);
    EXPECT_EQ(e.address(), "ReadStationParams BAD.PAR");
  }
}

}  // namespace
}  // namespace miru
