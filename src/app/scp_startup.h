#pragma once
// Which MASTER.SCP the program uses: the file --scp names, else MASTER.SCP in the contest's
// folder, else the one Debian's hamradio-files installs; --no-scp or none of them means none.

#include <filesystem>
#include <optional>
#include <string>

#include "contestlog/scp_database.h"

namespace miru {

class Machine;

inline constexpr const char* kInstalledScpFile = "/usr/share/hamradio-files/MASTER.SCP";

struct ScpOptions {
  std::optional<std::string> file;  // --scp FILE
  bool off = false;                 // --no-scp
};

struct ScpChoice {
  std::optional<ScpDatabase> database;
  std::filesystem::path path;  // the file chosen, loaded or not
  std::string error;           // why the chosen file was refused; empty when none was chosen
};

// The file chosen and checked as the load would read it, not kept: the run reads it when its
// calls are first asked for (ScpCalls). A refused file is reported as below.
ScpChoice ChooseScpFile(const ScpOptions& options, Machine& machine,
                        const std::filesystem::path& installed = kInstalledScpFile);

// The file chosen and loaded. A file --scp names must be there; a refused file is reported
// rather than passed over, so that the operator knows which calls the screen knows.
ScpChoice ChooseScpDatabase(const ScpOptions& options, Machine& machine,
                            const std::filesystem::path& installed = kInstalledScpFile);

}  // namespace miru
