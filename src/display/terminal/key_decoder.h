#pragma once
// Turns the bytes a terminal sends for keystrokes into the PC's key codes: characters, and
// extended keys by their scan codes. The decoder knows the xterm, tmux, rxvt and Linux console
// forms of the cursor and function keys, Alt as an ESC prefix and as a modifier parameter, the
// modified-key forms (CSI code;mods u and CSI 27;mods;code ~) and UTF-8 input.
//
// It never reads a clock: the front end says how much time passed without input, so that an
// ESC followed by silence becomes the Esc key, while an ESC followed at once by more bytes
// starts a sequence. Sequences it does not know are swallowed whole, never typed as text.

#include <chrono>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>

#include "display/screen/front_end.h"

namespace miru {

class KeyDecoder {
 public:
  // How long a lone ESC waits for the rest of a sequence before it counts as the Esc key.
  static constexpr std::chrono::milliseconds kEscapeDelay{40};
  // How long a sequence already under way may pause before its bytes are thrown away.
  static constexpr std::chrono::milliseconds kSequenceTimeout{500};

  explicit KeyDecoder(std::chrono::milliseconds escapeDelay = kEscapeDelay)
      : escapeDelay_(escapeDelay) {}

  // Bytes as they arrived; they restart the silence count.
  void Feed(std::string_view bytes);
  void Feed(std::uint8_t byte);
  // Time that passed without input since the last call to Feed or Elapse.
  void Elapse(std::chrono::milliseconds idle);

  bool HasKey() const { return !keys_.empty(); }
  std::optional<PcKey> Next();

  // While bytes wait for the rest of their sequence: how much more silence resolves them.
  // nullopt when nothing waits.
  std::optional<std::chrono::milliseconds> TimeToResolve() const;

 private:
  void Decode();
  void Resolve();
  std::chrono::milliseconds Limit() const;

  std::chrono::milliseconds escapeDelay_;
  std::string pending_;  // bytes of a sequence not yet complete
  std::chrono::milliseconds idle_{0};
  bool skipping_ = false;  // inside an overlong sequence: drop until its final byte
  std::deque<PcKey> keys_;
};

}  // namespace miru
