// The bash completion, driven as bash drives it: COMP_WORDS and COMP_CWORD set, the completion
// function called, COMPREPLY read back; the program it completes is the one built here.

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "app/export_formats.h"
#include "app/options.h"
#include "support/temp_dir.h"
#include "support/tmux_session.h"

namespace miru {
namespace {

using testing::RunProcess;
using testing::TempDir;

// Each test makes a scratch folder, has a fresh bash load the completion script there, and
// compares the replies with the program's own option and format tables or with a list written out
// by hand. Complete runs kDriver and sorts what it prints, and the expected lists go through
// Sorted, so the order of replies does not matter. The last test builds its own command line,
// because it needs a program that cannot be found.
constexpr char kCompletion[] = MIRU_SOURCE_DIR "/completion/miru";

// After the shift the arguments are the command line itself, and the last one is the word being
// completed: miru, --export and an empty word give COMP_CWORD 2. Exit status 9 keeps a script that
// fails to load from passing as one that offers nothing.
constexpr char kDriver[] = R"(source "$1" || exit 9
shift
COMP_WORDS=("$@")
COMP_CWORD=$(($# - 1))
_miru
for reply in "${COMPREPLY[@]}"; do printf '%s\n' "$reply"; done)";

// What completing the last of `words` (after "miru") offers, sorted.
std::vector<std::string> Complete(const TempDir& dir, const std::vector<std::string>& words) {
  // The "bash" after kDriver becomes $0, so that the script's path is $1. The env -C matters
  // because file and contest names are looked up in the current folder.
  std::vector<std::string> argv{
      "env",   "-C",   dir.path().string(), "bash", "--norc", "--noprofile", "-c",
      kDriver, "bash", kCompletion,         "miru"};
  argv.insert(argv.end(), words.begin(), words.end());
  const auto result = RunProcess(argv, {"PATH=" MIRU_BINARY_DIR ":/usr/bin:/bin"});
  EXPECT_EQ(result.status, 0) << result.output;
  std::vector<std::string> replies;
  std::istringstream lines(result.output);
  // No output gives an empty list, while an empty reply would still count as one entry.
  for (std::string line; std::getline(lines, line);) replies.push_back(line);
  std::sort(replies.begin(), replies.end());
  return replies;
}

std::vector<std::string> Sorted(std::vector<std::string> v) {
  std::sort(v.begin(), v.end());
  return v;
}

// The brackets make an empty last word visible, as in "miru [--export] []".
std::string Shown(const std::vector<std::string>& words) {
  std::string shown = "miru";
  for (const std::string& w : words) shown += " [" + w + "]";
  return shown;
}

TEST(Completion, OffersEveryLongOptionOfTheTable) {
  std::vector<std::string> longNames;
  for (const std::string_view synopsis : OptionSynopses()) {
    // Every synopsis must contain "--", or substr throws. Without a space after the name, the huge
    // count is cut at the end of the text.
    const std::size_t start = synopsis.find("--");
    longNames.emplace_back(synopsis.substr(start, synopsis.find(' ', start) - start));
  }
  TempDir dir;
  EXPECT_EQ(Complete(dir, {"--"}), Sorted(longNames));
  EXPECT_EQ(Complete(dir, {"-"}), Sorted(longNames));
}

TEST(Completion, OffersTheExportFormatsOfTheProgram) {
  std::vector<std::string> formats;
  for (const ExportFormat& format : ExportFormats()) formats.emplace_back(format.name);
  TempDir dir;
  EXPECT_EQ(Complete(dir, {"--export", ""}), Sorted(formats));
  // bash splits "--export=" at the "=" of COMP_WORDBREAKS.
  EXPECT_EQ(Complete(dir, {"--export", "="}), Sorted(formats));
}

// The last of the words is the one being completed; the offered ones may stand in any order.
struct Case {
  std::vector<std::string> words;
  std::vector<std::string> offered;
};

TEST(Completion, EachWordGetsWhatCanStandThere) {
  TempDir dir;
  for (const char* name :
       {"CT2026.PAR", "CT2026.LOG", "DEMO.PAR", "old.par", "-X.PAR", "notes.txt"}) {
    dir.Write(name, "");
  }
  dir.Write(".HIDDEN.PAR", "");
  // Contests are the PAR files without their extension, in either case; the hidden one is offered
  // only as a file.
  const std::vector<std::string> contests{"-X", "CT2026", "DEMO", "old"};
  const std::vector<std::string> files{".HIDDEN.PAR", "-X.PAR",    "CT2026.LOG", "CT2026.PAR",
                                       "DEMO.PAR",    "notes.txt", "old.par"};
  const Case cases[] = {
      {{""}, contests},
      {{"C"}, {"CT2026"}},
      {{"--ex"}, {"--export"}},
      {{"--rig"}, {"--rig", "--rig-model", "--rig-port", "--rig-speed"}},
      {{"--export", "c"}, {"cabrillo", "cabrillo3"}},
      {{"--export", "=", "ad"}, {"adif", "adif3"}},
      {{"--export=pr"}, {"--export=printlog"}},  // "=" not among the word breaks
      {{"--export", "xyz"}, {}},
      {{"--export", "adif", ""}, contests},
      {{"--export", "adif", "--power", ""}, {}},  // a number: nothing to offer
      {{"--export", "res", "--output", "no"}, {"notes.txt"}},
      {{"--import-cty", ""}, files},
      {{"--import-cty", "notes.txt", "C"}, {"CT2026.LOG", "CT2026.PAR"}},  // OUT is a file
      {{"--rig-model", "2", "--rig-port", "D"}, {"DEMO.PAR"}},
      {{"--", "-"}, {"-X"}},  // after "--" every word is a contest name
      {{"--power", "100", "--export", "=", "adif", "--output=x", ""}, contests},
      {{"DEMO", ""}, {}},  // one contest a command line
      {{"--export", "adif", "DEMO", ""}, {}},
      {{"--import-cty", "notes.txt", "OUT", ""}, {}},
      {{"--help", "D"}, {"DEMO"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Shown(c.words));
    EXPECT_EQ(Complete(dir, c.words), Sorted(c.offered));
  }
}

TEST(Completion, WithoutTheProgramOffersNoOptionsButStillTheContests) {
  TempDir dir;
  dir.Write("DEMO.PAR", "");
  std::vector<std::string> argv{
      "env",  "-C",        dir.path().string(), "bash", "--norc", "--noprofile", "-c", kDriver,
      "bash", kCompletion, "/nonexistent/miru"};
  for (const std::vector<std::string>& words :
       {std::vector<std::string>{"--"}, std::vector<std::string>{""}}) {
    std::vector<std::string> run = argv;
    run.insert(run.end(), words.begin(), words.end());
    const auto result = RunProcess(run);
    EXPECT_EQ(result.status, 0) << result.output;
    // An empty word still yields the one contest, while "--" must print nothing at all.
    EXPECT_EQ(result.output, words[0].empty() ? "DEMO\n" : "") << Shown(words);
  }
}

}  // namespace
}  // namespace miru
