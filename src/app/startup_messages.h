#pragma once
// Texts the program prints on the restored terminal when it cannot start.

#include <filesystem>
#include <string>
#include <string_view>

namespace miru {

// The text with every byte a terminal could act on (control characters, escape sequences,
// bytes above 126) shown as \xNN, and a backslash or quote as \\ and \", so that a name from
// the command line is echoed as typed and never drives the terminal.
std::string EscapedForTerminal(std::string_view text);

// The line after "File CTCTY.DAT missing ...": where the installed country file is and how to
// copy it into the current folder; when none is installed there, where else to take one.
std::string CountryFileHint(const std::filesystem::path& installed, bool installedExists);

// The country file `cmake --install` puts in place.
std::filesystem::path InstalledCountryFile();

}  // namespace miru
