#pragma once
// The CBR file: the log in Cabrillo 2.0 for the contest organiser, a fixed header with the
// station, the print details and the claimed score, a QSO line a contact and the closing line.

#include <filesystem>
#include <string>
#include <string_view>

#include "commands/export_input.h"

namespace miru {

// The five-character frequency of a band text ("80 " gives " 3500"); five blanks for a text
// that is no band.
std::string_view CabrilloFrequency(std::string_view band);
// DDMMYY as YYYY-MM-DD, in the century the ADI file gives the same contact.
std::string CabrilloDate(std::string_view stored);
// "PH" for a mode starting with S, otherwise "CW".
std::string_view CabrilloMode(std::string_view mode);

// The QSO line of a contact up to its received exchange, and with the transmitter column " 0"
// after it; neither has its line end.
std::string CabrilloQsoData(const ExportInput& in, const QsoRecord& qso);
std::string CabrilloQsoLine(const ExportInput& in, const QsoRecord& qso);

std::string CabrilloText(const ExportInput& in);
// Replaces the file at path whole; a failing write ends the program with the run-time error
// report, the old file staying as it was.
void ExportCabrillo(const ExportInput& in, const std::filesystem::path& path);

}  // namespace miru
