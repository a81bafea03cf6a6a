// The command line: which action each one asks for, with its values, and the refusals.

#include "app/options.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "app/shell_actions.h"

namespace miru {
namespace {

// The options parsed as given after the program's name.
Options ParseAfterName(const std::vector<std::string>& after) {
  // ParseOptions gets the program name as element 0, as main's argv has it, so the rows of the
  // tables leave it out.
  std::vector<std::string> args{"miru"};
  args.insert(args.end(), after.begin(), after.end());
  return ParseOptions(args);
}

// Brackets keep the borders of the arguments visible in a failure message: {"", "a b"} shows as
// "[][a b]", while a plain join would hide an empty argument and blur one with a space.
std::string Shown(const std::vector<std::string>& args) {
  std::string shown;
  for (const std::string& a : args) shown += "[" + a + "]";
  return shown;
}

// One row of the table below. When action is Usage only error is looked at, so argument and
// ctyFile stay at {} and "" in those rows.
struct Case {
  std::vector<std::string> args;  // after the program's name
  Action action;
  // nullopt means that no name was given, which is not the same as a name given as "".
  std::optional<std::string> argument;
  std::string ctyFile;
  std::string error;  // a part of the message, for Action::Usage
};

// Covers names, the option forms "--name value" and "--name=value", and the refusals. Names and
// options may come in either order.
TEST(Options, EachCommandLineGivesItsActionAndValues) {
  // A lone "-" counts as a plain argument, both as a name and as the value of --import-cty. After
  // "--" even "--help" is a name. Short options are not bundled, so "-hV" is one unknown option.
  // Repeating --help is harmless, but --import-cty carries a value and a second one is refused.
  const Case cases[] = {
      {{}, Action::Run, {}, "", ""},
      {{"TEST"}, Action::Run, "TEST", "", ""},
      {{""}, Action::Run, "", "", ""},  // the program refuses it as a name
      {{"-"}, Action::Run, "-", "", ""},
      {{"--", "--help"}, Action::Run, "--help", "", ""},
      {{"--help"}, Action::Help, {}, "", ""},
      {{"-h"}, Action::Help, {}, "", ""},
      {{"--version"}, Action::Version, {}, "", ""},
      {{"-V"}, Action::Version, {}, "", ""},
      {{"--import-cty", "cty.dat"}, Action::ImportCty, {}, "cty.dat", ""},
      {{"--import-cty=cty.csv", "OUT.DAT"}, Action::ImportCty, "OUT.DAT", "cty.csv", ""},
      {{"OUT.DAT", "--import-cty", "-"}, Action::ImportCty, "OUT.DAT", "-", ""},
      {{"--bogus"}, Action::Usage, {}, "", "unknown option '--bogus'"},
      {{"-x", "TEST"}, Action::Usage, {}, "", "unknown option '-x'"},
      {{"-hV"}, Action::Usage, {}, "", "unknown option '-hV'"},
      {{"--help=yes"}, Action::Usage, {}, "", "option '--help' takes no value"},
      {{"--import-cty"}, Action::Usage, {}, "", "option '--import-cty' needs a value"},
      {{"--import-cty="}, Action::Usage, {}, "", "needs a value that is not empty"},
      {{"A", "B"}, Action::Usage, {}, "", "unexpected argument 'B'"},
      {{"--import-cty", "x", "A", "B"}, Action::Usage, {}, "", "unexpected argument 'B'"},
      {{"--version", "TEST"}, Action::Usage, {}, "", "unexpected argument 'TEST'"},
      {{"--help", "--import-cty", "x"},
       Action::Usage,
       {},
       "",
       "--help cannot go with --import-cty"},
      {{"--import-cty", "a", "--import-cty", "b"}, Action::Usage, {}, "", "given only once"},
      {{"--help", "--help"}, Action::Help, {}, "", ""},
  };
  for (const Case& c : cases) {
    // Names the command line in each failure of this round; without it a failing row of the table
    // could not be told from the others.
    SCOPED_TRACE(Shown(c.args));
    const Options o = ParseAfterName(c.args);
    EXPECT_EQ(o.action, c.action);
    // A refused line promises only its message, so the loop skips the value checks. The message is
    // searched for a part, which lets the table leave out wording that is not the point of the
    // row.
    if (c.action == Action::Usage) {
      EXPECT_NE(o.error.find(c.error), std::string::npos) << o.error;
      continue;
    }
    // Both sides are optionals: the row {} fails against a parsed "" and the other way round,
    // which keeps "no name" and "empty name" apart.
    EXPECT_EQ(o.argument, c.argument);
    EXPECT_EQ(o.ctyFile, c.ctyFile);
  }
}

// --export and its values: what each command line asks for, or why it is refused.
TEST(Options, ExportTakesAFormatANameAndThePrintDetails) {
  // There is no action column: an empty error stands for Action::Export and a filled one for
  // Action::Usage.
  struct ExportCase {
    std::vector<std::string> args;
    std::string error;  // a part of the message; empty when accepted
  };
  // The limits are tried from both sides: power 9999 passes and 0 and 10000 do not; 30 and 70
  // lines pass, 29 and 71 do not; a club of 36 characters is one too long. "CT DAY" is short
  // enough, so its space is what gets it refused. The rig text with a newline would otherwise put
  // a line starting "QSO:" into a text export. Format names are matched by case, so "ADIF" is
  // unknown.
  const ExportCase cases[] = {
      {{"--export", "adif", "T"}, ""},
      {{"T", "--export=res"}, ""},
      {{"--export", "printlog", "T", "--lines-per-page", "30"}, ""},
      {{"--export", "printlog", "T", "--lines-per-page=70"}, ""},
      {{"--power", "1", "--export", "cabrillo", "T"}, ""},
      {{"--export", "cabrillo3", "T", "--power", "9999"}, ""},
      {{"--export", "adif3", "T", "--contest", "ct-day"}, ""},
      {{"--export", "cabrillo3", "T", "--power", "5", "--assisted"}, ""},
      {{"--assisted", "T"}, "option '--assisted' goes only with --export"},
      {{"--export", "cabrillo3", "T", "--power", "5", "--assisted=yes"}, "takes no value"},
      {{"--export", "cabrillo", "T"}, "--export cabrillo needs --power WATTS"},
      {{"--export", "cabrillo3", "T"}, "--export cabrillo3 needs --power WATTS"},
      {{"--export", "adif"}, "--export needs the contest's NAME"},
      {{"--export", "adif", "T", "U"}, "unexpected argument 'U'"},
      {{"--export", "csv", "T"}, "unknown export format 'csv' (adif, res, cabrillo, cabrillo3"},
      {{"--export", "ADIF", "T"}, "unknown export format 'ADIF'"},
      {{"--export", "cabrillo", "T", "--power", "0"}, "'--power' takes a whole number"},
      {{"--export", "cabrillo", "T", "--power", "10W"}, "'--power' takes a whole number"},
      {{"--export", "cabrillo", "T", "--power", "-5"}, "'--power' takes a whole number"},
      {{"--export", "cabrillo", "T", "--power", "10000"}, "'--power' takes a whole number"},
      {{"--export", "printlog", "T", "--lines-per-page", "29"}, "from 30 to 70"},
      {{"--export", "printlog", "T", "--lines-per-page", "71"}, "from 30 to 70"},
      {{"--export", "printlog", "T", "--lines-per-page", "286"}, "from 30 to 70"},
      {{"--export", "adif", "T", "--club", std::string(36, 'A')}, "at most 35 characters"},
      {{"--export", "adif", "T", "--rig", "FT-1000\nQSO: x"}, "takes no control characters"},
      {{"--export", "cabrillo3", "T", "--contest", "CT DAY"}, "'--contest' takes 1 to 32"},
      {{"--power", "100", "T"}, "option '--power' goes only with --export"},
      {{"--output", "X.ADI"}, "option '--output' goes only with --export"},
      {{"--export", "adif", "T", "--import-cty", "x"}, "--export cannot go with --import-cty"},
      {{"--export", "adif", "T", "--export", "res"}, "--export can be given only once"},
      {{"--export=adif", "T", "--export=adif"}, "--export can be given only once"},
  };
  for (const ExportCase& c : cases) {
    SCOPED_TRACE(Shown(c.args));
    const Options o = ParseAfterName(c.args);
    // The row's own text decides which outcome is expected, so a refusal row must never have an
    // empty error: it would then be checked as an accepted export.
    if (c.error.empty()) {
      EXPECT_EQ(o.action, Action::Export) << o.error;
      // The name is fixed here, so an accepted row added to the table has to use T as its contest.
      EXPECT_EQ(o.argument, "T");
    } else {
      EXPECT_EQ(o.action, Action::Usage);
      EXPECT_NE(o.error.find(c.error), std::string::npos) << o.error;
    }
  }

  // The values, in code page 437 as the print form keeps them.
  const Options o = ParseOptions(
      {"miru", "--export", "cabrillo3", "t", "--rig", "IC-7300", "--power=1500", "--antenna",
       "Dipolo 40 m", "--operators", "CT1ABC CT2XYZ", "--club", "Clube Portugu\u00EAs",
       "--lines-per-page", "45", "--contest", "ct-day", "--output", "out/T.CB3"});
  // Stops the test when the line is refused, as the values below would then say nothing about the
  // parsing.
  ASSERT_EQ(o.action, Action::Export) << o.error;
  const ExportOptions& e = o.exportOptions;
  EXPECT_EQ(e.format, "cabrillo3");
  EXPECT_EQ(e.print.rig, "IC-7300");
  // Power arrives as a number although it was typed as text in the "--power=1500" form.
  EXPECT_EQ(e.print.power, 1500);
  EXPECT_EQ(e.print.antenna, "Dipolo 40 m");
  EXPECT_EQ(e.print.operators, "CT1ABC CT2XYZ");
  // The typed e with circumflex comes back as the single byte 0x88, its place in code page 437.
  // The escape ends by itself before the "s", which is not a hexadecimal digit.
  EXPECT_EQ(e.print.club, "Clube Portugu\x88s");
  EXPECT_EQ(e.print.linesPerPage, 45);
  // The contest text is put in capitals, "ct-day" to "CT-DAY", while the rig, antenna and club
  // keep the case they were typed in.
  EXPECT_EQ(e.contest, "CT-DAY");
  // The output path stays as typed, with its folder and its mixed case.
  EXPECT_EQ(e.output, "out/T.CB3");
  // Without --assisted the flag is false; the next check gives the option and expects true.
  EXPECT_FALSE(e.assisted);
  EXPECT_TRUE(ParseOptions({"miru", "--export", "cabrillo3", "T", "--power", "5", "--assisted"})
                  .exportOptions.assisted);
  // With no --lines-per-page the value is 50, which lies inside the accepted range of 30 to 70.
  EXPECT_EQ(ParseOptions({"miru", "--export", "printlog", "T"}).exportOptions.print.linesPerPage,
            50);
}

// The port and the speed depend on a model, and the rig options are refused together with --export
// or --version.
TEST(Options, TheRigIsNamedAsRigctlNamesItAndOnlyForTheLogger) {
  // Refused rows fill model, port, speed and argument with blanks only to reach the error column;
  // the loop does not compare them.
  struct RigCase {
    std::vector<std::string> args;
    int model;
    std::string port;
    int speed;
    std::optional<std::string> argument;
    std::string error;  // a part of the message; empty: accepted
  };
  // The first row fixes what no rig looks like: model 0, an empty port and speed 0. A typed model
  // of 0 is refused, so 0 in the result cannot be mistaken for a choice. The port is kept as text,
  // be it "localhost:4532" or "/dev/ttyUSB0", and the order of the options does not matter.
  const RigCase cases[] = {
      {{"TEST"}, 0, "", 0, "TEST", ""},
      {{"--rig-model", "2", "--rig-port", "localhost:4532", "TEST"},
       2,
       "localhost:4532",
       0,
       "TEST",
       ""},
      {{"--rig-speed=38400", "--rig-port=/dev/ttyUSB0", "--rig-model=3073"},
       3073,
       "/dev/ttyUSB0",
       38400,
       {},
       ""},
      {{"--rig-model", "ic7300", "TEST"}, 0, "", 0, {}, "'--rig-model' takes a Hamlib rig model"},
      {{"--rig-model", "-2"}, 0, "", 0, {}, "'--rig-model' takes a Hamlib rig model"},
      {{"--rig-model", "0"}, 0, "", 0, {}, "'--rig-model' takes a Hamlib rig model"},
      {{"--rig-model", "2", "--rig-speed", "fast"}, 0, "", 0, {}, "'--rig-speed' takes a serial"},
      {{"--rig-model"}, 0, "", 0, {}, "option '--rig-model' needs a value"},
      {{"--rig-model="}, 0, "", 0, {}, "needs a value that is not empty"},
      {{"--rig-port", "localhost:4532", "TEST"},
       0,
       "",
       0,
       {},
       "option '--rig-port' needs --rig-model N"},
      {{"--rig-speed", "9600"}, 0, "", 0, {}, "option '--rig-speed' needs --rig-model N"},
      {{"--rig-model", "2", "--export", "adif", "T"},
       0,
       "",
       0,
       {},
       "option '--rig-model' goes only with running the logger"},
      {{"--version", "--rig-model", "2"}, 0, "", 0, {}, "goes only with running the logger"},
  };
  for (const RigCase& c : cases) {
    const Options o = ParseAfterName(c.args);
    if (c.error.empty()) {
      // An assertion, not an expectation: one accepted row that gets refused ends the whole test,
      // and the rows after it are not tried.
      ASSERT_EQ(o.action, Action::Run) << Shown(c.args) << o.error;
      EXPECT_EQ(o.rig.model, c.model) << Shown(c.args);
      EXPECT_EQ(o.rig.port, c.port) << Shown(c.args);
      EXPECT_EQ(o.rig.speed, c.speed) << Shown(c.args);
      EXPECT_EQ(o.argument, c.argument) << Shown(c.args);
    } else {
      EXPECT_EQ(o.action, Action::Usage) << Shown(c.args);
      EXPECT_NE(o.error.find(c.error), std::string::npos) << Shown(c.args) << ": " << o.error;
    }
  }
  // A wrong rig option is answered like any wrong option: the usage line and status 2.
  const ShellOutcome wrong = RunShellAction(ParseAfterName({"--rig-port", "x", "TEST"}));
  // The parser only records the refusal; RunShellAction turns it into the exit status and the text
  // for standard error.
  EXPECT_EQ(wrong.status, 2);
  // rfind with position 0 finds a match only at the very start, so this is a "starts with" check.
  // What follows the usage line is left open here.
  EXPECT_EQ(wrong.err.rfind("miru: option '--rig-port' needs --rig-model N\n" + UsageLine(), 0), 0u)
      << wrong.err;
}

// The report shares --output with the exports, but the print details, such as --club, and the rig
// options are refused.
TEST(Options, ReportTakesANameAndAnOutputOnly) {
  struct ReportCase {
    std::vector<std::string> args;
    // nullopt when --output is not given, so the parser leaves the choice of a file name to
    // whoever uses the options.
    std::optional<std::string> output;
    std::string error;  // a part of the message; empty when accepted
  };
  // Unlike --export, --report takes no value: the contest is the plain argument, so "--report=T"
  // is refused while "T --report" works. The last row looks for the longer form of the --output
  // message; the export table looks for its beginning, so the two must change together.
  const ReportCase cases[] = {
      {{"--report", "T"}, {}, ""},
      {{"T", "--report", "--output", "day.html"}, "day.html", ""},
      {{"--output=day.html", "--report", "T"}, "day.html", ""},
      {{"--report"}, {}, "--report needs the contest's NAME"},
      {{"--report=T"}, {}, "option '--report' takes no value"},
      {{"--report", "T", "U"}, {}, "unexpected argument 'U'"},
      {{"--report", "T", "--club", "REP"}, {}, "option '--club' goes only with --export"},
      {{"--report", "T", "--rig-model", "2"}, {}, "goes only with running the logger"},
      {{"--report", "--export", "adif", "T"}, {}, "--report cannot go with --export"},
      {{"--output", "day.html", "T"}, {}, "'--output' goes only with --export or --report"},
  };
  for (const ReportCase& c : cases) {
    SCOPED_TRACE(Shown(c.args));
    const Options o = ParseAfterName(c.args);
    if (c.error.empty()) {
      EXPECT_EQ(o.action, Action::Report) << o.error;
      EXPECT_EQ(o.argument, "T");
      // The report has no output field of its own: the path is stored in exportOptions, where the
      // exports keep theirs.
      EXPECT_EQ(o.exportOptions.output, c.output);
    } else {
      EXPECT_EQ(o.action, Action::Usage);
      EXPECT_NE(o.error.find(c.error), std::string::npos) << o.error;
    }
  }
  // Ties the help text to the parser, so that the option cannot lose its entry unnoticed.
  EXPECT_NE(HelpText().find("--report NAME"), std::string::npos);
}

// Help and version go to out with status 0 and a refusal goes to err, so a script can keep answers
// and complaints apart.
TEST(Options, TheShellActionsAnswerOnTheirOwnStreams) {
  const ShellOutcome help = RunShellAction(ParseOptions({"miru", "--help"}));
  EXPECT_EQ(help.status, 0);
  // The help must open with the same usage line that a refusal prints, followed by a line break.
  EXPECT_EQ(help.out.rfind(UsageLine() + "\n", 0), 0u);
  // These are the spellings the help must contain, with the names of their values. The two blanks
  // after "cabrillo3" tie that match to a padded column, so a mention inside a sentence is not
  // enough.
  for (const char* option :
       {"--help", "--version", "--import-cty FILE [OUT]", "--export FORMAT NAME", "--rig TEXT",
        "--power WATTS", "--antenna TEXT", "--operators TEXT", "--club TEXT", "--lines-per-page N",
        "--contest TEXT", "--output FILE", "cabrillo3  ", "NAME.CB3", "--rig-model N",
        "--rig-port PORT", "--rig-speed BAUD"}) {
    EXPECT_NE(help.out.find(option), std::string::npos) << option;
  }
  for (const char* option : {"--assisted", "adif3  ", "NAME.AD3"}) {
    EXPECT_NE(help.out.find(option), std::string::npos) << option;
  }
  EXPECT_EQ(help.err, "");
  // Walks the help line by line. It counts on the text ending in a line break, which puts from
  // exactly at the size after the last line and ends the loop.
  for (std::size_t from = 0; from < help.out.size();) {
    const std::size_t end = help.out.find('\n', from);
    // The line break is not counted: 79 bytes pass and 80 fail. The measure is bytes, so a
    // character outside ASCII would count more than once in UTF-8.
    EXPECT_LE(end - from, 79u) << "a line of --help wider than a terminal: "
                               << help.out.substr(from, end - from);
    from = end + 1;
  }

  const ShellOutcome version = RunShellAction(ParseOptions({"miru", "--version"}));
  EXPECT_EQ(version.status, 0);
  // The whole output is compared, so anything printed before or after the version fails. The last
  // character is expected as the compiled literal has it, not in code page 437 as the club text
  // above.
  EXPECT_EQ(version.out, "miru 1.0\u00DF\n");

  const ShellOutcome wrong = RunShellAction(ParseOptions({"miru", "--bogus"}));
  EXPECT_NE(wrong.status, 0);
  EXPECT_EQ(wrong.out, "");
  // Here the complete text is compared: the message, the usage line and the hint, in that order.
  EXPECT_EQ(wrong.err, "miru: unknown option '--bogus'\n" + UsageLine() +
                           "\nTry 'miru --help' for more information.\n");
}

}  // namespace
}  // namespace miru

namespace miru {
namespace {

// The voice folder and device serve both the logger and the recording, --cq-repeat only the
// logger, and --record-limit only the recording.
TEST(Options, TheVoiceOptionsGoWithTheLoggerAndTheRecording) {
  // action is a column here because accepted rows can be either Run or RecordVoice.
  struct VoiceCase {
    std::vector<std::string> args;
    Action action;
    // Filled by position: folder, device, then the seconds of the CQ repeat, so {"v", "", 0} is a
    // folder alone.
    VoiceOptions voice;
    // The number of the function key, 10 for "F10"; 0 when nothing is to be recorded.
    int recordKey;
    int recordSeconds;
    std::string error;  // a part of the message; empty: accepted
  };
  // The key may be typed in small letters, "f3" giving 3, but its number must be written plainly:
  // "F01" and a bare "1" are refused. The seconds are as strict, with "+5" refused. 120 is the
  // last accepted record limit and 121 is not. A recording without a limit leaves recordSeconds at
  // 0, and a recording takes no contest name.
  const VoiceCase cases[] = {
      {{"TEST"}, Action::Run, {}, 0, 0, ""},
      {{"--voice-dir", "/srv/voice", "--voice-device=hw:1", "--cq-repeat", "8", "TEST"},
       Action::Run,
       {"/srv/voice", "hw:1", 8},
       0,
       0,
       ""},
      {{"--record-voice", "F10", "--voice-dir", "v", "--record-limit", "120"},
       Action::RecordVoice,
       {"v", "", 0},
       10,
       120,
       ""},
      {{"--record-voice=f3"}, Action::RecordVoice, {}, 3, 0, ""},
      {{"--record-voice", "F11"}, Action::Usage, {}, 0, 0, "takes a key from F1 to F10"},
      {{"--record-voice", "F0"}, Action::Usage, {}, 0, 0, "takes a key from F1 to F10"},
      {{"--record-voice", "F01"}, Action::Usage, {}, 0, 0, "takes a key from F1 to F10"},
      {{"--record-voice", "1"}, Action::Usage, {}, 0, 0, "takes a key from F1 to F10"},
      {{"--record-voice", "F1", "TEST"}, Action::Usage, {}, 0, 0, "unexpected argument 'TEST'"},
      {{"--record-voice", "F1", "--record-limit", "121"},
       Action::Usage,
       {},
       0,
       0,
       "'--record-limit' takes seconds from 1 to 120"},
      {{"--record-limit", "10", "TEST"},
       Action::Usage,
       {},
       0,
       0,
       "'--record-limit' goes only with --record-voice"},
      {{"--cq-repeat", "0", "TEST"}, Action::Usage, {}, 0, 0, "takes seconds from 1 to 3600"},
      {{"--cq-repeat", "+5", "TEST"}, Action::Usage, {}, 0, 0, "takes seconds from 1 to 3600"},
      {{"--cq-repeat", "3601", "TEST"}, Action::Usage, {}, 0, 0, "takes seconds from 1 to 3600"},
      {{"--cq-repeat", "5", "--record-voice", "F1"},
       Action::Usage,
       {},
       0,
       0,
       "'--cq-repeat' goes only with running the logger"},
      {{"--record-voice", "F1", "--rig-model", "2"},
       Action::Usage,
       {},
       0,
       0,
       "'--rig-model' goes only with running the logger"},
      {{"--voice-dir", "v", "--export", "adif", "T"},
       Action::Usage,
       {},
       0,
       0,
       "'--voice-dir' goes only with running the logger or --record-voice"},
      {{"--export", "adif", "--record-voice", "F1"},
       Action::Usage,
       {},
       0,
       0,
       "--export cannot go with --record-voice"},
  };
  for (const VoiceCase& c : cases) {
    const Options o = ParseAfterName(c.args);
    // Checked for accepted and refused rows alike, with the parser's message in the output, since
    // a wrong action usually means an unexpected refusal.
    ASSERT_EQ(o.action, c.action) << Shown(c.args) << ": " << o.error;
    if (c.error.empty()) {
      EXPECT_EQ(o.voice.folder, c.voice.folder) << Shown(c.args);
      EXPECT_EQ(o.voice.device, c.voice.device) << Shown(c.args);
      EXPECT_EQ(o.voice.cqRepeatSeconds, c.voice.cqRepeatSeconds) << Shown(c.args);
      EXPECT_EQ(o.recordKey, c.recordKey) << Shown(c.args);
      // Rows that run the logger expect 0 for both recording fields, so a voice option must not
      // set them by accident.
      EXPECT_EQ(o.recordSeconds, c.recordSeconds) << Shown(c.args);
    } else {
      EXPECT_NE(o.error.find(c.error), std::string::npos) << Shown(c.args) << ": " << o.error;
    }
  }
}

// The logger starts its PTT guard with the rig's options; the operator never types it.
TEST(Options, ThePttGuardTakesTheRigOptionsAndIsNotInTheHelp) {
  const Options o =
      ParseAfterName({"--ptt-guard", "--rig-model", "2", "--rig-port", "localhost:4532"});
  // The guard is an action of its own that fills the same rig fields as the logger, so the model
  // and port pass through unchanged.
  ASSERT_EQ(o.action, Action::PttGuard) << o.error;
  EXPECT_EQ(o.rig.model, 2);
  EXPECT_EQ(o.rig.port, "localhost:4532");
  // Searched without the leading dashes, so that no mention in any form gets into the help.
  EXPECT_EQ(HelpText().find("ptt-guard"), std::string::npos);
  // The guard works on no contest, so a name beside it is refused.
  EXPECT_EQ(ParseAfterName({"--ptt-guard", "TEST"}).action, Action::Usage);
}

}  // namespace
}  // namespace miru
