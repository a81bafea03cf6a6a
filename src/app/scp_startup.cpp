/*
 * Settles on one call database file by a fixed precedence, then either checks it or loads it. Both
 * public functions share the same search, so with equal arguments and unchanged files they name
 * the same path.
 */
#include "app/scp_startup.h"

#include <system_error>

#include "display/machine/machine.h"

namespace miru {

namespace {

std::filesystem::path ChosenFile(const ScpOptions& options, Machine& machine,
                                 const std::filesystem::path& installed) {
  if (options.off) return {};
  // Returned without looking whether it exists: a missing named file then fails in the check or
  // load, instead of giving way to another copy.
  if (options.file) return *options.file;
  if (machine.FileExists(kScpFileName)) return machine.PathOf(kScpFileName);
  std::error_code ec;
  // With the error code, a path that cannot be examined counts as absent instead of throwing.
  if (std::filesystem::exists(installed, ec)) return installed;
  return {};
}

}  // namespace

ScpChoice ChooseScpFile(const ScpOptions& options, Machine& machine,
                        const std::filesystem::path& installed) {
  ScpChoice choice;
  choice.path = ChosenFile(options, machine, installed);
  if (choice.path.empty()) return choice;
  if (const std::string why = CheckScpFile(choice.path); !why.empty())
    choice.error = choice.path.string() + ": " + why;
  return choice;
}

ScpChoice ChooseScpDatabase(const ScpOptions& options, Machine& machine,
                            const std::filesystem::path& installed) {
  ScpChoice choice;
  choice.path = ChosenFile(options, machine, installed);
  if (choice.path.empty()) return choice;
  ScpLoad load = LoadScpFile(choice.path);
  choice.database = std::move(load.database);
  if (!choice.database) choice.error = choice.path.string() + ": " + load.error;
  return choice;
}

}  // namespace miru
