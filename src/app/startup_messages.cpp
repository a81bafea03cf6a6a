/*
 * Builds texts for the terminal in two forms: EscapedForTerminal makes a name readable, while
 * ShellWord keeps a path's bytes and quotes them where needed, so that the cp command in
 * CountryFileHint names the real file.
 */
#include "app/startup_messages.h"

#include <cstdio>

namespace miru {

std::string EscapedForTerminal(std::string_view text) {
  std::string out;
  for (const char c : text) {
    // Unsigned, because a negative char would be widened for %02X and print as FFFFFFE9 instead of
    // E9.
    const auto byte = static_cast<unsigned char>(c);
    if (c == '\\' || c == '"') {
      out += '\\';
      out += c;
    } else if (byte >= 0x20 && byte <= 0x7E) {
      out += c;
    } else {
      char hex[5];
      std::snprintf(hex, sizeof hex, "\\x%02X", byte);
      out += hex;
    }
  }
  return out;
}

namespace {

// A path as one shell word: quoted when it holds anything but the usual path characters.
std::string ShellWord(const std::string& path) {
  // An empty path is quoted too, as '', or the word would vanish from the command.
  bool plain = !path.empty();
  for (const char c : path) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                    c == '/' || c == '.' || c == '_' || c == '-' || c == '+';
    plain = plain && ok;
  }
  if (plain) return path;
  std::string quoted = "'";
  // A quote cannot stand inside single quotes, so it closes them, adds an escaped quote and opens
  // them again: it's becomes 'it'\''s'.
  for (const char c : path) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

}  // namespace

std::string CountryFileHint(const std::filesystem::path& installed, bool installedExists) {
  const std::string where = EscapedForTerminal(installed.string());
  if (installedExists) {
    return "miru: the installed country file is " + where + "; copy it into this folder with: cp " +
           ShellWord(installed.string()) + " .";
  }
  return "miru: no country file is installed at " + where +
         " (cmake --install puts it there); copy CTCTY.DAT from miru's data/ folder into this "
         "folder.";
}

std::filesystem::path InstalledCountryFile() { return MIRU_INSTALLED_COUNTRY_FILE; }

}  // namespace miru
