// The command line: which action each one asks for, with its values, and the refusals.

#include "app/options.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "app/shell_actions.h"

namespace miru {
namespace {

struct Case {
  std::vector<std::string> args;  // after the program's name
  Action action;
  std::optional<std::string> argument;
  std::string ctyFile;
  std::string error;  // a part of the message, for Action::Usage
};

TEST(Options, EachCommandLineGivesItsActionAndValues) {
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
  };
  for (const Case& c : cases) {
    std::vector<std::string> args{"miru"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    std::string shown;
    for (const std::string& a : c.args) shown += "[" + a + "]";
    SCOPED_TRACE(shown);
    const Options o = ParseOptions(args);
    EXPECT_EQ(o.action, c.action);
    if (c.action == Action::Usage) {
      EXPECT_NE(o.error.find(c.error), std::string::npos) << o.error;
      continue;
    }
    EXPECT_EQ(o.argument, c.argument);
    EXPECT_EQ(o.ctyFile, c.ctyFile);
  }
}

TEST(Options, TheShellActionsAnswerOnTheirOwnStreams) {
  const ShellOutcome help = RunShellAction(ParseOptions({"miru", "--help"}));
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.out.rfind(UsageLine() + "\n", 0), 0u);
  for (const char* option : {"--help", "--version", "--import-cty FILE [OUT]"}) {
    EXPECT_NE(help.out.find(option), std::string::npos) << option;
  }
  EXPECT_EQ(help.err, "");

  const ShellOutcome version = RunShellAction(ParseOptions({"miru", "--version"}));
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out, "miru 1.0\u00DF\n");

  const ShellOutcome wrong = RunShellAction(ParseOptions({"miru", "--bogus"}));
  EXPECT_NE(wrong.status, 0);
  EXPECT_EQ(wrong.out, "");
  EXPECT_EQ(wrong.err, "miru: unknown option '--bogus'\n" + UsageLine() +
                           "\nTry 'miru --help' for more information.\n");
}

}  // namespace
}  // namespace miru
