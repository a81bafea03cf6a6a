#pragma once
// What start-up refuses before it shows or writes anything for a contest: contest files that
// are links, hard links or not regular files (a folder, a FIFO, a device), and a folder in
// which the files could not be replaced at quit. Also the leftovers of a run cut short.

#include <array>
#include <filesystem>
#include <string>
#include <string_view>

namespace miru {

class Machine;

// The contest's own files, NAME and one of these, beside each other in its folder: every check
// on them goes through this list.
inline constexpr std::array<std::string_view, 6> kContestFileExtensions = {".PAR", ".LOG", ".NOT",
                                                                           ".LCK", ".FRQ", ".JNL"};

// Each ends the program (ProgramExit, status 1) with a message naming the file or folder.
void RefuseUnsafeContestFiles(Machine& machine, const std::string& baseName);
void RefuseUnwritableFolder(Machine& machine, const std::string& baseName);

// The contest's own file (or the country file) that path names, existing or not: the same
// folder and the same name in any case, as a PC's disk takes it. Empty for any other path.
std::string OwnFileNamed(Machine& machine, const std::string& baseName,
                         const std::filesystem::path& path);

// Why a file named on the command line may not be written: "a folder" or "not a regular file"
// (a FIFO, a device, which the written file would replace). Empty when it is missing, a regular
// file, or a link, which is replaced and never followed.
std::string_view UnsafeOutputKind(const std::filesystem::path& path);

// Removes the temporary files that a run of the contest killed while it replaced a file left
// beside it (NAME.EXT.PID-N.$$$), and returns how many. Only with the contest's lock held, so
// that no other copy is writing one of them.
int RemoveLeftoverTemporaries(Machine& machine, const std::string& baseName);

// "miru: N temporary file(s) left by an interrupted run of NAME removed."; empty for none.
std::string LeftoversRemovedText(int count, const std::string& baseName);

}  // namespace miru
