/*
 * Finds a contact's country identifier and points by looking its call up in the prefix table. One
 * template holds the order of the lookups and takes the search functions as parameters, so the
 * indexed and the plain way differ only in how they search. The entry found then gives the answer,
 * with the band deciding the points for two identifiers. Nothing here changes the table or keeps
 * state between calls.
 */
#include "countries/resolve.h"

#include <algorithm>

#include "contestlog/band_tables.h"

namespace miru {
namespace {

constexpr std::size_t kCallMax = FixedText<14>::kMax;

std::uint8_t PointsFor(char digit, const FixedText<5>& countryId, std::string_view band) {
  // The blanks are part of the identifier, so CT3 or EA8 does not match here and goes by its
  // points digit.
  if (countryId == "CT   " || countryId == "EA   ") {
    const BandIndex b = BandIndexOf(band);
    return (b == 2 || b == 3) ? 3 : 1;
  }
  // The loader only stores 0 to 3; a table built otherwise must not give wild points.
  return (digit >= '0' && digit <= '9') ? static_cast<std::uint8_t>(digit - '0') : 0;
}

template <class Entry>
void Answer(const Entry& found, const QsoRecord& qso, FixedText<6>& countryPrefix,
            std::uint8_t& points) {
  countryPrefix = found.countryId.view();
  points = PointsFor(found.pointsDigit, found.countryId, qso.band.view());
}

CallMatch FindCallPlainScan(const PrefixTable& table, std::string_view text) {
  CallMatch match;
  match.exact = FindExactCallPlainScan(table, text);
  if (match.exact != nullptr) return match;
  // The whole text is tried first and one character dropped each time, so the first hit is the
  // longest.
  for (std::string_view c = text; !c.empty() && match.prefix == nullptr; c.remove_suffix(1)) {
    match.prefix = FindPrefixPlainScan(table, c);
  }
  return match;
}

// A whole call matches the call as typed, or the call the portable rule looks up, and only
// as a whole; everything else goes by the longest listed leading part.
template <auto FindExact, auto Find>
void Resolve(const PrefixTable& table, const QsoRecord& qso, FixedText<6>& countryPrefix,
             std::uint8_t& points) {
  countryPrefix.Clear();
  points = 0;
  const std::string_view call = qso.call.view();
  CallMatch match;
  if (call.find('/') == std::string_view::npos) {
    match = Find(table, call);
  } else {
    // Only a whole-call match counts before the reduction: a prefix search on DL1ABC/EA8 would
    // already stop at a DL prefix, while the reduced call is EA8.
    match.exact = FindExact(table, call);
    if (match.exact == nullptr) match = Find(table, ReducePortableCall(call));
  }
  if (match.exact != nullptr) {
    Answer(LineOf(table, *match.exact), qso, countryPrefix, points);
  } else if (match.prefix != nullptr) {
    Answer(*match.prefix, qso, countryPrefix, points);
  }
}

}  // namespace

std::string ReducePortableCall(std::string_view call) {
  call = call.substr(0, std::min(call.size(), kCallMax));
  const std::size_t p = call.find('/');
  if (p == std::string_view::npos) return std::string(call);
  const std::string_view left = call.substr(0, p);
  const std::string_view right = call.substr(p + 1);

  // The shorter part is taken as the prefix, the left one when equal: EA8/DL1ABC gives EA8.
  if (left.size() <= right.size()) return std::string(left);
  if (right.size() >= 2) {
    // A suffix listed in the table leaves the home call standing; another one is itself the prefix
    // to look up.
    for (std::size_t i = 1; i < PortableSuffixTable.size(); ++i) {
      if (PortableSuffixTable[i] == right) return std::string(left);
    }
    return std::string(right);
  }
  if (right.size() == 1) {
    const char c = right.front();
    if (c >= '0' && c <= '9') {
      // The digit replaces the third character: SP5ABC/7 becomes SP7ABC. A two-character left part
      // stays as it is.
      std::string result(left);
      if (result.size() >= 3) result[2] = c;
      return result;
    }
    if (c == 'M' || c == 'P') return std::string(left);
  }
  return std::string(call);
}

void ResolveCountry(const PrefixTable& table, const QsoRecord& qso, FixedText<6>& countryPrefix,
                    std::uint8_t& points) {
  Resolve<FindExactCall, FindCall>(table, qso, countryPrefix, points);
}

void ResolveCountryPlainScan(const PrefixTable& table, const QsoRecord& qso,
                             FixedText<6>& countryPrefix, std::uint8_t& points) {
  Resolve<FindExactCallPlainScan, FindCallPlainScan>(table, qso, countryPrefix, points);
}

void ResolveInto(const PrefixTable& table, QsoRecord& qso) {
  FixedText<6> country;
  std::uint8_t points = 0;
  ResolveCountry(table, qso, country, points);
  qso.countryPrefix = country.view();
  qso.points = points;
}

// The resolver holds a reference, so the table must outlive it.
CountryResolver ResolverFor(const PrefixTable& table) {
  return [&table](const QsoRecord& qso, FixedText<6>& countryPrefix, std::uint8_t& points) {
    ResolveCountry(table, qso, countryPrefix, points);
  };
}

}  // namespace miru
