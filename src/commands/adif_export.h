#pragma once
// The ADI file: the whole log in ADIF for general-purpose logbooks, a header line and two
// lines a contact, every field as <tag:length>value and a blank.

#include <filesystem>
#include <string>
#include <string_view>

#include "commands/export_input.h"

namespace miru {

// DDMMYY as YYYYMMDD, the century as CenturyOf gives it.
std::string AdifDate(std::string_view stored);

std::string AdifText(const ExportInput& in);
// Replaces the file at path whole; a failing write ends the program with the run-time error
// report, the old file staying as it was.
void ExportAdif(const ExportInput& in, const std::filesystem::path& path);

}  // namespace miru
