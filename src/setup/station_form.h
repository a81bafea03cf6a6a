#pragma once
// The full-screen form that asks for the station data of a new contest and writes its PAR file.

#include <cstdint>
#include <string_view>

#include "display/machine/machine.h"
#include "setup/station_params.h"

namespace miru {

class Console;

// The form's blue double frame with its divider under the title row.
void DrawStationFormFrame(Console& con);

// Runs the form on the whole screen for the contest baseName. When the operator accepts with
// Ctrl+Enter, params holds the typed data and baseName.PAR is written with workedTicks.
// Esc in any field ends the program (ProgramExit, status 0) with nothing written.
void EditStationParams(Console& con, Machine& machine, StationParams& params,
                       std::string_view baseName, std::uint32_t workedTicks);

}  // namespace miru
