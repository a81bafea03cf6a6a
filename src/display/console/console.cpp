/*
 * Keeps the text screen in memory and hands it to the front end when a cell or the cursor has
 * changed. Writes turn the window-relative cursor into a screen position, store cells in the
 * current attribute and mark the screen as changed. Keys pass from the front end through a
 * type-ahead queue to the reader. While waiting, the code runs the ticks that are due, refreshes
 * the screen and only then sleeps, so what a tick handler draws is shown before the next sleep.
 */
#include "display/console/console.h"

#include <algorithm>
#include <string>

namespace miru {

// Counting starts at the machine's present tick, so earlier ticks are never handed to a handler.
Console::Console(FrontEnd& frontEnd, Machine& machine)
    : frontEnd_(frontEnd), machine_(machine), ticksSeen_(machine.PeriodicTicks()) {}

void Console::SetWindow(int x1, int y1, int x2, int y2) {
  if (x1 < 1 || y1 < 1 || x2 > kScreenWidth || y2 > kScreenHeight || x1 > x2 || y1 > y2) return;
  x1_ = x1;
  y1_ = y1;
  x2_ = x2;
  y2_ = y2;
  cursorX_ = 1;
  cursorY_ = 1;
}

void Console::ClearWindow() {
  screenChanged_ = true;
  for (int row = y1_; row <= y2_; ++row) {
    // The fill relies on the cells of a row lying side by side in memory.
    Cell* cells = &screen_.at(x1_, row);
    std::fill(cells, cells + windowWidth(), Cell{' ', attr_});
  }
  cursorX_ = 1;
  cursorY_ = 1;
}

void Console::GotoXY(int x, int y) {
  if (x < 1 || y < 1 || x > windowWidth() || y > windowHeight()) return;
  cursorX_ = x;
  cursorY_ = y;
}

void Console::TextColor(int c) {
  // Bits 0-3 are the foreground, 4-6 the background and 7 the blink: colour 30 over 0x17 gives
  // 0x9E.
  attr_ = static_cast<std::uint8_t>((attr_ & 0x70) | (c & 0x0F) | ((c & 0x10) ? 0x80 : 0));
}

void Console::TextBackground(int c) {
  // Foreground and blink are kept; only the low three bits of c count, so 9 gives the same
  // background as 1.
  attr_ = static_cast<std::uint8_t>((attr_ & 0x8F) | ((c & 0x07) << 4));
}

void Console::NormVideo() { attr_ = startAttr_; }

void Console::ScrollUp() {
  screenChanged_ = true;
  // Rows are copied from the top down, so each is read before it is overwritten.
  for (int row = y1_; row < y2_; ++row)
    for (int col = x1_; col <= x2_; ++col) screen_.at(col, row) = screen_.at(col, row + 1);
  for (int col = x1_; col <= x2_; ++col) screen_.at(col, y2_) = Cell{' ', attr_};
}

void Console::LineEnd() {
  cursorX_ = 1;
  if (cursorY_ < windowHeight()) {
    ++cursorY_;
  } else {
    ScrollUp();
  }
}

void Console::PutChar(std::uint8_t ch) {
  screenChanged_ = true;
  screen_.at(x1_ + cursorX_ - 1, y1_ + cursorY_ - 1) = Cell{ch, attr_};
  // A character in the window's last column moves the cursor to the next row, as the PC
  // console does, scrolling when that was the last row.
  if (cursorX_ < windowWidth()) {
    ++cursorX_;
  } else {
    LineEnd();
  }
}

// Control characters are stored as cells like any other; none moves the cursor specially.
void Console::Write(std::string_view text) {
  while (!text.empty()) {
    // The characters before the window's last column only move the cursor on: put together.
    const auto along = std::min<std::size_t>(
        text.size(), static_cast<std::size_t>(std::max(windowWidth() - cursorX_, 0)));
    // In the last column PutChar does the wrap. With width 80 and the cursor at 78, five
    // characters go as two together, one through PutChar, then two on the next row.
    if (along == 0) {
      PutChar(static_cast<std::uint8_t>(text.front()));
      text.remove_prefix(1);
      continue;
    }
    screenChanged_ = true;
    Cell* cells = &screen_.at(x1_ + cursorX_ - 1, y1_ + cursorY_ - 1);
    for (std::size_t i = 0; i < along; ++i) {
      cells[i] = Cell{static_cast<std::uint8_t>(text[i]), attr_};
    }
    cursorX_ += static_cast<int>(along);
    text.remove_prefix(along);
  }
}

void Console::WriteChar(std::uint8_t ch) { PutChar(ch); }

void Console::WriteNumber(long value, int width) {
  std::string digits = std::to_string(value);
  // A number longer than width is written whole, and a minus sign counts as a character.
  if (static_cast<int>(digits.size()) < width)
    digits.insert(0, static_cast<std::size_t>(width) - digits.size(), ' ');
  Write(digits);
}

void Console::SetCursorShape(std::uint8_t start, std::uint8_t end) {
  shapeStart_ = start;
  shapeEnd_ = end;
}

Console::TickHandler Console::InstallTickHandler(TickHandler handler) {
  PumpTicks();  // ticks before the installation belong to the old handler
  TickHandler previous = std::move(tickHandler_);
  tickHandler_ = std::move(handler);
  return previous;
}

void Console::PumpTicks() {
  // The count is read once, so ticks that pass while the handler runs are left for the next call.
  const std::uint64_t now = machine_.PeriodicTicks();
  while (ticksSeen_ < now) {
    // The tick is counted before the handler runs, so a handler that pumps ticks itself does not
    // get the same one again.
    ++ticksSeen_;
    if (tickHandler_) tickHandler_();
  }
}

void Console::Refresh() {
  CursorView cursor;
  cursor.column = std::clamp(x1_ + cursorX_ - 1, 1, kScreenWidth);
  cursor.row = std::clamp(y1_ + cursorY_ - 1, 1, kScreenHeight);
  cursor.shapeStart = shapeStart_;
  cursor.shapeEnd = shapeEnd_;
  // The cursor's shape is compared too, so a new shape alone is presented. Cells written through a
  // screen reference obtained before the last Present do not set the flag: ask for the screen
  // again.
  if (presented_ && !screenChanged_ && cursor == presentedCursor_) return;
  frontEnd_.Present(screen_, cursor);
  screen_.changedRows = 0;
  presented_ = true;
  screenChanged_ = false;
  presentedCursor_ = cursor;
}

void Console::Wait(std::uint32_t micros) {
  auto left = std::chrono::microseconds(micros);
  PumpTicks();
  Refresh();
  while (left.count() > 0) {
    auto step = std::min<std::chrono::microseconds>(left, machine_.UntilNextTick());
    // A step of zero would never use up the time left, so it becomes 1 ms; going below zero just
    // ends the loop.
    if (step.count() <= 0) step = std::chrono::microseconds(1000);
    machine_.Sleep(step);
    left -= step;
    PumpTicks();
    Refresh();
  }
}

bool Console::TakeKey(std::chrono::milliseconds timeout) {
  if (auto k = frontEnd_.WaitKey(timeout)) {
    typeAhead_.push_back(*k);
    return true;
  }
  return false;
}

bool Console::KeyPressed() {
  // With a key already waiting, neither ticks nor the screen are served here.
  if (pendingScan_ >= 0 || !typeAhead_.empty()) return true;
  PumpTicks();
  Refresh();
  return TakeKey(std::chrono::milliseconds(0));
}

std::uint8_t Console::ReadKey() {
  // The scan code follows its 0 at once, without running the hook or ticks in between.
  if (pendingScan_ >= 0) {
    const auto scan = static_cast<std::uint8_t>(pendingScan_);
    pendingScan_ = -1;
    return scan;
  }
  if (keyWaitHook_ && !typeAhead_.empty()) keyWaitHook_();  // typed ahead: no wait below
  while (typeAhead_.empty()) {
    PumpTicks();
    if (keyWaitHook_) keyWaitHook_();
    Refresh();
    // At least one tick ahead: with tick 100 handled last and 5 quiet ticks, the wait aims at tick
    // 105.
    const std::uint64_t quiet = quietTicks_ ? std::max<std::uint64_t>(1, quietTicks_()) : 1;
    // Every wake-up costs the machine more than the little it does: none without a need.
    auto wait = machine_.UntilTick(ticksSeen_ + quiet);
    if (wait.count() <= 0) wait = std::chrono::milliseconds(1);
    // On a timeout the queue stays empty and the loop goes round to handle the ticks passed.
    TakeKey(wait);
  }
  const PcKey k = typeAhead_.front();
  typeAhead_.pop_front();
  if (k.ch == 0) pendingScan_ = k.scan;
  return k.ch;
}

std::string Console::ReadLine() {
  std::string line;
  for (;;) {
    const std::uint8_t ch = ReadKey();
    if (ch == 0) {
      // Left unread, the scan code would be taken for a character: 72, the Up key, is also the
      // letter H.
      ReadKey();  // extended keys take no part in a typed line
      continue;
    }
    if (ch == key::kEnter) break;
    if (ch == key::kBackspace) {
      if (!line.empty()) {
        line.pop_back();
        if (cursorX_ > 1) {
          --cursorX_;
          screen_.at(x1_ + cursorX_ - 1, y1_ + cursorY_ - 1) = Cell{' ', attr_};
          screenChanged_ = true;
        }
      }
      continue;
    }
    // At 255 characters further ones are dropped without echo; Backspace and Enter still work.
    if (ch < 32 || line.size() >= 255) continue;
    line.push_back(static_cast<char>(ch));
    PutChar(ch);
  }
  LineEnd();
  return line;
}

}  // namespace miru
