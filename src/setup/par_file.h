#pragma once
// The PAR file: the station data and the worked-time counter, six CP437 text lines with CR LF.

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>

#include "setup/station_params.h"

namespace miru {

// The six lines of a PAR file: the five texts, then the worked ticks in decimal.
std::string WriteStationParams(const StationParams& params, std::uint32_t workedTicks);

// Reads the lines back, each text cut to its field. Lines may end in CR LF or LF alone, the
// last one may lack its line end, and a Ctrl-Z ends the file. Lines that are missing read as
// empty texts and a counter of 0. A sixth line that is no decimal number raises the run-time
// error 106; op names the operation in the report. Returns the worked ticks.
std::uint32_t ParseStationParams(std::span<const std::uint8_t> bytes, StationParams& params,
                                 std::string_view op);

// Reads the PAR file at path (the caller finds it with Machine::PathOf) into params and
// workedTicks. A file that cannot be read ends the program with the run-time error report.
void ReadStationParams(const std::filesystem::path& path, StationParams& params,
                       std::uint32_t& workedTicks);

// Replaces the PAR file whole (temporary file, synced, renamed over the old one).
void SaveStationParams(const std::filesystem::path& path, const StationParams& params,
                       std::uint32_t workedTicks);

}  // namespace miru
