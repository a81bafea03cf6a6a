#pragma once
// The station details of the printed log that are not station data: asked for by every
// PRINTLOG and kept in memory for the rest of the run, never saved.

#include <cstdint>

#include "display/machine/fixed_text.h"

namespace miru {

struct PrintDetails {
  FixedText<35> rig;        // TX/RX
  std::uint16_t power = 0;  // watts, never 0 once asked for
  FixedText<35> antenna;
  FixedText<35> operators;         // Cabrillo only
  FixedText<35> club;              // Cabrillo only
  std::uint8_t linesPerPage = 50;  // contact lines on a log page, 30 to 70
};

}  // namespace miru
