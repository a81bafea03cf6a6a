/*
 * Serves the program's time, file, disk and memory queries from the Linux system. Wall-clock
 * readings pass through NowMicros, which adds an offset to the system's UTC time; SetTime and
 * SetDate change that offset and leave the system clock alone. The periodic tick counts
 * steady-clock time since construction, so setting the time or date does not move it.
 */
#include "display/machine/real_machine.h"

#include <sys/sysinfo.h>
#include <unistd.h>

#include <cstdlib>
#include <thread>

#include "display/machine/civil_time.h"

namespace miru {

RealMachine::RealMachine() : start_(std::chrono::steady_clock::now()) {}

std::int64_t RealMachine::NowMicros() const {
  const auto now = std::chrono::system_clock::now().time_since_epoch();
  return std::chrono::duration_cast<std::chrono::microseconds>(now).count() + offsetMicros_;
}

std::uint32_t RealMachine::TicksSinceMidnight() {
  const civil::Moment m = civil::Split(NowMicros());
  return TicksOfTimeOfDay(m.hour, m.minute, m.second, m.micros / 1000);
}

DosDate RealMachine::Today() { return civil::Split(NowMicros()).date; }

bool RealMachine::SetTime(int hour, int minute, int second, int hundredths) {
  if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 ||
      hundredths < 0 || hundredths > 99)
    return false;
  // One reading serves both the split and the subtraction; a second reading would add the time
  // between the two to the offset.
  const std::int64_t now = NowMicros();
  const civil::Moment m = civil::Split(now);
  // Added, not assigned, because now already contains the old offset. Moving 10:00:00.00 to
  // 11:30:00.00 adds 5,400,000,000 microseconds.
  offsetMicros_ += civil::Join(m.date, hour, minute, second, hundredths * 10000) - now;
  return true;
}

bool RealMachine::SetDate(int day, int month, int year) {
  if (!civil::ValidDate(day, month, year)) return false;
  const std::int64_t now = NowMicros();
  const civil::Moment m = civil::Split(now);
  // Carries the time of day over to the microsecond, so the offset changes by the distance between
  // the dates.
  offsetMicros_ +=
      civil::Join(DosDate{day, month, year}, m.hour, m.minute, m.second, m.micros) - now;
  return true;
}

static std::int64_t ElapsedMicros(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() -
                                                               start)
      .count();
}

std::uint64_t RealMachine::PeriodicTicks() { return civil::PeriodicTicksIn(ElapsedMicros(start_)); }

std::chrono::milliseconds RealMachine::UntilTick(std::uint64_t tick) {
  // Rounds up so that a wait of this length does not end before the tick: 1 microsecond gives 1
  // ms, 1001 give 2 ms.
  return std::chrono::milliseconds((civil::MicrosUntilTick(ElapsedMicros(start_), tick) + 999) /
                                   1000);
}

void RealMachine::Sleep(std::chrono::microseconds duration) {
  std::this_thread::sleep_for(duration);
}

std::filesystem::path RealMachine::PathOf(std::string_view name) {
  return std::filesystem::path(name);
}

bool RealMachine::FileExists(std::string_view name) {
  std::error_code ec;
  return std::filesystem::is_regular_file(std::filesystem::path(name), ec);
}

std::vector<std::string> RealMachine::FindFiles(std::string_view pattern) {
  return FindFilesIn(".", pattern);
}

std::uint64_t RealMachine::FreeDiskBytes() {
  std::error_code ec;
  const auto info = std::filesystem::space(".", ec);
  return ec ? 0 : info.available;
}

std::optional<std::filesystem::path> RealMachine::DriveA() {
  const char* dir = std::getenv("MIRU_DRIVE_A");
  if (dir == nullptr || *dir == '\0') return std::nullopt;
  std::error_code ec;
  if (!std::filesystem::is_directory(dir, ec) || ::access(dir, W_OK) != 0) return std::nullopt;
  return std::filesystem::path(dir);
}

std::uint64_t RealMachine::LargestFreeBlock() {
  struct sysinfo info {};
  if (::sysinfo(&info) != 0) return 0;
  // freeram counts units of mem_unit bytes; widening it first keeps the product in 64 bits.
  return static_cast<std::uint64_t>(info.freeram) * info.mem_unit;
}

}  // namespace miru
