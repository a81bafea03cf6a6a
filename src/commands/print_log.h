#pragma once
// The printed log, the FIL file: a cover sheet with the station and the signed declaration,
// the multiplier check list of the bands in use with the score summary, and the log on
// numbered pages of the chosen length, pages ended by form feed lines. Also the form that
// asks for the print details first.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "commands/export_input.h"
#include "display/console/console.h"
#include "setup/print_details.h"

namespace miru {

// The popup form: rig, power, antenna, operators, club and lines per page, each typed line
// echoed in blue. A power that is no whole number from 1 up, or a number of lines outside
// 30 to 70, is cleared and asked for again. The form cannot be cancelled.
void AskPrintDetails(Console& con, PrintDetails& details);

// A typed power (its first 4 characters) in watts, or nothing when it is refused.
std::optional<std::uint16_t> PowerOf(std::string_view typed);
// A typed number of lines per page (its first 4 characters), or nothing when refused.
std::optional<std::uint8_t> LinesPerPageOf(std::string_view typed);

// Pages in all: the cover, the check list and 1 + contacts / lines per page log pages.
int PrintedPages(int contacts, int linesPerPage);

std::string PrintLogText(const ExportInput& in);
// Replaces the file at path whole; a failing write ends the program with the run-time error
// report, the old file staying as it was.
void PrintLog(const ExportInput& in, const std::filesystem::path& path);

}  // namespace miru
