/*
 * Plays a queued script of keys, pauses, checks and signals to the program and keeps a copy of the
 * last screen presented. The chained calls append items; WaitKey takes them from the front in
 * order, one per call, and the dump functions turn a screen into text for comparison.
 */
#include "display/terminal/headless_front_end.h"

#include <cstdio>

#include "display/terminal/cp437.h"

namespace miru {

HeadlessFrontEnd& HeadlessFrontEnd::Type(std::string_view text) {
  // Each byte becomes one key, so a character of several UTF-8 bytes would arrive as several keys.
  for (char c : text) script_.emplace_back(PcKey::Char(static_cast<std::uint8_t>(c)));
  return *this;
}

HeadlessFrontEnd& HeadlessFrontEnd::Key(std::uint8_t ch) {
  script_.emplace_back(PcKey::Char(ch));
  return *this;
}

HeadlessFrontEnd& HeadlessFrontEnd::Extended(std::uint8_t scan) {
  script_.emplace_back(PcKey::Extended(scan));
  return *this;
}

HeadlessFrontEnd& HeadlessFrontEnd::Pause(std::chrono::milliseconds duration) {
  script_.emplace_back(duration);
  return *this;
}

HeadlessFrontEnd& HeadlessFrontEnd::Then(std::function<void()> check) {
  script_.emplace_back(std::move(check));
  return *this;
}

HeadlessFrontEnd& HeadlessFrontEnd::Signal(int sig) {
  script_.emplace_back(EndingSignal{sig});
  return *this;
}

std::optional<PcKey> HeadlessFrontEnd::WaitKey(std::chrono::milliseconds timeout) {
  if (script_.empty()) {
    // A zero timeout is a mere look, so an empty script ends the run just when the program would
    // really wait.
    if (timeout.count() == 0) return std::nullopt;
    throw ScriptEnded();
  }
  // Taken off the queue before it is handled, so a check that looks at pending() no longer counts
  // itself.
  Item item = script_.front();
  script_.pop_front();
  if (const auto* pause = std::get_if<std::chrono::milliseconds>(&item)) {
    // Advances by the whole pause whatever the timeout, then reports that no key came.
    machine_.Advance(*pause);
    return std::nullopt;
  }
  if (const auto* signal = std::get_if<EndingSignal>(&item)) {
    script_.push_front(item);  // it stays: every later wait ends the same way
    throw *signal;
  }
  if (auto* check = std::get_if<std::function<void()>>(&item)) {
    (*check)();
    return std::nullopt;
  }
  return std::get<PcKey>(item);
}

void HeadlessFrontEnd::Present(const Screen& screen, const CursorView& cursor) {
  shown_ = screen;
  cursor_ = cursor;
  ++presents_;
}

std::string ScreenText(const Screen& screen, int row, int fromColumn, int toColumn) {
  std::string text;
  // A cell may take up to three bytes of UTF-8, so byte positions in the result are not columns.
  for (int col = fromColumn; col <= toColumn; ++col) text += Cp437ToUtf8(screen.at(col, row).ch);
  return text;
}

std::string DumpText(const Screen& screen) {
  std::string text;
  for (int row = 1; row <= kScreenHeight; ++row) text += ScreenText(screen, row) + "\n";
  return text;
}

std::string DumpAttributes(const Screen& screen) {
  std::string text;
  char hex[4];
  for (int row = 1; row <= kScreenHeight; ++row) {
    for (int col = 1; col <= kScreenWidth; ++col) {
      std::snprintf(hex, sizeof hex, "%02X", screen.at(col, row).attr);
      text += hex;
      text += col < kScreenWidth ? " " : "\n";
    }
  }
  return text;
}

}  // namespace miru
