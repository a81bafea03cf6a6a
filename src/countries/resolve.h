#pragma once
// A contact's callsign resolved to its country identifier and points through the prefix table.

#include <cstdint>
#include <string>
#include <string_view>

#include "contestlog/band_book.h"
#include "contestlog/qso_record.h"
#include "countries/prefix_table.h"
#include "display/machine/fixed_text.h"

namespace miru {

// The part of a callsign with "/" that tells its country, at most 14 characters. An empty part
// after the "/", or one character that is neither a digit nor M nor P, gives the call as it is:
// the search then falls back through the home call unless the file lists the whole portable
// call (SV2ASP/A for Mount Athos).
std::string ReducePortableCall(std::string_view call);

// A whole call of the exact-call lines that is the call as typed wins, then one that is the
// call the portable rule looks up; otherwise the longest listed leading part of that call, the
// entry read first among equals. CT and EA score 3 on 80 m and 40 m and 1 elsewhere; every
// other country its points digit. An unresolved call gets an empty country prefix and 0 points.
void ResolveCountry(const PrefixTable& table, const QsoRecord& qso, FixedText<6>& countryPrefix,
                    std::uint8_t& points);

// The same answers by the plain search: every entry compared for each length of the call.
// Kept as the reference the index is checked and measured against.
void ResolveCountryPlainScan(const PrefixTable& table, const QsoRecord& qso,
                             FixedText<6>& countryPrefix, std::uint8_t& points);

// Sets the record's country prefix and points from its call.
void ResolveInto(const PrefixTable& table, QsoRecord& qso);

// The resolver the recount of the log calls.
CountryResolver ResolverFor(const PrefixTable& table);

}  // namespace miru
