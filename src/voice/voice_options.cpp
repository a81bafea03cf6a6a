/*
 * Parses the numbers and key names of the voice options, refusing a text unless the whole of it
 * fits.
 */
#include "voice/voice_options.h"

#include <charconv>

namespace miru {

std::optional<int> ParseBoundedNumber(std::string_view text, int most) {
  int value = 0;
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  // With most at 10, "10" passes, while "11", "0", "5s" and "+5" are refused.
  if (text.empty() || text[0] == '+' || text[0] == '-' || error != std::errc() || stop != end ||
      value < 1 || value > most) {
    return std::nullopt;
  }
  return value;
}

std::optional<int> ParseVoiceKey(std::string_view text) {
  if (text.size() < 2 || (text[0] != 'F' && text[0] != 'f')) return std::nullopt;
  const std::string_view number = text.substr(1);
  if (number[0] == '0') return std::nullopt;
  return ParseBoundedNumber(number, 10);
}

}  // namespace miru
