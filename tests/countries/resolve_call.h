#pragma once
// One callsign resolved through a prefix table as a contact's call is, for tests and tools.

#include <cstdint>
#include <string>
#include <string_view>

#include "contestlog/qso_record.h"
#include "countries/resolve.h"

namespace miru::testing {

struct CallCountry {
  std::string country;  // the 5-character identifier, or empty
  int points = 0;
};

inline CallCountry ResolveCall(const PrefixTable& table, std::string_view call,
                               std::string_view band = "20 ") {
  QsoRecord qso;
  qso.call = call;
  qso.band = band;
  FixedText<6> country;
  std::uint8_t points = 0;
  ResolveCountry(table, qso, country, points);
  return {country.str(), points};
}

}  // namespace miru::testing
