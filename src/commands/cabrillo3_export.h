#pragma once
// The CB3 file: the log in Cabrillo 3.0, the header today's log-checking robots take (one
// CATEGORY- tag a category instead of 2.0's "CATEGORY: SOMB SSB") and the QSO lines on the
// published template of a contest with report and exchange, each field in its column. ASCII
// only, every line ended by CR LF.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "commands/export_input.h"

namespace miru {

// The CONTEST text when none is given: the 2.0 file's, in the capitals the tag allows.
inline constexpr std::string_view kCabrillo3Contest = "MIRU-CONTEST";

// The contest text as the tag takes it: A-Z, 0-9 and '-', 1 to 32 characters, lower-case
// letters given in capitals; nothing for a text it cannot take.
std::optional<std::string> Cabrillo3ContestOf(std::string_view text);

// "QRP" up to 5 W, "LOW" up to 100 W, "HIGH" above.
std::string_view PowerCategory(std::uint16_t watts);

// A code page 437 text in printable ASCII: a letter with an accent as the plain letter (ß as
// ss, æ as ae), any other byte outside 32 to 126 as '?'.
std::string CabrilloAscii(std::string_view cp437);

// The version text with its beta sign spelt out, which ASCII has no character for.
std::string AsciiVersion();

enum class Assistance { NonAssisted, Assisted };

// The frequency column: the rig's kHz where the contact has it, the band's edge otherwise.
std::string Cabrillo3Frequency(const ExportInput& in, int index);
// "QSO: freq mo date time call rst exch call rst exch", fields of 5, 2, 10, 4, 13, 3, 6, 13, 3
// and 6 characters a blank apart; no line end.
std::string Cabrillo3QsoLine(const ExportInput& in, int index);

std::string Cabrillo3Text(const ExportInput& in, std::string_view contest = kCabrillo3Contest,
                          Assistance assistance = Assistance::NonAssisted);
// Replaces the file at path whole; a failing write ends the program with the run-time error
// report, the old file staying as it was.
void ExportCabrillo3(const ExportInput& in, std::string_view contest, Assistance assistance,
                     const std::filesystem::path& path);

}  // namespace miru
