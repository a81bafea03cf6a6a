#include "logging/clock.h"

#include <cstdio>
#include <string_view>

#include "display/console/input_field.h"
#include "display/console/popups.h"

namespace miru {

namespace {

constexpr std::uint32_t kTicksPerClockDay = 24 * kTicksPerClockHour;
constexpr std::uint16_t kTicksPerClockUpdate = 18;

// The two-digit value as the real-time clock holds it: binary-coded decimal.
std::uint8_t ToBcd(int value) {
  value = ((value % 100) + 100) % 100;
  return static_cast<std::uint8_t>(((value / 10) << 4) | (value % 10));
}

// A two-character piece of a typed time or date: blanks before the number are allowed, anything
// else that is not a digit makes the piece 0.
int PieceNumber(std::string_view text, std::size_t start) {
  std::string_view piece = start < text.size() ? text.substr(start, 2) : std::string_view();
  while (!piece.empty() && piece.front() == ' ') piece.remove_prefix(1);
  if (piece.empty()) return 0;
  int value = 0;
  for (char c : piece) {
    if (c < '0' || c > '9') return 0;
    value = value * 10 + (c - '0');
  }
  return value;
}

void SetTypedTime(Machine& machine, std::string_view time) {
  // A time the machine refuses leaves the clock as it was; the operator sees the old time.
  machine.SetTime(PieceNumber(time, 0), PieceNumber(time, 2), 0, 0);
}

void SetTypedDate(Machine& machine, std::string_view date) {
  const int year = PieceNumber(date, 4);
  machine.SetDate(PieceNumber(date, 0), PieceNumber(date, 2),
                  year > 50 ? 1900 + year : 2000 + year);
}

// The frame of both time dialogs: two labelled lines in a popup whose interior is cleared.
void OpenTimeDialog(Console& con, int x1, std::string_view title, std::string_view time,
                    std::string_view date) {
  OpenPopup(con, x1, 10, x1 + 27, 13, title, 10, 11);
  con.ClearWindow();
  con.GotoXY(2, 1);
  con.Write("TIME : ");
  con.Write(time);
  con.GotoXY(2, 2);
  con.Write("DATE : ");
  con.Write(date);
}

// The time field and the date field of a time dialog. Enter on the time applies it and moves to
// the date; Tab, Up and Down move there without applying. Enter on the date applies it and ends;
// Up and Down go back to the time; Esc anywhere, and Tab on the date, end.
template <class TimeEnter, class DateEnter>
void RunTimeDateFields(Console& con, std::string& time, std::string& date, bool& formChanged,
                       TimeEnter onTimeEnter, DateEnter onDateEnter) {
  bool onTime = true;
  for (;;) {
    if (onTime) {
      const std::uint8_t exit = InputTextField(con, 9, 1, 5, time, formChanged);
      if (exit == field_exit::kEnter) onTimeEnter();
      if (exit != field_exit::kEnter && exit != field_exit::kTab && exit != field_exit::kUp &&
          exit != field_exit::kDown)
        return;
      onTime = false;
    } else {
      const std::uint8_t exit = InputTextField(con, 9, 2, 7, date, formChanged);
      if (exit == field_exit::kEnter) {
        onDateEnter();
        return;
      }
      if (exit != field_exit::kUp && exit != field_exit::kDown) return;
      onTime = true;
    }
  }
}

}  // namespace

TimeOfDay TimeOfDayFromTicks(std::uint32_t ticks) {
  if (ticks >= kTicksPerClockDay) return {23, 59, 59};
  const int hours = static_cast<int>(ticks / kTicksPerClockHour);
  std::uint32_t rest = ticks % kTicksPerClockHour;
  const int minutes = static_cast<int>(rest / kTicksPerClockMinute);
  if (minutes >= 60) return {hours, 59, 59};
  rest %= kTicksPerClockMinute;
  // 18.21 ticks a second, in whole numbers so that no rounding of 18.21 creeps in.
  const int seconds = static_cast<int>(rest * 100 / 1821);
  return {hours, minutes, seconds};
}

std::string ClockText(std::uint32_t ticks) {
  const TimeOfDay t = TimeOfDayFromTicks(ticks);
  char text[16];
  std::snprintf(text, sizeof text, "%02d:%02d:%02d", t.hours, t.minutes, t.seconds);
  return text;
}

std::string ClockText(Machine& machine) { return ClockText(machine.TicksSinceMidnight()); }

std::string QsoTimeText(std::uint32_t ticks) {
  const TimeOfDay t = TimeOfDayFromTicks(ticks);
  char text[16];
  std::snprintf(text, sizeof text, "%02d%02d", t.hours, t.minutes);
  return text;
}

std::string QsoTimeText(Machine& machine) { return QsoTimeText(machine.TicksSinceMidnight()); }

std::string QsoDateText(const DosDate& date) {
  std::string text = BcdByteText(ToBcd(date.day));
  text.append(BcdByteText(ToBcd(date.month)));
  text.append(BcdByteText(ToBcd(date.year)));
  return text;
}

std::string QsoDateText(Machine& machine) { return QsoDateText(machine.Today()); }

std::string BcdByteText(std::uint8_t value) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  return {kHex[value >> 4], kHex[value & 0x0F]};
}

void TimerTickHandler(Console& con, ClockState& clock) {
  ++clock.clockTickCount;
  if (clock.countWorkedTime) ++clock.workedTicks;
  if (clock.clockTickCount >= kTicksPerClockUpdate) {
    const std::string text = ClockText(con.machine());
    for (int i = 0; i < kClockWidth; ++i)
      con.screen().at(kClockColumn + i, kClockRow).ch = static_cast<std::uint8_t>(text[i]);
    clock.clockTickCount = 0;
  }
}

std::uint64_t TicksUntilClockUpdate(const ClockState& clock) {
  return clock.clockTickCount < kTicksPerClockUpdate
             ? std::uint64_t{kTicksPerClockUpdate} - clock.clockTickCount
             : 1;
}

Console::TickHandler InstallTimerTickHandler(Console& con, ClockState& clock) {
  return con.InstallTickHandler([&con, &clock] { TimerTickHandler(con, clock); });
}

void ConfirmSystemTime(Console& con, Machine& machine) {
  bool formChanged = false;
  std::string time = QsoTimeText(machine);
  std::string date = QsoDateText(machine);

  con.TextBackground(colour::kGreen);
  OpenTimeDialog(con, 45, " GMT OK? ", time, date);
  RunTimeDateFields(
      con, time, date, formChanged,
      [&] {
        // The time shown was read a moment ago; setting it back unchanged would lose the
        // seconds, so only a typed correction is applied.
        if (formChanged) SetTypedTime(machine, time);
      },
      [&] { SetTypedDate(machine, date); });
  ClosePopup(con);
}

void EditQsoDateTime(Console& con, QsoRecord& qso) {
  bool formChanged = false;
  std::string time = qso.time.str();
  std::string date = qso.date.str();

  con.TextBackground(colour::kMagenta);
  std::string title(1, ' ');
  title.append(qso.call.view()).push_back(' ');
  OpenTimeDialog(con, 35, title, time, date);
  // The fields hold one character more than the record; storing cuts it.
  RunTimeDateFields(
      con, time, date, formChanged, [&] { qso.time = time; }, [&] { qso.date = date; });
  ClosePopup(con);
}

}  // namespace miru
