#pragma once
// What start-up refuses before it shows or writes anything for a contest: contest files that
// are links or not regular files (a folder, a FIFO, a device), and a folder in which the files
// could not be replaced at quit.

#include <string>

namespace miru {

class Machine;

// Each ends the program (ProgramExit, status 1) with a message naming the file or folder.
void RefuseUnsafeContestFiles(Machine& machine, const std::string& baseName);
void RefuseUnwritableFolder(Machine& machine, const std::string& baseName);

}  // namespace miru
