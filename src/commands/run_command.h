#pragma once

#include <string_view>

namespace miru {

struct Session;

// Runs the command word the call field holds; true when the text was one (the command has
// then run, even when it did nothing), false for an ordinary callsign.
bool RunCommand(Session& s, std::string_view text);

}  // namespace miru
