#pragma once
// The machine services the program relies on: time of day as timer ticks, the date, setting
// both, the periodic tick, waits, and the files of the current directory and of drive A.
// RealMachine serves them from Linux; FakeMachine from a fake clock and a folder, for tests.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace miru {

struct DosDate {
  int day = 1;
  int month = 1;
  int year = 2000;  // four digits
  friend bool operator==(const DosDate&, const DosDate&) = default;
};

// Timer ticks of a UTC time of day such that 65535 ticks an hour, 1092 a minute and 18.21 a
// second give back the same hour, minute and second: never hour 24 or minute 60, never ahead.
std::uint32_t TicksOfTimeOfDay(int hour, int minute, int second, int millisecond);

// Whether name matches a DOS pattern such as "*.PAR" (case-insensitive, * and ?).
bool MatchesDosPattern(std::string_view name, std::string_view pattern);
// The entries of a folder matching a DOS pattern, sorted by name.
std::vector<std::string> FindFilesIn(const std::filesystem::path& dir, std::string_view pattern);

class Machine {
 public:
  virtual ~Machine() = default;

  // Time of day (UTC, with the program's offset) as timer ticks since midnight.
  virtual std::uint32_t TicksSinceMidnight() = 0;
  // Today's date (UTC, with the program's offset), four-digit year.
  virtual DosDate Today() = 0;
  // Set the time of day or the date through the offset; false (nothing changed) when out of range.
  virtual bool SetTime(int hour, int minute, int second, int hundredths) = 0;
  virtual bool SetDate(int day, int month, int year) = 0;

  // Periodic ticks (about 18.2 a second) counted on a monotonic clock since the machine started.
  virtual std::uint64_t PeriodicTicks() = 0;
  // Time until the periodic tick of that number (at least 1 ms), or until the next one: for
  // waiting on keys without missing a tick.
  virtual std::chrono::milliseconds UntilTick(std::uint64_t tick) = 0;
  std::chrono::milliseconds UntilNextTick() { return UntilTick(PeriodicTicks() + 1); }
  // Let time pass (the real machine sleeps; the fake one moves its clock).
  virtual void Sleep(std::chrono::microseconds duration) = 0;

  // The program's files: names are resolved in the working directory, never through a path.
  virtual std::filesystem::path PathOf(std::string_view name) = 0;
  virtual bool FileExists(std::string_view name) = 0;
  // Entries of the working directory matching a DOS pattern, directories included, in
  // directory order as the system gives it (sorted by name here, for a stable list).
  virtual std::vector<std::string> FindFiles(std::string_view pattern) = 0;
  virtual std::uint64_t FreeDiskBytes() = 0;
  // Drive A: a writable directory, or nullopt when it is not ready.
  virtual std::optional<std::filesystem::path> DriveA() = 0;
  // Bytes that the log may take (the largest free block); the log's capacity follows from it.
  virtual std::uint64_t LargestFreeBlock() = 0;
};

}  // namespace miru
