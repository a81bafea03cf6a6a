#pragma once
// The AD3 file: the contest log in ADIF 3.1.4 for online logs and other loggers, with the
// header fields that name the program and the time of the file, and each contact with its
// station, contest, exchanges sent and received and, where the rig told it, its frequency and
// sideband. ASCII only, one line a contact, field lengths in bytes.

#include <filesystem>
#include <string>
#include <string_view>

#include "commands/export_input.h"

namespace miru {

// "14.2053" for 14 205 300 Hz: MHz with no trailing zeros.
std::string AdifMegahertz(std::uint32_t hz);

// contestId is the CONTEST_ID of every contact.
std::string Adif3Text(const ExportInput& in, std::string_view contestId);
// Replaces the file at path whole; a failing write ends the program with the run-time error
// report, the old file staying as it was.
void ExportAdif3(const ExportInput& in, std::string_view contestId,
                 const std::filesystem::path& path);

}  // namespace miru
