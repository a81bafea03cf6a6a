#pragma once
// The command line, GNU style: long options from one table (a value as "--name VALUE" or
// "--name=VALUE"), "--" ending the options, and at most one plain argument.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "setup/version.h"

namespace miru {

enum class Action {
  Run,        // the logger on the terminal
  Help,       // --help
  Version,    // --version
  ImportCty,  // --import-cty FILE [OUT]
  Usage,      // a wrong command line: the usage line and a non-zero status
};

struct Options {
  Action action = Action::Run;
  // The one plain argument: the contest's name when running, OUT of --import-cty.
  std::optional<std::string> argument;
  std::string ctyFile;       // FILE of --import-cty
  std::string error;         // what is wrong, for Action::Usage
  std::string actionOption;  // the option that chose the action, for messages
};

// args[0] is the program's name. Nothing is shown or written here.
Options ParseOptions(const std::vector<std::string>& args);

// "Usage: miru [OPTION]... [NAME]"
std::string UsageLine();
// The usage line and a line for each option, for --help.
std::string HelpText();
// "miru 1.0ß", in UTF-8.
std::string VersionLine();

}  // namespace miru
