#pragma once
// The station's own data, kept in the contest's PAR file with the worked time.

#include "display/machine/fixed_text.h"

namespace miru {

struct StationParams {
  FixedText<35> callsign;
  FixedText<35> operatorName;
  FixedText<35> homeAddress;
  FixedText<35> portableAddress;
  FixedText<2> district;
};

}  // namespace miru
