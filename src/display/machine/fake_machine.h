#pragma once
// A machine for tests: a clock that moves only when told (or when the program sleeps), and a
// folder that stands for the current directory.

#include <filesystem>
#include <optional>

#include "display/machine/machine.h"

namespace miru {

class FakeMachine : public Machine {
 public:
  // dir is the program's current directory; the clock starts at the given UTC moment.
  explicit FakeMachine(std::filesystem::path dir, DosDate date = {14, 6, 2026}, int hour = 12,
                       int minute = 0, int second = 0);

  // Moves the clock (both the time of day and the periodic ticks).
  void Advance(std::chrono::microseconds duration);
  void AdvanceTicks(std::uint64_t ticks);  // periodic ticks of 65536/1193182 s

  void set_drive_a(std::optional<std::filesystem::path> dir) { driveA_ = std::move(dir); }
  void set_free_disk_bytes(std::uint64_t bytes) { freeDisk_ = bytes; }
  void set_largest_free_block(std::uint64_t bytes) { largestBlock_ = bytes; }

  std::uint32_t TicksSinceMidnight() override;
  DosDate Today() override;
  bool SetTime(int hour, int minute, int second, int hundredths) override;
  bool SetDate(int day, int month, int year) override;
  std::uint64_t PeriodicTicks() override;
  std::chrono::milliseconds UntilTick(std::uint64_t tick) override;
  void Sleep(std::chrono::microseconds duration) override;
  std::filesystem::path PathOf(std::string_view name) override;
  bool FileExists(std::string_view name) override;
  std::vector<std::string> FindFiles(std::string_view pattern) override;
  std::uint64_t FreeDiskBytes() override { return freeDisk_; }
  std::optional<std::filesystem::path> DriveA() override { return driveA_; }
  std::uint64_t LargestFreeBlock() override { return largestBlock_; }

 private:
  std::filesystem::path dir_;
  std::int64_t epochMicros_;        // the wall clock, UTC microseconds since 1970
  std::int64_t offsetMicros_ = 0;   // what the program set minus the wall clock
  std::int64_t elapsedMicros_ = 0;  // monotonic time since start
  std::optional<std::filesystem::path> driveA_;
  std::uint64_t freeDisk_ = 123456789;
  std::uint64_t largestBlock_ = 1 << 20;
};

}  // namespace miru
