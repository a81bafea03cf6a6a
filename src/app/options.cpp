#include "app/options.h"

#include <algorithm>

#include "display/cp437.h"

namespace miru {
namespace {

void Fail(Options& o, std::string error) {
  o.action = Action::Usage;
  o.error = std::move(error);
}

// One action a command line: a second one is refused rather than one of them dropped.
void Choose(Options& o, Action action, std::string_view option) {
  if (o.action != Action::Run && o.action != action) {
    Fail(o, "--" + o.actionOption + " cannot go with --" + std::string(option));
    return;
  }
  o.action = action;
  o.actionOption = option;
}

struct OptionSpec {
  std::string_view name;  // the long name, without "--"
  char shortName;         // 0: none
  bool takesValue;
  std::string_view synopsis;  // as --help shows it
  std::string_view help;
  void (*apply)(Options& o, std::string_view value);
};

constexpr OptionSpec kOptions[] = {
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
};

// How many plain arguments each action takes.
std::size_t PlainArgumentsOf(Action action) {
  switch (action) {
    case Action::Run:
      return 1;  // NAME
    case Action::ImportCty:
      return 1;  // OUT
    default:
      return 0;
  }
}

const OptionSpec* FindOption(std::string_view arg, std::string_view& inlineValue, bool& hasInline) {
  hasInline = false;
  if (arg.substr(0, 2) == "--") {
    std::string_view name = arg.substr(2);
    if (const std::size_t eq = name.find('='); eq != std::string_view::npos) {
      inlineValue = name.substr(eq + 1);
      hasInline = true;
      name = name.substr(0, eq);
    }
    for (const OptionSpec& spec : kOptions) {
      if (spec.name == name) return &spec;
    }
    return nullptr;
  }
  for (const OptionSpec& spec : kOptions) {
    if (arg.size() == 2 && spec.shortName != 0 && arg[1] == spec.shortName) return &spec;
  }
  return nullptr;
}

}  // namespace

Options ParseOptions(const std::vector<std::string>& args) {
  Options o;
  std::vector<std::string> plain;
  bool optionsEnded = false;
  for (std::size_t i = 1; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (!optionsEnded && arg == "--") {
      optionsEnded = true;
      continue;
    }
    if (optionsEnded || arg.size() < 2 || arg[0] != '-') {
      plain.push_back(arg);
      continue;
    }
    std::string_view value;
    bool hasInline = false;
    const OptionSpec* spec = FindOption(arg, value, hasInline);
    if (spec == nullptr) {
      Fail(o, "unknown option '" + arg + "'");
      return o;
    }
    const std::string shown = "--" + std::string(spec->name);
    if (!spec->takesValue && hasInline) {
      Fail(o, "option '" + shown + "' takes no value");
      return o;
    }
    if (spec->takesValue && !hasInline) {
      if (i + 1 == args.size()) {
        Fail(o, "option '" + shown + "' needs a value");
        return o;
      }
      value = args[++i];
    }
    if (spec->takesValue && value.empty()) {
      Fail(o, "option '" + shown + "' needs a value that is not empty");
      return o;
    }
    spec->apply(o, value);
    if (o.action == Action::Usage) return o;
  }
  if (plain.size() > PlainArgumentsOf(o.action)) {
    Fail(o, "unexpected argument '" + plain[PlainArgumentsOf(o.action)] + "'");
    return o;
  }
  if (!plain.empty()) o.argument = plain.front();
  return o;
}

std::string UsageLine() { return "Usage: miru [OPTION]... [NAME]"; }

std::string HelpText() {
  std::string text = UsageLine() + "\n";
  text +=
      "Log the Portugal Day DX Contest NAME (up to 8 characters) in this folder, or\n"
      "pick one of the contests here when NAME is not given.\n\n";
  std::size_t width = 0;
  for (const OptionSpec& spec : kOptions) width = std::max(width, spec.synopsis.size());
  for (const OptionSpec& spec : kOptions) {
    std::string line = "  " + std::string(spec.synopsis);
    line.resize(2 + width + 2, ' ');
    text += line + std::string(spec.help) + "\n";
  }
  return text;
}

std::string VersionLine() { return "miru " + Cp437ToUtf8(kVersionText); }

}  // namespace miru
