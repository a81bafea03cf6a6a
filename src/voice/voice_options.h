#pragma once
// Where the voice messages are and how they reach the radio, from the command line.

#include <optional>
#include <string>
#include <string_view>

namespace miru {

inline constexpr int kMaxCqRepeatSeconds = 3600;

struct VoiceOptions {
  std::string folder;       // --voice-dir; empty: the contest's folder
  std::string device;       // --voice-device, an ALSA PCM name; empty: ALSA's default
  int cqRepeatSeconds = 0;  // --cq-repeat; 0: F1 plays once
};

// "F1" to "F10" (also in small letters): the key's number.
std::optional<int> ParseVoiceKey(std::string_view text);
// A whole decimal number from 1 to most, nothing around it.
std::optional<int> ParseBoundedNumber(std::string_view text, int most);

}  // namespace miru
