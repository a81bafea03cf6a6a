#pragma once
// Contest time in GMT from the PC's clock: the running clock in the top right corner, the time
// and date stamped on contacts, the operator's check of the system time, the correction of a
// logged contact's stamps, and the worked-time counter driven by the timer tick.

#include <cstdint>
#include <string>

#include "contestlog/qso_record.h"
#include "display/console/console.h"
#include "display/machine/machine.h"
#include "logging/session.h"

namespace miru {

// The clock's eight cells on screen row 1, right of the " TIME -" label.
constexpr int kClockColumn = 71;
constexpr int kClockRow = 1;
constexpr int kClockWidth = 8;

// Ticks a clock hour and minute; the clock counts 18.21 ticks a second.
constexpr std::uint32_t kTicksPerClockHour = 65535;
constexpr std::uint32_t kTicksPerClockMinute = 1092;

struct TimeOfDay {
  int hours = 0;
  int minutes = 0;
  int seconds = 0;
  friend bool operator==(const TimeOfDay&, const TimeOfDay&) = default;
};

// Hours, minutes and seconds of a tick count since midnight. The last ticks of an hour (minute
// 60) and of the day (hour 24), and counts beyond a day, are held at :59:59 of the hour they
// close, so the clock never shows an impossible time and never runs backwards.
TimeOfDay TimeOfDayFromTicks(std::uint32_t ticks);

// "HH:MM:SS" and "HHMM" from a tick count, or from the machine's time of day.
std::string ClockText(std::uint32_t ticks);
std::string ClockText(Machine& machine);
std::string QsoTimeText(std::uint32_t ticks);
std::string QsoTimeText(Machine& machine);

// "DDMMYY" of a date, or of the machine's date; the century is dropped.
std::string QsoDateText(const DosDate& date);
std::string QsoDateText(Machine& machine);

// The high and the low four bits of the byte as hexadecimal digits.
std::string BcdByteText(std::uint8_t value);

// One timer tick: counts worked time while it is wanted, and every 18th tick writes the clock
// text into the eight clock cells, characters only. Cursor, window and colours stay untouched.
void TimerTickHandler(Console& con, ClockState& clock);
// Ticks from the last handled one to the one whose handling writes the clock (1 to 18).
std::uint64_t TicksUntilClockUpdate(const ClockState& clock);
// Puts TimerTickHandler on the console's tick; returns the handler it replaces. The clock
// state must outlive the installation.
Console::TickHandler InstallTimerTickHandler(Console& con, ClockState& clock);

// The " GMT OK? " dialog: the operator confirms or corrects the system time and date.
void ConfirmSystemTime(Console& con, Machine& machine);

// Correction of a logged contact's time and date, in memory only.
void EditQsoDateTime(Console& con, QsoRecord& qso);

}  // namespace miru
