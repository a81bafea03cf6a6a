#include "app/contest_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "display/machine/machine.h"
#include "display/machine/runtime_error.h"

namespace miru {

void RefuseUnsafeContestFiles(Machine& machine, const std::string& baseName) {
  for (const char* extension : {".PAR", ".LOG", ".NOT", ".FRQ"}) {
    const std::string name = baseName + extension;
    struct stat st {};
    // lstat: a link is refused whatever it points to, since the quit would replace it by a
    // plain file after writing through it during the run.
    if (::lstat(machine.PathOf(name).c_str(), &st) != 0 || S_ISREG(st.st_mode)) continue;
    const char* what = S_ISLNK(st.st_mode)   ? "a link"
                       : S_ISDIR(st.st_mode) ? "a folder"
                                             : "not a regular file";
    throw ProgramExit{
        1, "miru: " + name + " is " + what + "; the contest " + baseName + " is not opened."};
  }
}

void RefuseUnwritableFolder(Machine& machine, const std::string& baseName) {
  std::filesystem::path folder = machine.PathOf(baseName + ".PAR").parent_path();
  if (folder.empty()) folder = ".";
  if (::faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) == 0) return;
  throw ProgramExit{1, "miru: the folder " + folder.string() +
                           " is not writable, so the files of "
                           "the contest " +
                           baseName + " could not be saved; it is not opened."};
}

}  // namespace miru
