/*
 * Turns the command line into one Options value and produces the help from the same table.
 * ParseOptions walks the arguments once, finds each option's row and lets its apply function store
 * the value. Faults are not thrown: they set the action to Usage with a message, and parsing stops
 * there. Rules that join several options wait until the whole line is read, since options may come
 * in any order.
 */
#include "app/options.h"

#include <algorithm>

#include "app/export_formats.h"
#include "commands/cabrillo3_export.h"
#include "commands/print_log.h"
#include "display/terminal/cp437.h"
#include "voice/voice_clip.h"

namespace miru {
namespace {

// This replaces the chosen action, so a caller must return afterwards; a second call would
// overwrite the first message.
void Fail(Options& o, std::string error) {
  o.action = Action::Usage;
  o.error = std::move(error);
}

// One action a command line: a second one is refused rather than one of them dropped. The
// same action twice is one only when it takes no value (--help --help).
void Choose(Options& o, Action action, std::string_view option) {
  // Here a repeat would replace the earlier value: with --export adif --export res, one of the two
  // formats would be lost without a word.
  if (o.action == action && (action == Action::Export || action == Action::ImportCty)) {
    Fail(o, "--" + std::string(option) + " can be given only once");
    return;
  }
  // Run stands for no action chosen yet. With --help --version the message is "--help cannot go
  // with --version", the earlier option first.
  if (o.action != Action::Run && o.action != action) {
    Fail(o, "--" + o.actionOption + " cannot go with --" + std::string(option));
    return;
  }
  o.action = action;
  o.actionOption = option;
}

// The values of --export mean nothing to the other actions; which action it is may come later
// on the command line, so they are checked once it is read.
void MarkExportOnly(Options& o, std::string_view option) {
  // The first such option is kept, so the later error names the one that was typed first.
  if (o.exportOnlyOption.empty()) o.exportOnlyOption = option;
}

constexpr std::size_t kMaxTypedNumber = 4;  // as the print form takes them

// A print detail as the form takes it, in code page 437; a line end or other control character
// would break the lines of the files, and a longer text is refused rather than cut.
void SetDetailText(Options& o, std::string_view option, FixedText<35> PrintDetails::*field,
                   std::string_view value) {
  MarkExportOnly(o, option);
  // Converting first makes the length limit count code page 437 bytes: an é is two bytes in UTF-8
  // but one here.
  const std::string text = Utf8ToCp437(value);
  for (char c : text) {
    // The cast matters: where char is signed, an accented letter would be negative, fall below 32
    // and be refused as a control character.
    if (static_cast<unsigned char>(c) < 32 || c == '\x7F') {
      Fail(o, "option '--" + std::string(option) + "' takes no control characters");
      return;
    }
  }
  if (text.size() > FixedText<35>::kMax) {
    Fail(o, "option '--" + std::string(option) + "' takes at most 35 characters");
    return;
  }
  // The field is a pointer to a member, which lets the rig, antenna, operators and club options
  // share this function and its checks.
  o.exportOptions.print.*field = text;
}

void SetPower(Options& o, std::string_view value) {
  MarkExportOnly(o, "power");
  // The length is checked before the value is read, so 10000 is refused for its five characters
  // and PowerOf sees four at most.
  const auto power = value.size() <= kMaxTypedNumber ? PowerOf(value) : std::nullopt;
  if (!power) {
    Fail(o, "option '--power' takes a whole number of watts from 1 to 9999");
    return;
  }
  o.exportOptions.print.power = *power;
  // The flag records that the operator stated a power; the last check in ParseOptions reads it for
  // the formats that need one.
  o.exportOptions.powerGiven = true;
}

void SetLinesPerPage(Options& o, std::string_view value) {
  MarkExportOnly(o, "lines-per-page");
  const auto lines = value.size() <= kMaxTypedNumber ? LinesPerPageOf(value) : std::nullopt;
  if (!lines) {
    Fail(o, "option '--lines-per-page' takes a whole number from 30 to 70");
    return;
  }
  o.exportOptions.print.linesPerPage = *lines;
}

void SetContest(Options& o, std::string_view value) {
  MarkExportOnly(o, "contest");
  // What is stored is the text Cabrillo3ContestOf returns, not the text as typed.
  const std::optional<std::string> contest = Cabrillo3ContestOf(value);
  if (!contest) {
    Fail(o, "option '--contest' takes 1 to 32 letters, digits and '-'");
    return;
  }
  o.exportOptions.contest = *contest;
}

void SetExport(Options& o, std::string_view value) {
  Choose(o, Action::Export, "export");
  // Choose may have failed already. Returning here keeps its message: --export adif --export foo
  // reports the repeat, not the unknown format.
  if (o.action != Action::Export) return;
  if (FindExportFormat(value) == nullptr) {
    Fail(o, "unknown export format '" + std::string(value) + "' (" + ExportFormatNames() + ")");
    return;
  }
  o.exportOptions.format = value;
}

void MarkRig(Options& o, std::string_view option) {
  // As with the export options, the first one is remembered for the checks that follow the loop,
  // on the action and on a missing model.
  if (o.rigOption.empty()) o.rigOption = option;
}

void SetRigModel(Options& o, std::string_view value) {
  MarkRig(o, "rig-model");
  const std::optional<int> model = ParseRigModel(value);
  if (!model) {
    Fail(o, "option '--rig-model' takes a Hamlib rig model number (rigctl -l lists them)");
    return;
  }
  o.rig.model = *model;
}

void SetRigSpeed(Options& o, std::string_view value) {
  MarkRig(o, "rig-speed");
  const std::optional<int> speed = ParseRigSpeed(value);
  if (!speed) {
    Fail(o, "option '--rig-speed' takes a serial speed in baud");
    return;
  }
  o.rig.speed = *speed;
}

void SetCqRepeat(Options& o, std::string_view value) {
  // Marked before the number is parsed, for the later check that the logger itself is being run.
  if (o.playOnlyOption.empty()) o.playOnlyOption = "cq-repeat";
  const std::optional<int> seconds = ParseBoundedNumber(value, kMaxCqRepeatSeconds);
  if (!seconds) {
    Fail(o, "option '--cq-repeat' takes seconds from 1 to " + std::to_string(kMaxCqRepeatSeconds));
    return;
  }
  o.voice.cqRepeatSeconds = *seconds;
}

void SetRecordVoice(Options& o, std::string_view value) {
  Choose(o, Action::RecordVoice, "record-voice");
  // After a clash of actions the key is not looked at, so the clash stays the reported error.
  if (o.action != Action::RecordVoice) return;
  const std::optional<int> key = ParseVoiceKey(value);
  if (!key) {
    Fail(o, "option '--record-voice' takes a key from F1 to F10");
    return;
  }
  o.recordKey = *key;
}

void SetRecordLimit(Options& o, std::string_view value) {
  const std::optional<int> seconds = ParseBoundedNumber(value, kMaxVoiceSeconds);
  if (!seconds) {
    Fail(o, "option '--record-limit' takes seconds from 1 to " + std::to_string(kMaxVoiceSeconds));
    return;
  }
  // No separate mark is needed: the accepted range starts at 1, so a value other than 0 shows that
  // the option was given.
  o.recordSeconds = *seconds;
}

// --scp names the database of the logger and of --check-calls; --no-scp only the logger's.
void CheckScpOptions(Options& o) {
  // The contradiction is tested first and reported whatever the action is.
  if (o.scp.file && o.scp.off) {
    Fail(o, "--scp cannot go with --no-scp");
  } else if (o.scp.off && o.action != Action::Run) {
    Fail(o, "option '--no-scp' goes only with running the logger");
  } else if (o.scp.file && o.action != Action::Run && o.action != Action::CheckCalls) {
    Fail(o, "option '--scp' goes only with running the logger and --check-calls");
  }
}

// One row holds all that the parser and the help need to know of an option. apply is a plain
// function pointer, so the lambdas in the table must not capture anything; it gets an empty value
// when takesValue is false.
struct OptionRow {
  std::string_view name;  // the long name, without "--"
  char shortName;         // 0: none
  bool takesValue;
  std::string_view synopsis;  // as --help shows it
  std::string_view help;
  void (*apply)(Options& o, std::string_view value);
};

// The order here is the order of --help. A row with an empty synopsis is still parsed but left out
// of both the help and the synopsis list.
constexpr OptionRow kOptions[] = {
    {"help", 'h', false, "-h, --help", "show this help and exit",
     [](Options& o, std::string_view) { Choose(o, Action::Help, "help"); }},
    {"version", 'V', false, "-V, --version", "show the program's name and version and exit",
     [](Options& o, std::string_view) { Choose(o, Action::Version, "version"); }},
    {"import-cty", 0, true, "    --import-cty FILE [OUT]",
     "make CTCTY.DAT or OUT from a cty.dat or cty.csv",
     [](Options& o, std::string_view value) {
       Choose(o, Action::ImportCty, "import-cty");
       o.ctyFile = value;
     }},
    {"export", 0, true, "    --export FORMAT NAME",
     "write a file of the contest NAME, with no screen", SetExport},
    {"report", 0, false, "    --report NAME", "write NAME.HTM, a page of charts of the contest",
     [](Options& o, std::string_view) { Choose(o, Action::Report, "report"); }},
    {"rig", 0, true, "    --rig TEXT", "the rig, for printlog and cabrillo",
     [](Options& o, std::string_view v) { SetDetailText(o, "rig", &PrintDetails::rig, v); }},
    {"power", 0, true, "    --power WATTS", "the power in watts, 1 to 9999", SetPower},
    {"antenna", 0, true, "    --antenna TEXT", "the antennas, for printlog and cabrillo",
     [](Options& o, std::string_view v) {
       SetDetailText(o, "antenna", &PrintDetails::antenna, v);
     }},
    {"operators", 0, true, "    --operators TEXT", "the operators, for cabrillo and cabrillo3",
     [](Options& o, std::string_view v) {
       SetDetailText(o, "operators", &PrintDetails::operators, v);
     }},
    {"club", 0, true, "    --club TEXT", "the club, for cabrillo and cabrillo3",
     [](Options& o, std::string_view v) { SetDetailText(o, "club", &PrintDetails::club, v); }},
    {"lines-per-page", 0, true, "    --lines-per-page N",
     "log lines a page of printlog, 30 to 70 (50)", SetLinesPerPage},
    {"contest", 0, true, "    --contest TEXT", "the CONTEST of cabrillo3, adif3 (MIRU-CONTEST)",
     SetContest},
    {"assisted", 0, false, "    --assisted", "CATEGORY-ASSISTED: ASSISTED in cabrillo3",
     [](Options& o, std::string_view) {
       MarkExportOnly(o, "assisted");
       o.exportOptions.assisted = true;
     }},
    {"output", 0, true, "    --output FILE", "the file to write instead of NAME.EXT",
     [](Options& o, std::string_view v) { o.exportOptions.output = std::string(v); }},
    {"rig-model", 0, true, "    --rig-model N", "follow the radio: Hamlib's model N (rigctl -m)",
     SetRigModel},
    {"rig-port", 0, true, "    --rig-port PORT", "the radio's device or host:port (rigctl -r)",
     [](Options& o, std::string_view v) {
       MarkRig(o, "rig-port");
       o.rig.port = std::string(v);
     }},
    {"rig-speed", 0, true, "    --rig-speed BAUD", "the radio's serial speed (rigctl -s)",
     SetRigSpeed},
    {"voice-dir", 0, true, "    --voice-dir DIR", "the folder of F1.WAV ... F10.WAV (here)",
     [](Options& o, std::string_view v) { o.voice.folder = std::string(v); }},
    {"voice-device", 0, true, "    --voice-device NAME", "the ALSA sound device (default)",
     [](Options& o, std::string_view v) { o.voice.device = std::string(v); }},
    {"cq-repeat", 0, true, "    --cq-repeat SECONDS", "F1 again SECONDS after it ends, until a key",
     SetCqRepeat},
    {"record-voice", 0, true, "    --record-voice KEY", "record KEY.WAV (F1 to F10) until Enter",
     SetRecordVoice},
    // Not in --help: the logger starts it (see RunPttGuard).
    {"ptt-guard", 0, false, "", "",
     [](Options& o, std::string_view) { Choose(o, Action::PttGuard, "ptt-guard"); }},
    {"record-limit", 0, true, "    --record-limit SECONDS", "the longest recording, 1 to 120 (30)",
     SetRecordLimit},
    {"scp", 0, true, "    --scp FILE", "the MASTER.SCP to show calls from",
     [](Options& o, std::string_view v) { o.scp.file = std::string(v); }},
    {"no-scp", 0, false, "    --no-scp", "no MASTER.SCP, only the log's calls",
     [](Options& o, std::string_view) { o.scp.off = true; }},
    {"check-calls", 0, true, "    --check-calls NAME", "list the calls of NAME not in MASTER.SCP",
     [](Options& o, std::string_view value) {
       Choose(o, Action::CheckCalls, "check-calls");
       // The contest name comes as the option's value. PlainArgumentsOf gives 0 for this action,
       // so a plain argument is refused before it could replace the name.
       o.argument = std::string(value);
     }},
};

// How many plain arguments each action takes.
std::size_t PlainArgumentsOf(Action action) {
  // An action not listed takes none; a new one that needs a NAME or a file must get its own case,
  // or its argument is refused as unexpected.
  switch (action) {
    case Action::Run:
      return 1;  // NAME
    case Action::ImportCty:
      return 1;  // OUT
    case Action::Export:
      return 1;  // NAME
    case Action::Report:
      return 1;  // NAME
    case Action::RecordVoice:
      return 0;
    default:
      return 0;
  }
}

// inlineValue is set only for the form --name=value and points into arg, so arg must outlive it.
const OptionRow* FindOption(std::string_view arg, std::string_view& inlineValue, bool& hasInline) {
  hasInline = false;
  if (arg.substr(0, 2) == "--") {
    std::string_view name = arg.substr(2);
    // Only the first '=' splits: --rig=A=B gives the name rig and the value A=B.
    if (const std::size_t eq = name.find('='); eq != std::string_view::npos) {
      inlineValue = name.substr(eq + 1);
      hasInline = true;
      name = name.substr(0, eq);
    }
    for (const OptionRow& option : kOptions) {
      if (option.name == name) return &option;
    }
    return nullptr;
  }
  for (const OptionRow& option : kOptions) {
    // Short options stand alone: -h is found, while -hV or -h=x is longer than two characters and
    // so unknown.
    if (arg.size() == 2 && option.shortName != 0 && arg[1] == option.shortName) return &option;
  }
  return nullptr;
}

}  // namespace

Options ParseOptions(const std::vector<std::string>& args) {
  Options o;
  std::vector<std::string> plain;
  bool optionsEnded = false;
  // The first element is the program's own name.
  for (std::size_t i = 1; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // Only the first "--" is dropped; after it everything is plain, even a second "--" or a name
    // that starts with '-'.
    if (!optionsEnded && arg == "--") {
      optionsEnded = true;
      continue;
    }
    // An empty argument and a lone "-" are too short to be options and count as plain.
    if (optionsEnded || arg.size() < 2 || arg[0] != '-') {
      plain.push_back(arg);
      continue;
    }
    std::string_view value;
    bool hasInline = false;
    const OptionRow* option = FindOption(arg, value, hasInline);
    if (option == nullptr) {
      Fail(o, "unknown option '" + arg + "'");
      return o;
    }
    const std::string shown = "--" + std::string(option->name);
    if (!option->takesValue && hasInline) {
      Fail(o, "option '" + shown + "' takes no value");
      return o;
    }
    if (option->takesValue && !hasInline) {
      if (i + 1 == args.size()) {
        Fail(o, "option '" + shown + "' needs a value");
        return o;
      }
      // The next argument is taken whatever it looks like: --rig --power stores "--power" as the
      // rig. Advancing i keeps it from being read again as an option.
      value = args[++i];
    }
    if (option->takesValue && value.empty()) {
      Fail(o, "option '" + shown + "' needs a value that is not empty");
      return o;
    }
    option->apply(o, value);
    // apply returns nothing, so the action is the only sign that it refused the value.
    if (o.action == Action::Usage) return o;
  }
  if (plain.size() > PlainArgumentsOf(o.action)) {
    // The number allowed is also the index of the first one too many: for "miru A B" one is
    // allowed, and plain[1], B, is named.
    Fail(o, "unexpected argument '" + plain[PlainArgumentsOf(o.action)] + "'");
    return o;
  }
  if (!plain.empty()) o.argument = plain.front();
  // Checked only now, so that --power 100 --export cabrillo TEST is as good as the reverse order.
  if (!o.exportOnlyOption.empty() && o.action != Action::Export) {
    Fail(o, "option '--" + o.exportOnlyOption + "' goes only with --export");
    return o;
  }
  if (o.exportOptions.output && o.action != Action::Export && o.action != Action::Report) {
    Fail(o, "option '--output' goes only with --export or --report");
    return o;
  }
  if (o.action == Action::Report && !o.argument) {
    Fail(o, "--report needs the contest's NAME");
    return o;
  }
  // PttGuard is let through too, so the process the logger starts can be given the same rig
  // options.
  if (!o.rigOption.empty() && o.action != Action::Run && o.action != Action::PttGuard) {
    Fail(o, "option '--" + o.rigOption + "' goes only with running the logger");
    return o;
  }
  // Model 0 means none was given; a port or a speed alone does not say which radio to talk to.
  if (!o.rigOption.empty() && o.rig.model == 0) {
    Fail(o, "option '--" + o.rigOption + "' needs --rig-model N");
    return o;
  }
  const bool voiceGiven = !o.voice.folder.empty() || !o.voice.device.empty();
  if (voiceGiven && o.action != Action::Run && o.action != Action::RecordVoice) {
    // When both voice options are given, the message names --voice-dir.
    Fail(o, std::string("option '--") + (o.voice.folder.empty() ? "voice-device" : "voice-dir") +
                "' goes only with running the logger or --record-voice");
    return o;
  }
  if (!o.playOnlyOption.empty() && o.action != Action::Run) {
    Fail(o, "option '--" + o.playOnlyOption + "' goes only with running the logger");
    return o;
  }
  if (o.recordSeconds != 0 && o.action != Action::RecordVoice) {
    Fail(o, "option '--record-limit' goes only with --record-voice");
    return o;
  }
  CheckScpOptions(o);
  if (o.action == Action::Usage) return o;
  if (o.action == Action::Export) {
    // The lookup cannot give a null pointer: SetExport stores only names it has found in the
    // table.
    const ExportFormat& format = *FindExportFormat(o.exportOptions.format);
    if (!o.argument) {
      Fail(o, "--export needs the contest's NAME");
    } else if (format.needsPower && !o.exportOptions.powerGiven) {
      Fail(o, "--export " + o.exportOptions.format + " needs --power WATTS");
    }
  }
  return o;
}

std::string UsageLine() { return "Usage: miru [OPTION]... [NAME]"; }

// Both lists are built from their tables, so a new option or format shows up here by itself.
std::string HelpText() {
  std::string text = UsageLine() + "\n";
  text +=
      "Log the Portugal Day DX Contest NAME (up to 8 characters) in this folder, or\n"
      "pick one of the contests here when NAME is not given.\n\n";
  std::size_t width = 0;
  // The widest synopsis sets the column. It is the one of --import-cty with 27 characters, so each
  // line is padded to 2 + 27 + 2 = 31 and the descriptions start there.
  for (const OptionRow& option : kOptions) width = std::max(width, option.synopsis.size());
  for (const OptionRow& option : kOptions) {
    if (option.synopsis.empty()) continue;
    std::string line = "  " + std::string(option.synopsis);
    line.resize(2 + width + 2, ' ');
    text += line + std::string(option.help) + "\n";
  }
  text += "\nFORMAT of --export, and the file NAME.EXT written:\n";
  for (const ExportFormat& format : ExportFormats()) {
    std::string line = "  " + std::string(format.name);
    // The same width is used again, which puts the file names under the option descriptions.
    line.resize(2 + width + 2, ' ');
    text += line + "NAME" + std::string(format.extension) + ", " + std::string(format.what);
    text += format.needsPower ? " (needs --power)\n" : "\n";
  }
  return text;
}

// The version text is kept in code page 437 for the screen; the shell gets it as UTF-8.
std::string VersionLine() { return "miru " + Cp437ToUtf8(kVersionText); }

std::vector<std::string_view> OptionSynopses() {
  std::vector<std::string_view> synopses;
  for (const OptionRow& option : kOptions) {
    std::string_view synopsis = option.synopsis;
    if (synopsis.empty()) continue;  // an option the program gives itself, not the operator
    // The indent that aligns long names in the help is cut: "    --rig TEXT" becomes "--rig TEXT".
    // For a synopsis of spaces alone the search gives npos, and min limits the cut to the text's
    // size.
    synopsis.remove_prefix(std::min(synopsis.find_first_not_of(' '), synopsis.size()));
    synopses.push_back(synopsis);
  }
  return synopses;
}

}  // namespace miru
