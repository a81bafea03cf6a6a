#include "countries/resolve.h"

#include <algorithm>

#include "contestlog/band_tables.h"

namespace miru {
namespace {

constexpr std::size_t kCallMax = FixedText<14>::kMax;

std::uint8_t PointsFor(const PrefixEntry& entry, std::string_view band) {
  if (entry.countryId == "CT   " || entry.countryId == "EA   ") {
    const BandIndex b = BandIndexOf(band);
    return (b == 2 || b == 3) ? 3 : 1;
  }
  const char digit = entry.pointsDigit;
  // The loader only stores 0 to 3; a table built otherwise must not give wild points.
  return (digit >= '0' && digit <= '9') ? static_cast<std::uint8_t>(digit - '0') : 0;
}

std::string LookedUpCall(const QsoRecord& qso) {
  const std::string_view call = qso.call.view();
  if (call.find('/') != std::string_view::npos) return ReducePortableCall(call);
  return std::string(call);
}

void Answer(const PrefixEntry* found, const QsoRecord& qso, FixedText<6>& countryPrefix,
            std::uint8_t& points) {
  countryPrefix.Clear();
  points = 0;
  if (found == nullptr) return;
  countryPrefix = found->countryId.view();
  points = PointsFor(*found, qso.band.view());
}

}  // namespace

std::string ReducePortableCall(std::string_view call) {
  call = call.substr(0, std::min(call.size(), kCallMax));
  const std::size_t p = call.find('/');
  if (p == std::string_view::npos) return std::string(call);
  const std::string_view left = call.substr(0, p);
  const std::string_view right = call.substr(p + 1);

  if (left.size() <= right.size()) return std::string(left);
  if (right.size() >= 2) {
    for (std::size_t i = 1; i < PortableSuffixTable.size(); ++i) {
      if (PortableSuffixTable[i] == right) return std::string(left);
    }
    return std::string(right);
  }
  if (right.size() == 1) {
    const char c = right.front();
    if (c >= '0' && c <= '9') {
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
  Answer(FindLongestPrefix(table, LookedUpCall(qso)), qso, countryPrefix, points);
}

void ResolveCountryPlainScan(const PrefixTable& table, const QsoRecord& qso,
                             FixedText<6>& countryPrefix, std::uint8_t& points) {
  std::string c = LookedUpCall(qso);
  const PrefixEntry* found = nullptr;
  while (found == nullptr && !c.empty()) {
    for (const PrefixEntry& entry : table.entries) {
      if (entry.prefix.view() == c) {
        found = &entry;
        break;
      }
    }
    if (found == nullptr) c.pop_back();
  }
  Answer(found, qso, countryPrefix, points);
}

void ResolveInto(const PrefixTable& table, QsoRecord& qso) {
  FixedText<6> country;
  std::uint8_t points = 0;
  ResolveCountry(table, qso, country, points);
  qso.countryPrefix = country.view();
  qso.points = points;
}

CountryResolver ResolverFor(const PrefixTable& table) {
  return [&table](const QsoRecord& qso, FixedText<6>& countryPrefix, std::uint8_t& points) {
    ResolveCountry(table, qso, countryPrefix, points);
  };
}

}  // namespace miru
