/*
 * Works out the report's figures from the log, the band book and the prefix table, changing none
 * of them. ReportFiguresOf takes the score and band totals from the book, then walks the contacts
 * once in log order to count countries and to note which contact brought which multiplier.
 * Contacts with a readable date and time are also gathered as minutes, sorted, and used for the
 * best rates and the hour bins; the others are counted as undated.
 */
#include "commands/report_figures.h"

#include <algorithm>
#include <map>
#include <string_view>

#include "commands/export_input.h"
#include "countries/resolve.h"
#include "display/machine/civil_time.h"
#include "logging/statistics.h"

namespace miru {
namespace {

// Districts are counted as multipliers on these two bands only.
constexpr BandIndex k80m = 2, k40m = 3;

std::optional<int> TwoDigits(std::string_view text, std::size_t at) {
  if (text.size() < at + 2) return std::nullopt;
  const char a = text[at], b = text[at + 1];
  if (a < '0' || a > '9' || b < '0' || b > '9') return std::nullopt;
  return (a - '0') * 10 + (b - '0');
}

// Without the blanks that pad a field; a blank inside ("VIANA DO C.") stays.
std::string Trimmed(std::string_view text) {
  const std::size_t from = text.find_first_not_of(' ');
  if (from == std::string_view::npos) return {};
  return std::string(text.substr(from, text.find_last_not_of(' ') - from + 1));
}

// Plain division rounds towards zero and would put times before the origin of the day count one
// bin too late: -30 / 60 is 0, but the floor is -1. b must be positive.
std::int64_t FloorDiv(std::int64_t a, std::int64_t b) { return a / b - (a % b != 0 && a < 0); }

// Dated contacts in time order into bins of `width` hours.
std::vector<HourBin> BinsOf(const std::vector<std::pair<std::int64_t, BandIndex>>& dated,
                            std::int64_t width) {
  std::vector<HourBin> bins;
  for (const auto& [minute, band] : dated) {
    // Bins start at multiples of width: minute 1500 is hour 25, which for a width of 6 falls in
    // the bin starting at 24. Only the last bin is compared, so the contacts must come in time
    // order.
    const std::int64_t start = FloorDiv(FloorDiv(minute, 60), width) * width;
    if (bins.empty() || bins.back().hour != start) {
      // Counts the empty bins between two contacts: starts 10 and 16 with width 2 leave 6 / 2 - 1
      // = 2. A run longer than the limit is not filled in, and the bin after it is marked instead.
      const bool gap =
          !bins.empty() && (start - bins.back().hour) / width - 1 > kMaxEmptyHoursShown;
      if (!bins.empty() && !gap) {
        for (std::int64_t h = bins.back().hour + width; h < start; h += width) {
          bins.push_back({h});
        }
      }
      HourBin bin{start};
      bin.afterGap = gap;
      bins.push_back(bin);
    }
    ++bins.back().qsos[static_cast<std::size_t>(band)];
  }
  return bins;
}

void AddHours(ReportFigures& f, const std::vector<std::pair<std::int64_t, BandIndex>>& dated) {
  constexpr int kWidths[] = {1, 2, 3, 4, 6, 8, 12, 24};
  std::int64_t width = 1;
  // Tries the widths from narrow to wide until the bins fit the limit. After 24 the width doubles
  // to 48, 96 and so on, so that widely spread dates are covered too.
  for (std::size_t i = 0;; ++i) {
    width = i < std::size(kWidths) ? kWidths[i] : width * 2;
    f.hours = BinsOf(dated, width);
    if (f.hours.size() <= kMaxHourBins) break;
  }
  f.hoursPerBin = static_cast<int>(width);
}

std::vector<DistrictFigures> DistrictsOf(const std::vector<NewMult>& newMults) {
  std::vector<DistrictFigures> districts;
  for (std::size_t d = 1; d < DistrictAbbrevTable.size(); ++d) {
    districts.push_back({DistrictAbbrevTable[d].str(), Trimmed(DistrictNameTable[d]), {}, {}});
  }
  for (const NewMult& m : newMults) {
    // ReportFiguresOf enters districts for 80 and 40 m alone, so the choice of column below needs
    // no third case.
    if (!m.district) continue;
    auto row = std::find_if(districts.begin(), districts.end(),
                            [&](const DistrictFigures& d) { return d.text == m.text; });
    // An exchange that is not in the table gets a row of its own without a name. insert may move
    // the rows, so row is taken from its result.
    if (row == districts.end()) row = districts.insert(districts.end(), {m.text, "", {}, {}});
    (m.band == k80m ? row->on80 : row->on40) = m.arrival;
  }
  return districts;
}

}  // namespace

int HourBin::total() const {
  int sum = 0;
  for (int n : qsos) sum += n;
  return sum;
}

std::optional<std::int64_t> ContactMinute(const QsoRecord& qso) {
  const std::string_view date = qso.date, time = qso.time;
  if (date.size() != 6 || time.size() != 4) return std::nullopt;
  const auto day = TwoDigits(date, 0), month = TwoDigits(date, 2), year = TwoDigits(date, 4);
  const auto hour = TwoDigits(time, 0), minute = TwoDigits(time, 2);
  if (!day || !month || !year || !hour || !minute || *hour > 23 || *minute > 59)
    return std::nullopt;
  // "91" becomes 1991 and "26" becomes 2026, by the rule the exports use.
  const int fullYear = (CenturyOf(date.substr(4, 2)) == "19" ? 1900 : 2000) + *year;
  if (!civil::ValidDate(*day, *month, fullYear)) return std::nullopt;
  // Counting minutes through from day to day lets times be subtracted across midnight: 2359 and
  // 0001 on the next day are 2 apart.
  return civil::DaysFromCivil(fullYear, *month, *day) * 1440 + *hour * 60 + *minute;
}

// Slides a window over the sorted times; end only moves forward, so one pass is enough. The
// window's end is exclusive: for 10 minutes, times 0, 9 and 10 give 2 contacts from 0, since 10 is
// already outside. Only a larger count replaces best, so the earliest of equal windows is kept.
RateWindow BestWindow(const std::vector<std::int64_t>& sortedMinutes, int minutes) {
  RateWindow best;
  std::size_t end = 0;
  for (std::size_t i = 0; i < sortedMinutes.size(); ++i) {
    end = std::max(end, i);
    while (end < sortedMinutes.size() && sortedMinutes[end] < sortedMinutes[i] + minutes) ++end;
    const int count = static_cast<int>(end - i);
    if (count > best.qsos) best = {count, sortedMinutes[i]};
  }
  return best;
}

ReportFigures ReportFiguresOf(const ContestLog& log, const BandBook& book,
                              const PrefixTable& table) {
  ReportFigures f;
  f.contacts = log.logged();
  f.totals = ScoreTotalsOf(book);
  f.claimedScore = ClaimedScore(f.totals);
  for (BandIndex b = 1; b <= kBandCount; ++b) {
    BandFigures& band = f.bands[static_cast<std::size_t>(b)];
    band.qsos = book.totals[static_cast<std::size_t>(b)].qsoCount;
    band.points = book.totals[static_cast<std::size_t>(b)].pointTotal;
    band.mults = MultCount(book.lists[static_cast<std::size_t>(b)]);
  }

  std::vector<std::pair<std::int64_t, BandIndex>> dated;
  std::map<std::string, std::size_t> countryRow;
  for (int i = 1; i <= log.logged(); ++i) {
    const QsoRecord& qso = log.at(i);
    const BandIndex band = BandIndexOf(qso.band);
    const std::optional<std::int64_t> minute = ContactMinute(qso);
    if (minute) {
      dated.emplace_back(*minute, band);
    } else {
      ++f.undated;
    }
    const MultArrival arrival{i, minute};

    // The load rule left the identifier on the contact that made the country a multiplier.
    std::string country = Trimmed(qso.countryPrefix);
    const bool countryMult = !country.empty();
    // Without a stored identifier the country is looked up again, so that the contact still counts
    // in its country's row. The points that come with the lookup are not used.
    if (!countryMult) {
      FixedText<6> resolved;
      std::uint8_t points = 0;
      ResolveCountry(table, qso, resolved, points);
      country = Trimmed(resolved);
    }
    // The map holds each country's place in f.countries, and a known country keeps the place it
    // has. Sorting the rows must wait until this loop is over, as it would make these places
    // wrong.
    auto [row, added] = countryRow.try_emplace(country, f.countries.size());
    if (added) f.countries.push_back({country, 0, 0, {}});
    CountryFigures& c = f.countries[row->second];
    ++c.qsos;
    if (countryMult) {
      c.mult[static_cast<std::size_t>(band)] = arrival;
      f.newMults.push_back({band, country, false, arrival});
      ++f.bands[static_cast<std::size_t>(band)].countries;
    }
    // As the load rule adds districts: a stale district field elsewhere brought nothing.
    if ((band == k80m || band == k40m) && !qso.exchangeReceived.empty() &&
        !StartsWithDigit(qso.exchangeReceived) && !qso.district.empty()) {
      f.newMults.push_back({band, Trimmed(qso.exchangeReceived), true, arrival});
      ++f.bands[static_cast<std::size_t>(band)].districts;
    }
  }

  // No division by zero can happen: a row exists only if at least one contact was logged.
  for (CountryFigures& c : f.countries) c.share = 100.0 * c.qsos / f.contacts;
  std::stable_sort(f.countries.begin(), f.countries.end(),
                   [](const CountryFigures& a, const CountryFigures& b) {
                     if (a.qsos != b.qsos) return a.qsos > b.qsos;
                     if (a.id.empty() != b.id.empty()) return b.id.empty();  // none goes last
                     return a.id < b.id;
                   });

  // BestWindow and BinsOf need ascending times, which the order of the log does not guarantee.
  std::stable_sort(dated.begin(), dated.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  if (!dated.empty()) {
    f.first = dated.front().first;
    f.last = dated.back().first;
  }
  std::vector<std::int64_t> minutes;
  minutes.reserve(dated.size());
  for (const auto& d : dated) minutes.push_back(d.first);
  f.best10 = BestWindow(minutes, 10);
  f.best60 = BestWindow(minutes, 60);
  AddHours(f, dated);
  f.districts = DistrictsOf(f.newMults);
  return f;
}

}  // namespace miru
