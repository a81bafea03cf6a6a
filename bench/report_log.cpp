// Writes the LOG file of a contest day for the report's timed run: report_log N CTCTY.DAT FILE.
// N contacts over 24 hours from 00:00 UTC on 10 June, on the bands a day's propagation opens,
// with calls of many countries resolved through the country file as the entry line resolves
// them, and districts from the Portuguese stations.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "contestlog/band_tables.h"
#include "contestlog/contest_log.h"
#include "countries/country_file.h"
#include "countries/resolve.h"
#include "display/machine/dos_file.h"

namespace {

// A fixed sequence, so that every run times the same log.
std::uint32_t Next(std::uint32_t& state) {
  state = state * 1664525u + 1013904223u;
  return state >> 8;
}

miru::BandIndex BandAt(int hour, std::uint32_t pick) {
  if (hour < 5 || hour >= 21) return pick % 3 == 0 ? 3 : 2;  // 80 and 40 m at night
  if (hour < 8 || hour >= 18) return pick % 2 == 0 ? 3 : 4;
  return static_cast<miru::BandIndex>(4 + pick % 3);  // 20, 15 and 10 m by day
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: report_log N CTCTY.DAT FILE\n");
    return 2;
  }
  const int count = std::atoi(argv[1]);
  const miru::CountryFileContents cty =
      miru::ParseCountryFile(miru::ReadWholeFile(argv[2], "LoadCountryFile"));
  static const char* const kBusy[] = {"DL", "F",  "G",  "I",  "EA", "CT", "K",   "W",  "JA",
                                      "SP", "OK", "HA", "YO", "LZ", "ON", "PA",  "OE", "HB9",
                                      "OH", "SM", "LA", "OZ", "UR", "UA", "YU",  "9A", "S5",
                                      "EI", "GM", "CU", "PY", "LU", "VE", "CT3", "EA8"};
  std::vector<std::string> prefixes;
  for (const miru::PrefixEntry& e : cty.table.entries) {
    const std::string p = e.prefix.str();
    if (p.size() >= 1 && p.size() <= 3 &&
        p.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789") == std::string::npos)
      prefixes.push_back(p);
  }
  std::uint32_t state = 26;
  std::string bytes;
  for (int i = 1; i <= count; ++i) {
    const int minute = static_cast<int>((static_cast<long long>(i) * 1440 - 1) / count);
    const int hour = minute / 60;
    miru::QsoRecord q;
    q.number = miru::ContactNumberText(i);
    q.date = "100626";
    char time[24];
    std::snprintf(time, sizeof time, "%02d%02d", hour, minute % 60);
    q.time = time;
    q.band = miru::BandTable[static_cast<std::size_t>(BandAt(hour, Next(state)))];
    const std::uint32_t pick = Next(state);
    std::string call =
        pick % 10 < 7 ? kBusy[pick % std::size(kBusy)] : prefixes[pick % prefixes.size()];
    if (call.back() < '0' || call.back() > '9') call += static_cast<char>('0' + Next(state) % 10);
    for (int n = 0; n < 3; ++n) call += static_cast<char>('A' + Next(state) % 26);
    q.call = call;
    q.reportSent = "59";
    q.reportReceived = "59";
    miru::ResolveCountry(cty.table, q, q.countryPrefix, q.points);
    const std::string country = q.countryPrefix.str();
    if (country.rfind("CT", 0) == 0 || country.rfind("CU", 0) == 0) {
      q.exchangeReceived = miru::DistrictAbbrevTable[1 + Next(state) % 20];
    } else {
      q.exchangeReceived = std::to_string(100 + i % 900);
    }
    const miru::QsoBytes b = miru::EncodeQso(q);
    bytes.append(b.begin(), b.end());
  }
  std::ofstream out(argv[3], std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return out ? 0 : 1;
}
