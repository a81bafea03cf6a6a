#include "app/scp_startup.h"

#include <system_error>

#include "display/machine/machine.h"

namespace miru {

ScpChoice ChooseScpDatabase(const ScpOptions& options, Machine& machine,
                            const std::filesystem::path& installed) {
  ScpChoice choice;
  if (options.off) return choice;
  std::error_code ec;
  if (options.file) {
    choice.path = *options.file;
  } else if (machine.FileExists(kScpFileName)) {
    choice.path = machine.PathOf(kScpFileName);
  } else if (std::filesystem::exists(installed, ec)) {
    choice.path = installed;
  } else {
    return choice;
  }
  ScpLoad load = LoadScpFile(choice.path);
  choice.database = std::move(load.database);
  if (!choice.database) choice.error = choice.path.string() + ": " + load.error;
  return choice;
}

}  // namespace miru
