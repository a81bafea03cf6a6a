#include "commands/run_command.h"

#include <array>

#include "commands/quit.h"
#include "logging/session.h"

namespace miru {
namespace {

struct CommandWord {
  std::string_view word;
  void (*run)(Session&);
};

// Tested in this order; a word matches only the whole call field text.
constexpr std::array<CommandWord, 1> kCommands = {{
    {"QUIT", ConfirmQuit},
}};

}  // namespace

bool RunCommand(Session& s, std::string_view text) {
  text = text.substr(0, 14);
  bool matched = false;
  for (const CommandWord& command : kCommands) {
    if (text == command.word) {
      matched = true;
      command.run(s);
    }
  }
  return matched;
}

}  // namespace miru
