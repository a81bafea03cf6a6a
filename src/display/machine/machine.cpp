/*
 * Converts between clock times, calendar dates and timer ticks in integer arithmetic, and lists
 * folder entries by wildcard. Dates pass through a day number counted from 1 January 1970, which
 * joining scales to microseconds and splitting takes apart again. Time-of-day ticks and periodic
 * ticks use separate formulas and are not interchangeable.
 */
#include "display/machine/machine.h"

#include <algorithm>
#include <cctype>

#include "display/machine/civil_time.h"

namespace miru {

std::uint32_t TicksOfTimeOfDay(int hour, int minute, int second, int millisecond) {
  // The first tick of second s is ceil(s * 18.21); the ticks within the second advance 18
  // times and stop short of the next second's first tick and of the minute's 1092.
  const int secondStart = (second * 1821 + 99) / 100;
  // Gives 0 to 17. Second 1 starts at tick 19 and ends at 36, just below second 2, which starts at
  // 37.
  const int within = millisecond * 18 / 1000;
  // Second 59 starts at 1075, so 17 more would reach 1092, the next minute; the cap prevents that.
  const int secondTicks = std::min(1091, secondStart + within);
  return static_cast<std::uint32_t>(hour) * 65535u + static_cast<std::uint32_t>(minute) * 1092u +
         static_cast<std::uint32_t>(secondTicks);
}

bool MatchesDosPattern(std::string_view name, std::string_view pattern) {
  // Classic wildcard match with backtracking over the last '*'.
  std::size_t n = 0, p = 0, star = std::string_view::npos, mark = 0;
  auto same = [](char a, char b) {
    return std::toupper(static_cast<unsigned char>(a)) ==
           std::toupper(static_cast<unsigned char>(b));
  };
  while (n < name.size()) {
    if (p < pattern.size() && (pattern[p] == '?' || same(pattern[p], name[n]))) {
      ++n;
      ++p;
    } else if (p < pattern.size() && pattern[p] == '*') {
      // The star first matches nothing; its place and the current name position are kept for a
      // retry.
      star = p++;
      mark = n;
    } else if (star != std::string_view::npos) {
      // On a mismatch the last star swallows one more character. For "AAB" against "*AB", the
      // second A fails against B, the star takes the first A, and the rest then matches.
      p = star + 1;
      n = ++mark;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

std::vector<std::string> FindFilesIn(const std::filesystem::path& dir, std::string_view pattern) {
  std::vector<std::string> names;
  // A folder that cannot be opened gives an empty list.
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
    std::string name = entry.path().filename().string();
    if (MatchesDosPattern(name, pattern)) names.push_back(std::move(name));
  }
  std::sort(names.begin(), names.end());
  return names;
}

namespace civil {

std::int64_t DaysFromCivil(int year, int month, int day) {
  // Years run from March here, so a leap day falls at the year's end and January and February
  // count to the year before.
  year -= month <= 2;
  // Rounds down for negative years too, which keeps the year within the 400-year era between 0 and
  // 399.
  const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(year - era * 400);
  const unsigned doy = (153 * static_cast<unsigned>(month + (month > 2 ? -3 : 9)) + 2) / 5 +
                       static_cast<unsigned>(day) - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // An era has 146097 days; the last constant shifts the count so that 1 January 1970 is day 0.
  return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

DosDate CivilFromDays(std::int64_t z) {
  z += 719468;
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  // Takes out the leap days before dividing. Day 1460 of an era is the leap day closing year 3:
  // (1460 - 1) / 365 gives 3, where a plain division would give 4.
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const std::int64_t y = static_cast<std::int64_t>(yoe) + era * 400;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  const unsigned d = doy - (153 * mp + 2) / 5 + 1;
  const unsigned m = mp < 10 ? mp + 3 : mp - 9;
  return DosDate{static_cast<int>(d), static_cast<int>(m), static_cast<int>(y + (m <= 2))};
}

bool ValidDate(int day, int month, int year) {
  // The range the PC's date service takes.
  if (year < 1980 || year > 2099 || month < 1 || month > 12 || day < 1) return false;
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  // Indexing by month relies on the range check above.
  const int last = kDays[month - 1] + (month == 2 && leap ? 1 : 0);
  return day <= last;
}

Moment Split(std::int64_t epochMicros) {
  std::int64_t days = epochMicros / kMicrosPerDay;
  std::int64_t rest = epochMicros % kMicrosPerDay;
  // Division truncates towards zero, so moments before 1970 need a borrow: -1 microsecond becomes
  // day -1 at 23:59:59.999999.
  if (rest < 0) {
    rest += kMicrosPerDay;
    --days;
  }
  Moment m;
  m.date = CivilFromDays(days);
  const std::int64_t seconds = rest / kMicrosPerSecond;
  m.hour = static_cast<int>(seconds / 3600);
  m.minute = static_cast<int>(seconds / 60 % 60);
  m.second = static_cast<int>(seconds % 60);
  m.micros = static_cast<int>(rest % kMicrosPerSecond);
  return m;
}

std::int64_t Join(const DosDate& date, int hour, int minute, int second, int micros) {
  return DaysFromCivil(date.year, date.month, date.day) * kMicrosPerDay +
         ((hour * 60LL + minute) * 60 + second) * kMicrosPerSecond + micros;
}

std::uint64_t PeriodicTicksIn(std::int64_t elapsedMicros) {
  if (elapsedMicros <= 0) return 0;
  // The product would outgrow 64 bits after about 179 days of elapsed time.
  return static_cast<std::uint64_t>(static_cast<unsigned __int128>(elapsedMicros) * 1193182u /
                                    65536000000ull);
}

std::int64_t MicrosUntilNextTick(std::int64_t elapsedMicros) {
  return MicrosUntilTick(elapsedMicros, PeriodicTicksIn(elapsedMicros) + 1);
}

std::int64_t MicrosUntilTick(std::int64_t elapsedMicros, std::uint64_t tick) {
  // Rounds up to the first microsecond at which the tick is counted: tick 1 is at 54926, as 54925
  // still counts 0.
  const auto at = static_cast<std::int64_t>(
      (static_cast<unsigned __int128>(tick) * 65536000000ull + 1193181u) / 1193182u);
  // A tick already reached gives 1, so a caller stepping by this value still moves forward.
  return std::max<std::int64_t>(1, at - elapsedMicros);
}

}  // namespace civil
}  // namespace miru
