// A small program for the terminal test: it draws a double frame, coloured texts and the
// codes of the keys it receives, and ends on 'q'. Keys 'i', 'o' and 'h' pick the insert,
// overwrite and hidden cursor.

#include <unistd.h>

#include <cstdio>
#include <exception>
#include <string>
#include <string_view>

#include "display/screen/screen.h"
#include "display/terminal/terminal_front_end.h"

namespace {

// Paints a fixed test picture, then loops: present the screen, wait up to 200 ms for a key, and
// write what arrived back into the screen for the next pass. The drawing helpers only change cells
// in memory; nothing reaches the terminal before Present.
void Put(miru::Screen& s, int column, int row, std::string_view text, std::uint8_t attr) {
  for (char c : text) {
    // Text is cut at the screen's edge and does not wrap to the next row.
    if (!miru::Screen::Contains(column, row)) return;
    s.at(column++, row) = miru::Cell{static_cast<std::uint8_t>(c), attr};
  }
}

// Uses the double-line characters of code page 437. Both loops leave out the corners, which are
// set last.
void Frame(miru::Screen& s, std::uint8_t attr) {
  for (int c = 2; c < miru::kScreenWidth; ++c) {
    s.at(c, 1) = {0xCD, attr};
    s.at(c, miru::kScreenHeight) = {0xCD, attr};
  }
  for (int r = 2; r < miru::kScreenHeight; ++r) {
    s.at(1, r) = {0xBA, attr};
    s.at(miru::kScreenWidth, r) = {0xBA, attr};
  }
  s.at(1, 1) = {0xC9, attr};
  s.at(miru::kScreenWidth, 1) = {0xBB, attr};
  s.at(1, miru::kScreenHeight) = {0xC8, attr};
  s.at(miru::kScreenWidth, miru::kScreenHeight) = {0xBC, attr};
}

// A key with a character gives its code, so q is 113; one without gives 0 and its scan code, such
// as 0 72.
std::string Code(const miru::PcKey& k) {
  return k.ch ? std::to_string(k.ch) : "0 " + std::to_string(k.scan);
}

}  // namespace

int main() {
  try {
    // Declared inside the try block, so its destructor has run before either handler does.
    miru::TerminalFrontEnd terminal;
    miru::Screen screen;
    Frame(screen, miru::MakeAttr(14, 1));
    Put(screen, 3, 3, "miru terminal probe 1.0\xE1", miru::MakeAttr(15, 4));
    Put(screen, 3, 5, "pid " + std::to_string(::getpid()), 0x07);
    for (int c = 0; c < 16; ++c) {
      screen.at(3 + c, 7) = {static_cast<std::uint8_t>("0123456789ABCDEF"[c]),
                             miru::MakeAttr(c, 0)};
    }
    for (int b = 0; b < 8; ++b) {
      screen.at(3 + b, 8) = {static_cast<std::uint8_t>('0' + b), miru::MakeAttr(15, b)};
    }
    Put(screen, 3, 9, "\x18\x19\xDB\xFE\xB0\xB1\xB2\x01", 0x07);
    // The last two numbers are the shape's first and last line, the same as for the o key.
    miru::CursorView cursor{3, 12, 30, 31};
    std::string history;
    int count = 0;
    for (;;) {
      terminal.Present(screen, cursor);
      const auto key = terminal.WaitKey(std::chrono::milliseconds(200));
      if (!key) continue;
      if (key->ch == 'q') break;
      if (key->ch == 'i') cursor.shapeStart = 0, cursor.shapeEnd = 31;
      if (key->ch == 'o') cursor.shapeStart = 30, cursor.shapeEnd = 31;
      if (key->ch == 'h') cursor.shapeStart = 32, cursor.shapeEnd = 32;
      ++count;
      const std::string line = "key " + std::to_string(count) + ": " + Code(*key);
      // Padding to 40 cells wipes a longer earlier line. The line must not exceed 40 characters,
      // since the subtraction is unsigned.
      Put(screen, 3, 11, line + std::string(40 - line.size(), ' '), 0x07);
      history += (history.empty() ? "" : ", ") + Code(*key);
      // Keeps the newest 74 characters, so the oldest code may lose its beginning.
      if (history.size() > 74) history.erase(0, history.size() - 74);
      Put(screen, 3, 13, history, 0x07);
      Put(screen, 3, 15, "bytes " + std::to_string(terminal.bytesWritten()) + "    ", 0x07);
    }
  } catch (const miru::EndingSignal& ending) {
    miru::EndBySignal(ending.signal);  // the terminal is restored by now
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 2;
  }
  return 0;
}
