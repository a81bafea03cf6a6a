#pragma once
// The figures of the contest report, as plain functions of the loaded log: the bands as the
// statistics panel counts them, the rate over the hours, the best 10 and 60 minutes, the
// countries worked and when each multiplier came. The page draws only what is here.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "contestlog/band_book.h"
#include "contestlog/band_tables.h"
#include "contestlog/contest_log.h"
#include "countries/prefix_table.h"
#include "logging/session.h"

namespace miru {

// Minutes since 1970-01-01 00:00 UTC of a contact's DDMMYY date and HHMM time; nothing for a
// field that is no date or time (the year as the exports read it: 91 to 99 is 19xx).
std::optional<std::int64_t> ContactMinute(const QsoRecord& qso);

struct BandFigures {
  int qsos = 0;
  std::int32_t points = 0;
  int mults = 0;  // the entries of the band's list, as the panel counts them
  int countries = 0;
  int districts = 0;
};

// The best stretch of `minutes` consecutive clock minutes.
struct RateWindow {
  int qsos = 0;
  std::int64_t start = 0;  // its first minute; meaningless when qsos is 0
};

struct HourBin {
  std::int64_t hour = 0;                   // its first hour: minutes since 1970 / 60
  std::array<int, kBandCount + 1> qsos{};  // by BandIndex; 0: a band text that is none of the six
  bool afterGap = false;                   // empty hours before it are left out
  int total() const;
};

// When a multiplier came: the contact that brought it.
struct MultArrival {
  int contact = 0;  // 0: not worked
  std::optional<std::int64_t> minute;
};

struct NewMult {
  BandIndex band = 0;
  std::string text;  // the country identifier or the district's exchange, without blanks
  bool district = false;
  MultArrival arrival;
};

struct CountryFigures {
  std::string id;  // without blanks; empty for calls that resolve to no country
  int qsos = 0;
  double share = 0;  // of all contacts, in percent
  std::array<MultArrival, kBandCount + 1> mult;
};

struct DistrictFigures {
  std::string text;  // the abbreviation, or the exchange that made another key
  std::string name;  // empty for another key
  MultArrival on80, on40;
};

struct ReportFigures {
  std::array<BandFigures, kBandCount + 1> bands;  // 1..6; the totals count 80 to 10 m
  ScoreTotals totals;
  std::int64_t claimedScore = 0;
  int contacts = 0;
  int undated = 0;  // contacts without a readable date and time, left out of the timed figures
  std::optional<std::int64_t> first, last;
  RateWindow best10, best60;
  // From the first hour with contacts to the last, each bin hoursPerBin hours long.
  std::vector<HourBin> hours;
  int hoursPerBin = 1;
  std::vector<CountryFigures> countries;   // most contacts first, then by identifier
  std::vector<NewMult> newMults;           // in the order the lists took them
  std::vector<DistrictFigures> districts;  // the 20 districts in table order, then other keys
};

// A run of more empty bins than this is left out, so that a contact dated a day away does not
// stretch the chart.
constexpr int kMaxEmptyHoursShown = 3;
// A log that would need more bins of one hour gets longer bins (2, 3, 4, 6, 8, 12, 24 hours,
// then twice as long each time), so that the page stays small whatever the dates.
constexpr std::size_t kMaxHourBins = 96;

// The log as loaded (the load rule applied, so the first contact of a country on a band holds
// its identifier) and its book. Contacts whose stored identifier was emptied take the country
// their call resolves to through the table.
ReportFigures ReportFiguresOf(const ContestLog& log, const BandBook& book,
                              const PrefixTable& table);

// The best window of `minutes` minutes among sorted contact minutes.
RateWindow BestWindow(const std::vector<std::int64_t>& sortedMinutes, int minutes);

}  // namespace miru
