#pragma once
// The files --export writes, one row a format: each row writes through the same function the
// command word uses, so the shell and the screen write the same bytes.

#include <filesystem>
#include <span>
#include <string>
#include <string_view>

#include "app/options.h"
#include "commands/export_input.h"

namespace miru {

struct ExportFormat {
  std::string_view name;       // as --export takes it
  std::string_view extension;  // of NAME's file, when --output is not given
  std::string_view what;       // for the message
  bool needsPower;             // the file states the power, so --power must be given
  void (*write)(const ExportInput& in, const ExportOptions& options,
                const std::filesystem::path& path);
};

std::span<const ExportFormat> ExportFormats();
// nullptr for a name that is no format.
const ExportFormat* FindExportFormat(std::string_view name);
// "adif, res, cabrillo, cabrillo3, printlog, adif3"
std::string ExportFormatNames();

}  // namespace miru
