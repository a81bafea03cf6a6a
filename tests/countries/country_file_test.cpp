/*
 * Checks how the text of a country file becomes a table of prefixes and whole calls, and how that
 * table is searched. The first tests hand text straight to the parser and pin down its line rules:
 * a digit, an identifier and a comma-separated list from column 10, with "=" in front for whole
 * calls. Damaged, random and very large input follows. The last tests write CTCTY.DAT into a
 * folder of their own and run the loader on a headless console, where the keys it will take have
 * to be queued before the call. There the search index is also made, after the load and only on
 * request.
 */
#include "countries/country_file.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "display/console/console.h"
#include "display/machine/fake_machine.h"
#include "display/machine/runtime_error.h"
#include "display/terminal/headless_front_end.h"
#include "support/temp_dir.h"

namespace miru {
namespace {

// Copies the prefixes in table order, so comparisons check the order of entries as well. str()
// keeps the length, which matters for a prefix with a NUL in it.
std::vector<std::string> PrefixesOf(const PrefixTable& table) {
  std::vector<std::string> out;
  for (const PrefixEntry& e : table.entries) out.push_back(e.prefix.str());
  return out;
}

using Prefixes = std::vector<std::string>;

// Column 1 holds the digit, columns 3 to 7 the identifier with its blanks, and the list starts at
// column 10. Every prefix of the line repeats the digit and the identifier.
TEST(CountryFileTest, DataLineGivesOneEntryPerCommaWithTheLinesDigitAndIdentifier) {
  const auto contents = ParseCountryFile(std::string_view("2 XY     XY,XZ,\r\n"));
  ASSERT_EQ(contents.table.prefixCount(), 2);
  for (const PrefixEntry& e : contents.table.entries) {
    EXPECT_EQ(e.pointsDigit, '2');
    EXPECT_EQ(e.countryId, "XY   ");
  }
  EXPECT_EQ(PrefixesOf(contents.table), (Prefixes{"XY", "XZ"}));
  EXPECT_TRUE(contents.shownLines.empty());
}

// XZ has no comma after it, so it waits. The comment and the line that is no data line neither end
// nor clear it, whatever commas they hold, and AB on the next data line completes it to XZAB.
TEST(CountryFileTest, TextAfterTheLastCommaIsCarriedToTheNextDataLine) {
  const auto contents =
      ParseCountryFile(std::string_view("2 XY     XY,XZ\r\n"
                                        "# a comment, with commas,\r\n"
                                        "not a data line, either,\r\n"
                                        "3 AB     AB,CD,\r\n"));
  ASSERT_EQ(PrefixesOf(contents.table), (Prefixes{"XY", "XZAB", "CD"}));
  // The joined prefix takes the line on which its comma stands.
  EXPECT_EQ(contents.table.entries[1].countryId, "AB   ");
  EXPECT_EQ(contents.table.entries[1].pointsDigit, '3');
}

// The limit applies to the joined text and not to each part: ABCDEFG waits, HIJKL follows, and the
// twelve characters are cut to ABCDEFGHI.
TEST(CountryFileTest, PrefixesAreCutToNineCharactersAlsoWhenCarried) {
  const auto contents =
      ParseCountryFile(std::string_view("3 LONG   ABCDEFGHIJKL,ABCDEFG\r\n"
                                        "3 NEXT   HIJKL,Q,\r\n"));
  EXPECT_EQ(PrefixesOf(contents.table), (Prefixes{"ABCDEFGHI", "ABCDEFGHI", "Q"}));
}

TEST(CountryFileTest, LinesThatHoldNoPrefixes) {
  struct Case {
    const char* name;
    std::string_view text;
  };
  // The digit has to be 0 to 3 and the list needs a tenth character. In the row of nine characters
  // the comma stands in column 9, before the list begins, so it ends no prefix.
  const Case cases[] = {
      {"points digit 4", "4 XY     XY,XZ,\r\n"},
      {"letter in column 1", "X XY     XY,XZ,\r\n"},
      {"comment with commas", "# XY     XY,XZ,\r\n"},
      {"nine characters ending in a comma", "3 XY    ,\r\n"},
      {"title line", "## 3 XY  XY,\r\n"},
      {"blank line", "\r\n\r\n"},
      // An exact-call marker needs a whole data line after it.
      {"marker and points digit 4", "=4 XY     XY1A,\r\n"},
      {"marker and a letter", "=X XY     XY1A,\r\n"},
      {"marker twice", "==3 XY     XY1A,\r\n"},
      {"marker and nine characters", "=3 XY    ,\r\n"},
      {"marker after a blank", " =3 XY     XY1A,\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // installedCount takes in prefixes and whole calls, so the rows with a marker are also shown
    // to add no exact call.
    EXPECT_EQ(ParseCountryFile(c.text).table.installedCount(), 0);
  }
}

// An entry does not give its text alone; CallOf needs the table it belongs to. The texts are
// copied into strings.
std::vector<std::string> CallsOf(const PrefixTable& table) {
  std::vector<std::string> out;
  for (const ExactCallEntry& e : table.exactCalls) out.emplace_back(CallOf(table, e));
  return out;
}

// Unlike a prefix, an unfinished call is not carried over: END is dropped at the end of its line,
// and the next exact-call line gives END2 and not ENDEND2.
TEST(CountryFileTest, ExactCallLinesHoldWholeCallsApartFromThePrefixes) {
  const auto contents = ParseCountryFile(
      std::string_view("3 XY     XY,XZ\r\n"
                       "=2 WHOLE  XY1ABC,XY1/P,ABCDEFGHIJKLMN,ABCDEFGHIJKLMNO,,END\r\n"
                       "3 AB     AB,\r\n"
                       "=1 LAST   END2,\r\n"));
  // The pending XZ goes past the exact-call line to the next data line.
  EXPECT_EQ(PrefixesOf(contents.table), (Prefixes{"XY", "XZAB"}));
  // Whole calls keep their "/" and up to 14 characters; a longer or an empty one and the text
  // after the last comma are left out.
  EXPECT_EQ(CallsOf(contents.table), (Prefixes{"XY1ABC", "XY1/P", "ABCDEFGHIJKLMN", "END2"}));
  const PrefixTable& table = contents.table;
  // The digit and the identifier are reached through LineOf, so the calls of one line share them.
  EXPECT_EQ(LineOf(table, table.exactCalls[0]).pointsDigit, '2');
  EXPECT_EQ(LineOf(table, table.exactCalls[0]).countryId, "WHOLE");
  EXPECT_EQ(LineOf(table, table.exactCalls[3]).pointsDigit, '1');
  EXPECT_EQ(LineOf(table, table.exactCalls[3]).countryId, "LAST ");
  // Two prefixes, XY and XZAB, and four whole calls.
  EXPECT_EQ(contents.table.installedCount(), 6);
  EXPECT_EQ(FindExactCall(contents.table, "XY1/P"), &contents.table.exactCalls[1]);
  EXPECT_EQ(FindExactCall(contents.table, "XY1AB"), nullptr);
  // XY is in the table, yet the call is not found: FindPrefix matches the whole text it is given
  // and does not look for a shorter beginning.
  EXPECT_EQ(FindPrefix(contents.table, "XY1ABC"), nullptr);
}

// A comma ends a prefix even when nothing stands before it. Exact-call lines differ here, as they
// leave empty calls out.
TEST(CountryFileTest, EmptyPrefixesBecomeEntries) {
  const auto contents = ParseCountryFile(std::string_view("3 XY     ,XY,,\r\n"));
  EXPECT_EQ(PrefixesOf(contents.table), (Prefixes{"", "XY", ""}));
}

// The text shown is counted from the start of the line, not from where "##" stands, and a line
// with fewer than four characters is shown as an empty one.
TEST(CountryFileTest, TitleLinesAreShownFromTheirFourthCharacter) {
  const auto contents =
      ParseCountryFile(std::string_view("## CTCTY.DAT of 1 June\r\n"
                                        "##\r\n"
                                        "3 AA     AA,##,\r\n"));
  // A data line that holds "##" is shown and still read.
  EXPECT_EQ(contents.shownLines, (Prefixes{"CTCTY.DAT of 1 June", "", "A     AA,##,"}));
  EXPECT_EQ(PrefixesOf(contents.table), (Prefixes{"AA", "##"}));
}

TEST(CountryFileTest, OnlyTheFirst255CharactersOfALineAreRead) {
  std::string longLine = "3 LONG   ";
  for (int i = 0; i < 60; ++i) longLine += "ABCD,";  // 309 characters
  const auto contents = ParseCountryFile(longLine + "\r\n3 NEXT   Q,\r\n");
  // 246 characters of list: 49 whole prefixes, then "A" pending for the next line.
  ASSERT_EQ(contents.table.prefixCount(), 50);
  // The last whole prefix, at 9 + 49 * 5 = 254 characters. Character 255 is the lone A, and what
  // follows it on the line is dropped and not carried.
  EXPECT_EQ(contents.table.entries[48].prefix, "ABCD");
  EXPECT_EQ(contents.table.entries[49].prefix, "AQ");
  EXPECT_EQ(contents.table.entries[49].countryId, "NEXT ");
}

// Damaged and unusual files load without undefined behaviour (the suite also runs under the
// sanitizers) and give the entries the line rules imply.
TEST(CountryFileTest, DamagedFiles) {
  struct Case {
    const char* name;
    std::string text;
    Prefixes prefixes;
  };
  // The row with NUL bytes gives its length so that the text does not end at the first of them.
  // The text after \x1A is a literal of its own because the digit 3 would otherwise be taken into
  // the escape.
  const Case cases[] = {
      {"empty file", "", {}},
      {"CR-only lines", "3 AA     AA,\r3 BB     BB,\r", {"AA", "BB"}},
      {"LF-only lines", "3 AA     AA,\n3 BB     BB,\n", {"AA", "BB"}},
      {"LF CR is two line ends", "3 AA     AA,\n\r3 BB     BB,", {"AA", "BB"}},
      {"no line end at the end", "3 AA     AA,BB,", {"AA", "BB"}},
      {"no line end and no comma", "3 AA     AA,BB", {"AA"}},
      {"Ctrl-Z ends the file",
       std::string("3 AA     AA,\r\n\x1A"
                   "3 BB     BB,\r\n"),
       {"AA"}},
      {"NUL bytes are characters", std::string("3 A\0A    A\0,\r\n", 15), {std::string("A\0", 2)}},
      {"only line ends", "\r\n\n\r\r\r\n", {}},
      {"short lines", "3\r\n3 \r\n3 AB\r\n", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto contents = ParseCountryFile(c.text);
    EXPECT_EQ(PrefixesOf(contents.table), c.prefixes);
  }
}

// No exact result can be expected from random bytes, so the test checks what has to hold for each
// entry, and that the searches agree with plain scans. The fixed seed repeats the same 20 inputs.
TEST(CountryFileTest, RandomBytesGiveOnlyWellFormedEntries) {
  std::mt19937 rng(11);
  for (int round = 0; round < 20; ++round) {
    // Digits, commas and line ends are made frequent so that data lines occur.
    const std::string alphabet = std::string("0123,,,,\r\n\r\n #AZ/\x1A\xFF=", 21);
    std::string bytes;
    const std::size_t size = rng() % 20000;
    for (std::size_t i = 0; i < size; ++i) {
      bytes.push_back(rng() % 4 == 0 ? static_cast<char>(rng() & 0xFF)
                                     : alphabet[rng() % alphabet.size()]);
    }
    const auto contents = ParseCountryFile(bytes);
    for (const PrefixEntry& e : contents.table.entries) {
      ASSERT_GE(e.pointsDigit, '0');
      ASSERT_LE(e.pointsDigit, '3');
      ASSERT_EQ(e.countryId.size(), 5u);
      ASSERT_EQ(e.prefix.view().find(','), std::string_view::npos);
    }
    for (const PrefixEntry& e : contents.table.entries) {
      // Pointers are compared, so when a prefix occurs more than once, both searches have to
      // settle on the same entry and not just on an equal one.
      ASSERT_EQ(FindPrefix(contents.table, e.prefix),
                FindPrefixPlainScan(contents.table, e.prefix));
    }
    for (const ExactCallEntry& e : contents.table.exactCalls) {
      const std::string_view call = CallOf(contents.table, e);
      ASSERT_GE(LineOf(contents.table, e).pointsDigit, '0');
      ASSERT_LE(LineOf(contents.table, e).pointsDigit, '3');
      ASSERT_EQ(LineOf(contents.table, e).countryId.size(), 5u);
      ASSERT_FALSE(call.empty());
      ASSERT_LE(call.size(), 14u);
      ASSERT_EQ(call.find(','), std::string_view::npos);
      ASSERT_EQ(FindExactCall(contents.table, call), FindExactCallPlainScan(contents.table, call));
    }
  }
}

TEST(CountryFileTest, AFileBeyondTheOriginalRoomIsTakenUpToTheSixteenBitCount) {
  // Fills the line with one-letter prefixes up to the limit, so that none is cut or carried. At
  // 255 characters that is (255 - 9) / 2 = 123 prefixes.
  std::string line = "3 A      ";
  while (line.size() + 2 <= kCountryLineMax) line += "A,";
  std::string text;
  const int perLine = static_cast<int>((line.size() - 9) / 2);
  // 70000 is more than 16 bits can count, so the table is full well before LATE.
  for (int lines = 0; lines * perLine < 70000; ++lines) text += line + "\r\n";
  text += "3 LATE   LATE,\r\n";

  const auto contents = ParseCountryFile(text);
  EXPECT_EQ(contents.table.prefixCount(), kPrefixCountLimit);
  EXPECT_EQ(FindPrefix(contents.table, "LATE"), nullptr);

  // Whole calls count against the same limit.
  const auto withCalls = ParseCountryFile("=3 W      W1AW,K1ABC/P,\r\n" + text);
  EXPECT_EQ(withCalls.table.installedCount(), kPrefixCountLimit);
  EXPECT_EQ(withCalls.table.prefixCount(), kPrefixCountLimit - 2);

  // Forty full lines, each with its CR LF, stay below the limit but pass kMaxPrefixes. B comes
  // after them, so finding it shows that entries past that number are kept and searched.
  const auto within = ParseCountryFile(text.substr(0, (line.size() + 2) * 40) + "3 B      B,\r\n");
  EXPECT_GT(within.table.prefixCount(), kMaxPrefixes);
  const PrefixEntry* b = FindPrefix(within.table, "B");
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->countryId, "B    ");
}

// The gap before the key prompt has a fixed width, so the prompt moves left when the number has
// fewer digits.
TEST(CountryFileTest, CountLine) {
  EXPECT_EQ(CountLineText(250), "CTCTY.DAT -> 250 prefixes installed.           ...any key...");
  EXPECT_EQ(CountLineText(0), "CTCTY.DAT -> 0 prefixes installed.           ...any key...");
}

// Pads to the full width of the screen, so a comparison also fails on characters left over at the
// end of the row.
std::string Row(std::string text) {
  text.resize(kScreenWidth, ' ');
  return text;
}

// One prefix to a line, numbered from P0, so the last of 250 is P249.
std::string RepeatedEntries(int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += "3 XX     P" + std::to_string(i) + ",\r\n";
  return text;
}

// The loader on the headless front end, in a folder of its own.
struct LoadCountryFileTest : ::testing::Test {
  testing::TempDir dir;
  FakeMachine machine{dir.path()};
  HeadlessFrontEnd fe{machine};
  Console con{fe, machine};
  PrefixTable table;
};

TEST_F(LoadCountryFileTest, ShowsTitleAndCountThenTakesTheKeyAndAnyTypedAhead) {
  dir.Write("CTCTY.DAT", "## Country file of 1 June\r\n" + RepeatedEntries(250));
  // Four keys are queued though one would do. The loader has to clear the rest, or they would
  // answer whatever asks for a key next.
  fe.Key('x').Key('y').Extended(key::kF11).Key('z');

  LoadCountryFile(con, machine, table);

  EXPECT_EQ(table.prefixCount(), 250);
  EXPECT_EQ(ScreenText(con.screen(), 1), Row("Country file of 1 June"));
  EXPECT_EQ(ScreenText(con.screen(), 2),
            Row("CTCTY.DAT -> 250 prefixes installed.           ...any key..."));
  EXPECT_EQ(fe.pending(), 0u);
  ASSERT_NE(FindPrefix(table, "P249"), nullptr);
}

// Three prefixes and two whole calls give 5. Without a title line the count stands in the first
// row.
TEST_F(LoadCountryFileTest, TheCountTakesInTheWholeCalls) {
  dir.Write("CTCTY.DAT", RepeatedEntries(3) + "=3 W      W1AW,K1ABC/P,\r\n");
  fe.Key(' ');

  LoadCountryFile(con, machine, table);
  EXPECT_EQ(ScreenText(con.screen(), 1),
            Row("CTCTY.DAT -> 5 prefixes installed.           ...any key..."));
  ASSERT_NE(FindExactCall(table, "K1ABC/P"), nullptr);
}

// The logger's start leaves the index to the first call looked up: until then the searches
// scan, with the same answers.
TEST_F(LoadCountryFileTest, TheIndexIsMadeAtItsFirstUseOnce) {
  // P1 is both a prefix and a whole call here, so the lookups show which of the two wins.
  dir.Write("CTCTY.DAT", RepeatedEntries(300) + "=3 W      P1,K1ABC/P,\r\n");
  fe.Key(' ');
  LoadCountryFile(con, machine, table);
  EXPECT_TRUE(table.index.slots.empty());

  const auto answers = [](const PrefixTable& t) {
    std::vector<std::string> found;
    // P1 is answered by the exact call, and P2999 by P299, the longest prefix it begins with.
    // K1ABC finds nothing, since the exact entry K1ABC/P stands for that whole call only.
    for (const char* call : {"P1", "P12", "P2999", "K1ABC/P", "K1ABC", "Q1"}) {
      const CallMatch match = FindCall(t, call);
      if (match.exact) {
        found.push_back(std::string("=").append(CallOf(t, *match.exact)));
      } else {
        found.push_back(match.prefix ? match.prefix->prefix.str() : "-");
      }
    }
    return found;
  };
  const std::vector<std::string> scanned = answers(table);
  EXPECT_EQ(scanned, (std::vector<std::string>{"=P1", "P12", "P299", "=K1ABC/P", "-", "-"}));
  const PrefixTable& indexed = IndexedPrefixes(table);
  ASSERT_FALSE(table.index.slots.empty());
  EXPECT_EQ(answers(indexed), scanned);
  // The address of the slots shows whether a second request keeps the index or makes it again.
  const auto* slots = table.index.slots.data();
  IndexedPrefixes(table);
  EXPECT_EQ(table.index.slots.data(), slots);
}

// No key is queued, so the wait ends in ScriptEnded. The count is already on the screen by then,
// which shows that it is written before the wait.
TEST_F(LoadCountryFileTest, WaitsForAKeyAfterTheCount) {
  dir.Write("CTCTY.DAT", RepeatedEntries(3));

  EXPECT_THROW(LoadCountryFile(con, machine, table), ScriptEnded);
  EXPECT_EQ(ScreenText(con.screen(), 1),
            Row("CTCTY.DAT -> 3 prefixes installed.           ...any key..."));
}

// The folder is empty, so there is no CTCTY.DAT to open, and the loader throws instead of leaving
// an empty table.
TEST_F(LoadCountryFileTest, AnUnreadableFileIsARunTimeError) {
  EXPECT_THROW(LoadCountryFile(con, machine, table), RuntimeError);
}

}  // namespace
}  // namespace miru
