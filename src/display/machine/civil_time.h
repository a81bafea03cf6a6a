#pragma once
// Calendar arithmetic on UTC microseconds since 1970, shared by the machines.

#include <cstdint>

#include "display/machine/machine.h"

namespace miru::civil {

constexpr std::int64_t kMicrosPerSecond = 1000000;
constexpr std::int64_t kMicrosPerDay = 86400 * kMicrosPerSecond;

std::int64_t DaysFromCivil(int year, int month, int day);
DosDate CivilFromDays(std::int64_t days);
bool ValidDate(int day, int month, int year);

struct Moment {
  DosDate date;
  int hour = 0, minute = 0, second = 0, micros = 0;
};
Moment Split(std::int64_t epochMicros);
std::int64_t Join(const DosDate& date, int hour, int minute, int second, int micros);

// Periodic ticks of 65536/1193182 s in an elapsed time, and the time until the next one or
// until a given one (at least 1).
std::uint64_t PeriodicTicksIn(std::int64_t elapsedMicros);
std::int64_t MicrosUntilNextTick(std::int64_t elapsedMicros);
std::int64_t MicrosUntilTick(std::int64_t elapsedMicros, std::uint64_t tick);

}  // namespace miru::civil
