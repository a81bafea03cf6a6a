#pragma once
// The ADI file: the whole log in ADIF for general-purpose logbooks, a header line and two
// lines a contact, every field as <tag:length>value and a blank.

#include <filesystem>
#include <string>

#include "commands/export_input.h"

namespace miru {

std::string AdifText(const ExportInput& in);
// Replaces the file at path whole; a failing write ends the program with the run-time error
// report, the old file staying as it was.
void ExportAdif(const ExportInput& in, const std::filesystem::path& path);

}  // namespace miru
