// MASTER.SCP: what a file gives or why it is refused, and the calls containing a text, the same
// as a walk of every call whatever the text.

#include "contestlog/scp_database.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace miru {
namespace {

// The length comes from the view and not from a terminator, so a NUL inside the text reaches the
// parser like any other byte.
std::vector<std::uint8_t> Bytes(std::string_view text) { return {text.begin(), text.end()}; }

ScpLoad Parse(std::string_view text) { return ParseScp(Bytes(text)); }

// Copies the calls out in the order the database keeps them. The expected lists are sorted and
// without repeats, so comparing with them checks the order and the dropping of repeats as well as
// the texts.
std::vector<std::string> Calls(const ScpDatabase& db) {
  std::vector<std::string> calls;
  for (const ScpCall& call : db.calls) calls.emplace_back(call.view());
  return calls;
}

// The lookup gives positions in db.calls; they are turned into texts in the order given, so a
// result out of order fails the comparison too.
std::vector<std::string> Containing(const ScpDatabase& db, std::string_view text) {
  std::vector<std::string> calls;
  for (std::uint32_t i : ScpCallsContaining(db, text)) calls.emplace_back(db.calls[i].view());
  return calls;
}

// Each row is a whole file with either the calls it gives or the exact reason for its refusal. One
// bad line refuses the whole file, even when the lines before it are good calls.
TEST(ScpParseTest, FilesTakenAndRefused) {
  struct Case {
    const char* what;
    std::string bytes;
    std::vector<std::string> calls;  // empty: refused
    std::string error;
  };
  // Rows with a NUL give their length, since a string made from a plain literal would end there.
  // The literal after \x7F is split because the E of ELF would otherwise be read as a further hex
  // digit.
  const std::vector<Case> cases = {
      {"plain lines", "K1AB\nDL2XY\n", {"DL2XY", "K1AB"}, ""},
      {"no line end after the last", "K1AB\nDL2XY", {"DL2XY", "K1AB"}, ""},
      {"CR LF", "K1AB\r\nDL2XY\r\n", {"DL2XY", "K1AB"}, ""},
      {"comments and blank lines", "#\n# Release 1\n\nK1AB\n   \n#K9ZZ\n", {"K1AB"}, ""},
      {"lower case", "dl2xy\nCt1aBc/p\n", {"CT1ABC/P", "DL2XY"}, ""},
      {"blanks and tabs around", "  K1AB\t\n", {"K1AB"}, ""},
      {"repeated and out of order", "K1AB\nAA1A\nK1AB\n", {"AA1A", "K1AB"}, ""},
      {"a call of 14", "AB1CDEFGHIJKLM\n", {"AB1CDEFGHIJKLM"}, ""},
      {"empty", "", {}, "holds no calls"},
      {"comments only", "# Release\n#\n", {}, "holds no calls"},
      {"binary",
       std::string("K1AB\n\x7F"
                   "ELF\x01\x00\x00",
                   11),
       {},
       "line 2 is not a call"},
      {"a NUL in a call", std::string("K1\0AB\n", 6), {}, "line 1 is not a call"},
      {"a blank inside", "K1AB\nK1 AB\n", {}, "line 2 is not a call"},
      {"code page 437 letter", "K1AB\nCT1\x80XY\n", {}, "line 2 is not a call"},
      {"a call of 15", "K1AB\nAB1CDEFGHIJKLMN\n", {}, "line 2 is longer than a call of 14"},
      {"a call of 14 before CR LF", "AB1CDEFGHIJKLM\r\n", {"AB1CDEFGHIJKLM"}, ""},
      {"a call of 15 before CR LF",
       "AB1CDEFGHIJKLMN\r\n",
       {},
       "line 1 is longer than a call of 14"},
      {"two CRs before the LF", "K1AB\r\r\n", {}, "line 1 is not a call"},
      {"a CR inside", "K1AB\nK1\rAB\r\n", {}, "line 2 is not a call"},
      {"over the cap", std::string(kScpMaxBytes + 1, '\n'), {}, "larger than 4 MiB"},
  };
  for (const Case& c : cases) {
    const ScpLoad load = Parse(c.bytes);
    if (c.calls.empty()) {
      EXPECT_FALSE(load.database) << c.what;
      EXPECT_EQ(load.error, c.error) << c.what;
    } else {
      // An assertion that ends the test, since the next line dereferences the optional.
      ASSERT_TRUE(load.database) << c.what << ": " << load.error;
      EXPECT_EQ(Calls(*load.database), c.calls) << c.what;
    }
  }
  // Exactly at the cap is still a file.
  std::string atCap(kScpMaxBytes, '\n');
  // Five line ends are replaced by five characters, so the size stays exactly kScpMaxBytes and the
  // file still has a call to give. One byte more is the refused row above.
  atCap.replace(0, 5, "K1AB\n");
  EXPECT_TRUE(Parse(atCap).database);
}

// Lines are looked at many bytes at a time: any byte at any place of a file gives what its
// lines give each read alone.
TEST(ScpParseTest, AnyByteAnywhereAsItsLineAlone) {
  // Lines of 1 to 14 characters in turn, until there are at least 260 bytes. The changing lengths
  // put the line ends at many different offsets, and a line of 14 is the longest call allowed, so
  // joining it to the next one makes a line that is too long.
  std::string text;
  for (std::size_t length = 1; text.size() < 260; length = length % 14 + 1) {
    for (std::size_t i = 0; i < length; ++i) text += "K1/AB9Z"[(text.size() + i) % 7];
    text += '\n';
  }
  // Each line read alone: its calls, or why it is refused ("" for a line without a call).
  std::map<std::string, std::pair<std::vector<std::string>, std::string>> alone;
  // Answers are kept by the text of the line, as the same few lines come back in over two thousand
  // files. Returning a reference is sound because a std::map does not move its elements when
  // others are added.
  const auto readAlone = [&alone](const std::string& line) -> const auto& {
    auto found = alone.find(line);
    if (found == alone.end()) {
      const ScpLoad load = Parse(line + "\n");
      // A line without a call is refused when it is a whole file, but within a larger file it is
      // merely skipped. That one reason therefore becomes an empty error, while a refusal of the
      // line itself is kept.
      found = alone
                  .emplace(line, load.database
                                     ? std::pair{Calls(*load.database), std::string()}
                                     : std::pair{std::vector<std::string>{},
                                                 load.error == "holds no calls" ? std::string()
                                                                                : load.error})
                  .first;
    }
    return found->second;
  };
  // What the lines give each read alone: the first refusal, renumbered, or all their calls.
  const auto asLinesAlone = [&readAlone](const std::string& bytes) {
    // A set sorts the calls and drops repeats, which is the form the database holds them in.
    std::set<std::string> calls;
    std::size_t number = 0;
    for (std::size_t at = 0; at < bytes.size();) {
      // When no line end is left, find gives npos and the minimum makes the end of the bytes the
      // end of the last line.
      const std::size_t end = std::min(bytes.find('\n', at), bytes.size());
      const auto& [lineCalls, lineError] = readAlone(bytes.substr(at, end - at));
      ++number;
      if (!lineError.empty()) {
        return std::pair{std::vector<std::string>{},
                         "line " + std::to_string(number) + lineError.substr(6)};
      }
      calls.insert(lineCalls.begin(), lineCalls.end());
      at = end + 1;
    }
    // Only the file as a whole can be without calls, so this is decided after the last line.
    if (calls.empty()) return std::pair{std::vector<std::string>{}, std::string("holds no calls")};
    return std::pair{std::vector<std::string>(calls.begin(), calls.end()), std::string()};
  };
  // Bytes that change what a line is: a letter to fold, blanks, a CR, a comment sign, three that
  // no call may hold, and a line end that cuts a line in two. Put over a line end, any of the
  // others joins two lines.
  for (const char odd : std::string("x \t\r#-\x80\0\n", 9)) {
    for (std::size_t at = 0; at < text.size(); ++at) {
      std::string bytes = text;
      bytes[at] = odd;
      const auto [calls, error] = asLinesAlone(bytes);
      const ScpLoad load = Parse(bytes);
      ASSERT_EQ(load.error, error) << "byte " << int(odd) << " at " << at;
      if (load.database) {
        ASSERT_EQ(Calls(*load.database), calls) << int(odd) << " at " << at;
      }
    }
  }
}

TEST(ScpLookupTest, CallsContainingATextAnywhereInOrder) {
  const ScpDatabase db =
      *Parse("DL1ABC\nDL1ABO\nK1ABC\nOK1AB\nW1AB/P\nAB1ABAB\nDL1ABC/P\n").database;
  EXPECT_EQ(Containing(db, "1AB"),
            (std::vector<std::string>{"AB1ABAB", "DL1ABC", "DL1ABC/P", "DL1ABO", "K1ABC", "OK1AB",
                                      "W1AB/P"}));
  EXPECT_EQ(Containing(db, "ABC"), (std::vector<std::string>{"DL1ABC", "DL1ABC/P", "K1ABC"}));
  EXPECT_EQ(Containing(db, "AB/P"), (std::vector<std::string>{"W1AB/P"}));
  // A triple twice in one call lists the call once.
  EXPECT_EQ(Containing(db, "BAB"), (std::vector<std::string>{"AB1ABAB"}));
  // Every triple of the text is in DL1ABO, the text is not.
  EXPECT_EQ(Containing(db, "ABOK"), (std::vector<std::string>{}));
  EXPECT_EQ(Containing(db, "DL1ABC/P"), (std::vector<std::string>{"DL1ABC/P"}));
  // The first three are too short or empty: a text needs three characters, so "AB" gives nothing
  // though every call here contains it. The others have a small letter, a character no call holds,
  // and 15 characters, one more than a call can have.
  for (const char* none : {"", "AB", "1A", "ab1", "1A-B", "DL1ABC/PXXXXXXX"}) {
    EXPECT_TRUE(ScpCallsContaining(db, none).empty()) << none;
  }
  // Sorted, the calls before K1ABC are AB1ABAB, DL1ABC, DL1ABC/P and DL1ABO, which puts it at 4.
  EXPECT_EQ(ScpIndexOf(db, "K1ABC"), 4u);
  // Only a whole call matches, neither its beginning nor a longer text. Small letters are folded
  // when a file is parsed but not in a lookup.
  for (const char* absent : {"K1AB", "K1ABCD", "", "k1abc"}) {
    EXPECT_FALSE(ScpIndexOf(db, absent)) << absent;
  }
}

// The plain search through all calls is the reference: the indexed lookup has to give the same
// calls in the same order. The fixed seed makes a failure repeatable.
TEST(ScpLookupTest, AgreesWithAWalkOfEveryCall) {
  // Calls from a few characters, so that triples recur and a text's shortest list often holds
  // calls without the whole text.
  std::mt19937 random(24);
  // Five characters make only 125 different triples, so 2000 calls share them heavily.
  const std::string chars = "AB1/K";
  auto text = [&](std::size_t shortest, std::size_t longest) {
    std::string t(shortest + random() % (longest - shortest + 1), ' ');
    for (char& c : t) c = chars[random() % chars.size()];
    return t;
  };
  std::string file;
  for (int i = 0; i < 2000; ++i) file += text(1, 10) + "\n";
  const ScpDatabase db = *Parse(file).database;
  for (int trial = 0; trial < 3000; ++trial) {
    // From 3 characters, the shortest text a lookup answers, to 7, where sharing a triple is no
    // longer enough and the whole text has to be compared.
    const std::string wanted = text(3, 7);
    std::vector<std::string> walked;
    for (const ScpCall& call : db.calls) {
      if (call.view().find(wanted) != std::string_view::npos) walked.emplace_back(call.view());
    }
    ASSERT_EQ(Containing(db, wanted), walked) << wanted;
  }
}

// Loading and checking have to give the same reason for each path, the check as plain text that is
// empty when the file can be used.
TEST(ScpLoadFileTest, RefusesWhatIsNoFileAndReadsOne) {
  testing::TempDir dir;
  // Opening a FIFO for reading normally waits for a writer, and there is none here. A loader that
  // opened it before looking at its type could hang the test.
  const auto fifo = dir.path() / "fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  std::ofstream(dir.path() / "BIG.SCP") << std::string(kScpMaxBytes + 10, '\n');
  const struct {
    std::filesystem::path path;
    const char* error;
  } refused[] = {{dir.path() / "MASTER.SCP", "no such file"},
                 {dir.path(), "not a regular file"},
                 {fifo, "not a regular file"},
                 {dir.path() / "BIG.SCP", "larger than 4 MiB"}};
  for (const auto& r : refused) {
    EXPECT_EQ(LoadScpFile(r.path).error, r.error) << r.path;
    EXPECT_EQ(CheckScpFile(r.path), r.error) << r.path;
  }
  // The stream is a temporary, closed at the end of the statement, so the bytes are in the file
  // before the check reads it.
  std::ofstream(dir.path() / "MASTER.SCP") << "# test\nk1ab\n";
  EXPECT_EQ(CheckScpFile(dir.path() / "MASTER.SCP"), "");
  const ScpLoad load = LoadScpFile(dir.path() / "MASTER.SCP");
  ASSERT_TRUE(load.database) << load.error;
  EXPECT_EQ(Calls(*load.database), std::vector<std::string>{"K1AB"});
}

// A run's file is read at the first call asked for, not before; one gone by then knows no
// calls rather than failing the run.
TEST(ScpSourceTest, ReadWhenFirstAskedFor) {
  testing::TempDir dir;
  const auto file = dir.path() / "MASTER.SCP";
  std::ofstream(file) << "CT1ABC\nCT1ABD\n";
  // A source without a path stands for a run that has no file.
  ScpSource none;
  EXPECT_FALSE(ScpKnown(none));
  ScpSource source{file, std::nullopt};
  EXPECT_TRUE(ScpKnown(source));
  // Finding CT1ABE in the list below proves that the file was read at the first request and not
  // when the source was made.
  std::ofstream(file, std::ios::app) << "CT1ABE\n";  // after the check, before the first list
  EXPECT_FALSE(source.database);
  EXPECT_EQ(Containing(ScpCalls(source), "1AB"),
            (std::vector<std::string>{"CT1ABC", "CT1ABD", "CT1ABE"}));
  std::filesystem::remove(file);
  EXPECT_EQ(Containing(ScpCalls(source), "1AB").size(), 3u);  // read once, kept
  ScpSource gone{file, std::nullopt};
  EXPECT_TRUE(Containing(ScpCalls(gone), "1AB").empty());
  // A failed read does not change this answer: the source still counts as known, only its list is
  // empty.
  EXPECT_TRUE(ScpKnown(gone));
}

// The file is read a piece at a time: lines cut between pieces, CR LF ends, blanks and
// comments anywhere give what the same bytes give parsed at once, refusals with their line.
TEST(ScpLoadFileTest, ReadInPiecesAsParsedWhole) {
  // Parsing the bytes in one go is the reference. The text is about 300,000 bytes, with lines of
  // many lengths.
  testing::TempDir dir;
  std::mt19937 random(7);
  const std::string symbols = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789/";
  std::string text;
  while (text.size() < 300000) {
    switch (random() % 8) {
      case 0:
        // Comments run well past 14 characters, so the limit on a call's length must not be
        // applied to them, wherever a piece ends.
        text += "# a comment of some length " + std::string(random() % 90, 'x') + "\n";
        break;
      case 1:
        text += std::string(random() % 5, ' ') + "\r\n";
        break;
      default: {
        std::string call(2 + random() % 9, ' ');
        for (char& c : call) c = symbols[random() % symbols.size()];
        text += std::string(random() % 3, '\t') + call + (random() % 2 ? "\r\n" : "\n");
      }
    }
  }
  const auto file = dir.path() / "MASTER.SCP";
  // The second variant ends in a line without a line end. The third has its bad line behind some
  // 300,000 good bytes, so its number is right only if lines are counted on from piece to piece.
  for (const std::string& bytes : {text, text + "lower", text + "CT1 ABC\n" + text}) {
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
    const ScpLoad whole = Parse(bytes), pieces = LoadScpFile(file);
    ASSERT_EQ(pieces.error, whole.error);
    EXPECT_EQ(CheckScpFile(file), whole.error);
    ASSERT_EQ(pieces.database.has_value(), whole.database.has_value());
    // A refused file has no database to compare; its error has been compared already.
    if (!whole.database) continue;
    EXPECT_EQ(Calls(*pieces.database), Calls(*whole.database));
    for (const char* part : {"AB", "1AB", "XYZ", "Q0/"}) {
      EXPECT_EQ(Containing(*pieces.database, part), Containing(*whole.database, part)) << part;
    }
  }
}

// The field's file as Debian's hamradio-files installs it (scripts/deps).
TEST(RealScpFileTest, WellKnownCallsAndTheirNeighbours) {
  // Reads the installed file itself, so the test fails where the package is missing.
  const ScpLoad load = LoadScpFile("/usr/share/hamradio-files/MASTER.SCP");
  ASSERT_TRUE(load.database) << load.error << " (is hamradio-files installed?)";
  const ScpDatabase& db = *load.database;
  EXPECT_GT(db.calls.size(), 80000u);
  for (const char* call : {"W1AW", "K3LR", "CT1BOH", "9A1A", "OH2BH", "CR3A", "CN3A"}) {
    EXPECT_TRUE(ScpIndexOf(db, call)) << call;
  }
  // A listed call with one letter more must not be found.
  EXPECT_FALSE(ScpIndexOf(db, "CT1BOHX"));
  const std::vector<std::string> boh = Containing(db, "BOH");
  EXPECT_NE(std::find(boh.begin(), boh.end(), "CT1BOH"), boh.end());
  EXPECT_TRUE(std::is_sorted(boh.begin(), boh.end()));
  for (const std::string& call : Containing(db, "T1BO")) {
    EXPECT_NE(call.find("T1BO"), std::string::npos) << call;
  }
}

}  // namespace
}  // namespace miru
