#pragma once
// The fixed parts of the main screen: title area, clock label, help hint, log frame.

#include <string_view>

namespace miru {

class Console;
struct StationParams;

// The log frame's top edge: its words stand above the log window's fields.
inline constexpr std::string_view LogHeaderLine =
    "NR\xCD\xCDUTC\xCD\xCD\xCD\xCD"
    "CALL\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD"
    "BAN\xCDRS\xCD\xCDRR\xCDNRR\xCD\xCDP\xCD"
    "DXCC\xCD\xCD\xCD"
    "DISTR";

void DrawLogFrame(Console& con);
void DrawTitleArea(Console& con, std::string_view baseName, const StationParams& station);

}  // namespace miru
