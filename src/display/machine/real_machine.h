#pragma once
// The machine services on Linux: UTC time with the program's offset, a steady clock for the
// periodic tick, the current directory, and drive A as the folder named by MIRU_DRIVE_A.

#include <chrono>

#include "display/machine/machine.h"

namespace miru {

class RealMachine : public Machine {
 public:
  RealMachine();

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
  std::uint64_t FreeDiskBytes() override;
  std::optional<std::filesystem::path> DriveA() override;
  std::uint64_t LargestFreeBlock() override;

 private:
  std::int64_t NowMicros() const;  // UTC wall clock plus offset
  std::chrono::steady_clock::time_point start_;
  std::int64_t offsetMicros_ = 0;
};

}  // namespace miru
