#pragma once
// The RES file: one fixed-column line a contact (date, time, place in the log, band, mode,
// call, report received), no header and no trailer.

#include <filesystem>
#include <string>

#include "commands/export_input.h"

namespace miru {

std::string ResText(const ExportInput& in);
// Replaces the file at path whole; a failing write ends the program with the run-time error
// report, the old file staying as it was.
void ConvertToRes(const ExportInput& in, const std::filesystem::path& path);

}  // namespace miru
