#pragma once
// The command line, GNU style: long options from one table (a value as "--name VALUE" or
// "--name=VALUE"), "--" ending the options, and at most one plain argument.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/scp_startup.h"
#include "rig/rig_options.h"
#include "setup/print_details.h"
#include "setup/version.h"
#include "voice/voice_options.h"

namespace miru {

enum class Action {
  Run,          // the logger on the terminal
  Help,         // --help
  Version,      // --version
  ImportCty,    // --import-cty FILE [OUT]
  Export,       // --export FORMAT NAME
  Report,       // --report NAME: the contest's page of charts
  RecordVoice,  // --record-voice KEY
  PttGuard,     // --ptt-guard: started by the logger itself beside a rig, not by the operator
  CheckCalls,   // --check-calls NAME
  Usage,        // a wrong command line: the usage line and a non-zero status
};

// What --export writes, and the values it takes besides the log.
struct ExportOptions {
  std::string format;  // adif, res, cabrillo, cabrillo3, printlog or adif3
  PrintDetails print;  // --rig, --power, --antenna, --operators, --club, --lines-per-page
  bool powerGiven = false;
  std::string contest;                // --contest, for cabrillo3 and adif3; empty: the usual text
  bool assisted = false;              // --assisted: the CATEGORY-ASSISTED of cabrillo3
  std::optional<std::string> output;  // --output (also of --report); otherwise NAME.EXT
};

struct Options {
  Action action = Action::Run;
  // The one plain argument: the contest's name when running, OUT of --import-cty.
  std::optional<std::string> argument;
  std::string ctyFile;       // FILE of --import-cty
  std::string error;         // what is wrong, for Action::Usage
  std::string actionOption;  // the option that chose the action, for messages
  ExportOptions exportOptions;
  std::string exportOnlyOption;  // the first option given that means something only to --export
  RigOptions rig;                // --rig-model, --rig-port, --rig-speed; model 0: no rig
  std::string rigOption;         // the first of them given, for messages
  VoiceOptions voice;            // --voice-dir, --voice-device, --cq-repeat
  std::string playOnlyOption;    // the first option given that means something only to playing
  int recordKey = 0;             // 1 to 10: the message --record-voice records
  int recordSeconds = 0;         // --record-limit; 0: not given
  ScpOptions scp;                // --scp FILE, --no-scp
};

// args[0] is the program's name. Nothing is shown or written here.
Options ParseOptions(const std::vector<std::string>& args);

// "Usage: miru [OPTION]... [NAME]"
std::string UsageLine();
// The usage line and a line for each option, for --help.
std::string HelpText();
// "miru 1.0ß", in UTF-8.
std::string VersionLine();

// Each option's synopsis as --help shows it, without the indent, in the table's order
// ("-h, --help", "--import-cty FILE [OUT]"), so that the manual can be checked against it.
std::vector<std::string_view> OptionSynopses();

}  // namespace miru
