/*
 * Simulates a machine whose wall clock and elapsed time move together, and only by advancing or
 * sleeping. Setting the time or date changes just an offset added to the wall clock, so the
 * periodic ticks, counted from elapsed time, are not disturbed.
 */
#include "display/machine/fake_machine.h"

#include "display/machine/civil_time.h"

namespace miru {

FakeMachine::FakeMachine(std::filesystem::path dir, DosDate date, int hour, int minute, int second)
    : dir_(std::move(dir)), epochMicros_(civil::Join(date, hour, minute, second, 0)) {}

void FakeMachine::Advance(std::chrono::microseconds duration) {
  epochMicros_ += duration.count();
  elapsedMicros_ += duration.count();
}

// Hops from one tick boundary to the next, so it stops on the first microsecond of the target
// tick. From a fresh clock, one tick moves it 54926 microseconds.
void FakeMachine::AdvanceTicks(std::uint64_t ticks) {
  const std::uint64_t target = PeriodicTicks() + ticks;
  while (PeriodicTicks() < target)
    Advance(std::chrono::microseconds(civil::MicrosUntilNextTick(elapsedMicros_)));
}

std::uint32_t FakeMachine::TicksSinceMidnight() {
  const civil::Moment m = civil::Split(epochMicros_ + offsetMicros_);
  return TicksOfTimeOfDay(m.hour, m.minute, m.second, m.micros / 1000);
}

DosDate FakeMachine::Today() { return civil::Split(epochMicros_ + offsetMicros_).date; }

bool FakeMachine::SetTime(int hour, int minute, int second, int hundredths) {
  if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 ||
      hundredths < 0 || hundredths > 99)
    return false;
  const civil::Moment now = civil::Split(epochMicros_ + offsetMicros_);
  // The offset is whatever makes wall clock plus offset equal the requested moment; the date the
  // program currently sees is kept.
  offsetMicros_ = civil::Join(now.date, hour, minute, second, hundredths * 10000) - epochMicros_;
  return true;
}

bool FakeMachine::SetDate(int day, int month, int year) {
  if (!civil::ValidDate(day, month, year)) return false;
  const civil::Moment now = civil::Split(epochMicros_ + offsetMicros_);
  offsetMicros_ =
      civil::Join(DosDate{day, month, year}, now.hour, now.minute, now.second, now.micros) -
      epochMicros_;
  return true;
}

std::uint64_t FakeMachine::PeriodicTicks() { return civil::PeriodicTicksIn(elapsedMicros_); }

std::chrono::milliseconds FakeMachine::UntilTick(std::uint64_t tick) {
  // Rounds up, since a wait cut to whole milliseconds would end before the tick: 54926
  // microseconds become 55 ms.
  return std::chrono::milliseconds((civil::MicrosUntilTick(elapsedMicros_, tick) + 999) / 1000);
}

void FakeMachine::Sleep(std::chrono::microseconds duration) { Advance(duration); }

std::filesystem::path FakeMachine::PathOf(std::string_view name) { return dir_ / name; }

bool FakeMachine::FileExists(std::string_view name) {
  // With an error code, a failed lookup counts as "no such file" instead of throwing.
  std::error_code ec;
  return std::filesystem::is_regular_file(dir_ / name, ec);
}

std::vector<std::string> FakeMachine::FindFiles(std::string_view pattern) {
  return FindFilesIn(dir_, pattern);
}

}  // namespace miru
