/*
 * Guards the files of a contest by name and kind: some checks end the program, others only answer
 * the caller. They build each name from the base name and the shared extension list, and ask
 * UnsafeFileKind what stands at the path. The folder is taken from where the machine places
 * NAME.PAR. Clearing leftovers combines a strict name pattern with the same kind check before it
 * unlinks anything.
 */
#include "app/contest_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>

#include "app/startup_messages.h"
#include "countries/country_file.h"
#include "display/machine/dos_file.h"
#include "display/machine/machine.h"
#include "display/machine/runtime_error.h"

namespace miru {
namespace {

bool SameNameAnyCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::toupper(static_cast<unsigned char>(x)) ==
                  std::toupper(static_cast<unsigned char>(y));
         });
}

// A bare file name has an empty parent path, which the file system calls would not accept as a
// folder; "." stands for it.
std::filesystem::path FolderOf(const std::filesystem::path& path) {
  const std::filesystem::path folder = path.parent_path();
  return folder.empty() ? "." : folder;
}

// Empty text is refused, so "1234-" or "-0" does not pass as a PID-N pair.
bool AllDigits(std::string_view text) {
  return !text.empty() &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// NAME.EXT.PID-N.$$$, as ReplaceFile names its temporary files beside NAME.EXT.
bool IsTemporaryOf(std::string_view file, std::string_view baseName) {
  constexpr std::string_view kEnd = ".$$$";
  if (!file.starts_with(baseName) || !file.ends_with(kEnd)) return false;
  file.remove_prefix(baseName.size());
  file.remove_suffix(kEnd.size());  // .EXT.PID-N
  // For TEST.LOG.1234-0.$$$ and the base name TEST, .LOG.1234-0 is left here. The second dot is at
  // 4, and the range 2 to 4 allows extensions of one to three characters; 1234-0 is then split at
  // its dash.
  const std::size_t dot = file.find('.', 1);
  if (!file.starts_with('.') || dot == std::string_view::npos || dot < 2 || dot > 4) return false;
  const std::string_view number = file.substr(dot + 1);
  const std::size_t dash = number.find('-');
  return dash != std::string_view::npos && AllDigits(number.substr(0, dash)) &&
         AllDigits(number.substr(dash + 1));
}

}  // namespace

void RefuseUnsafeContestFiles(Machine& machine, const std::string& baseName) {
  for (const std::string_view extension : kContestFileExtensions) {
    const std::string name = baseName + std::string(extension);
    // A link or a second name would be written through during the run; the quit would then
    // replace the link by a plain file.
    const std::string_view what = UnsafeFileKind(machine.PathOf(name));
    // An empty kind means nothing speaks against the file. The first one that fails ends the loop
    // by the throw.
    if (what.empty()) continue;
    throw ProgramExit{1, "miru: " + EscapedForTerminal(name) + " is " + std::string(what) +
                             "; the contest " + EscapedForTerminal(baseName) + " is not opened."};
  }
}

void RefuseUnwritableFolder(Machine& machine, const std::string& baseName) {
  const std::filesystem::path folder = FolderOf(machine.PathOf(baseName + ".PAR"));
  // Replacing a file makes and renames entries in the folder, which takes write and search
  // permission on the folder itself. AT_EACCESS asks for the effective user, the one the later
  // writes are judged by.
  if (::faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) == 0) return;
  throw ProgramExit{1, "miru: the folder " + EscapedForTerminal(folder.string()) +
                           " is not writable, so the files of "
                           "the contest " +
                           EscapedForTerminal(baseName) + " could not be saved; it is not opened."};
}

std::string OwnFileNamed(Machine& machine, const std::string& baseName,
                         const std::filesystem::path& path) {
  std::error_code ec;
  // Folders are compared by identity, not by spelling, so a relative path or a linked folder still
  // matches. When the comparison fails, as for a folder that does not exist, the path counts as
  // foreign.
  if (!std::filesystem::equivalent(FolderOf(machine.PathOf(baseName + ".PAR")), FolderOf(path),
                                   ec) ||
      ec)
    return {};
  const std::string file = path.filename().string();
  if (SameNameAnyCase(file, kCountryFileName)) return std::string(kCountryFileName);
  for (const std::string_view extension : kContestFileExtensions) {
    const std::string own = baseName + std::string(extension);
    // The program's own spelling is returned, not the typed one: test.log gives TEST.LOG for the
    // contest TEST.
    if (SameNameAnyCase(file, own)) return own;
  }
  return {};
}

std::string_view UnsafeOutputKind(const std::filesystem::path& path) {
  const std::string_view kind = UnsafeFileKind(path);
  // This matches the words UnsafeFileKind returns, so a change of wording there would make links
  // refused here.
  return kind == "a link" || kind == "a hard link" ? std::string_view() : kind;
}

int RemoveLeftoverTemporaries(Machine& machine, const std::string& baseName) {
  const std::filesystem::path folder = FolderOf(machine.PathOf(baseName + ".PAR"));
  int removed = 0;
  std::error_code ec;
  // An error on opening or stepping through the folder ends the loop quietly, and the count so far
  // is returned.
  for (auto it = std::filesystem::directory_iterator(folder, ec);
       !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
    if (!IsTemporaryOf(it->path().filename().string(), baseName)) continue;
    // Only a regular file of one name: a link or a folder of that name is nobody's leftover.
    if (!UnsafeFileKind(it->path()).empty() || !it->is_regular_file()) continue;
    if (::unlink(it->path().c_str()) == 0) ++removed;
  }
  return removed;
}

std::string LeftoversRemovedText(int count, const std::string& baseName) {
  if (count == 0) return {};
  return "miru: " + std::to_string(count) + (count == 1 ? " temporary file" : " temporary files") +
         " left by an interrupted run of " + EscapedForTerminal(baseName) + " removed.";
}

}  // namespace miru
