#pragma once
// The front end for tests: keys come from a script, time passes on the fake machine, and the
// screen can be read back as UTF-8 text (and attributes).

#include <deque>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>

#include "display/machine/fake_machine.h"
#include "display/screen/front_end.h"

namespace miru {

// Thrown when the program waits for a key and the script has none left: the test then looks
// at the screen and the files as the program left them.
struct ScriptEnded : std::runtime_error {
  ScriptEnded() : std::runtime_error("key script ended") {}
};

class HeadlessFrontEnd : public FrontEnd {
 public:
  explicit HeadlessFrontEnd(FakeMachine& machine) : machine_(machine) {}

  // Script: typed text (each byte a character key), single keys, and pauses.
  HeadlessFrontEnd& Type(std::string_view text);
  HeadlessFrontEnd& Key(std::uint8_t ch);
  HeadlessFrontEnd& Extended(std::uint8_t scan);
  HeadlessFrontEnd& Pause(std::chrono::milliseconds duration);
  // Runs a check when the program has read every key before it and waits for the next one:
  // the screen is then as the operator would see it.
  HeadlessFrontEnd& Then(std::function<void()> check);
  // SIGTERM, SIGHUP or SIGINT arriving while the program waits here: WaitKey throws
  // EndingSignal, as the terminal front end does.
  HeadlessFrontEnd& Signal(int sig);
  std::size_t pending() const { return script_.size(); }

  std::optional<PcKey> WaitKey(std::chrono::milliseconds timeout) override;
  void Present(const Screen& screen, const CursorView& cursor) override;

  const Screen& shown() const { return shown_; }
  const CursorView& cursor() const { return cursor_; }
  int presents() const { return presents_; }

 private:
  using Item = std::variant<PcKey, std::chrono::milliseconds, std::function<void()>, EndingSignal>;
  FakeMachine& machine_;
  std::deque<Item> script_;
  Screen shown_;
  CursorView cursor_;
  int presents_ = 0;
};

// The screen as 25 lines of UTF-8 text, each ended by '\n'.
std::string DumpText(const Screen& screen);
// One line of the screen (1-based row), columns from..to inclusive, as UTF-8.
std::string ScreenText(const Screen& screen, int row, int fromColumn = 1, int toColumn = 80);
// The attributes as 25 lines of 80 two-digit hex numbers separated by blanks.
std::string DumpAttributes(const Screen& screen);

}  // namespace miru
