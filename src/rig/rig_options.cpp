#include "rig/rig_options.h"

#include <charconv>

namespace miru {
namespace {

std::optional<int> ParsePositive(std::string_view text) {
  // from_chars takes a leading '-'; only plain digits are a model or a speed.
  if (text.empty() || text.front() < '0' || text.front() > '9') return std::nullopt;
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || value <= 0) return std::nullopt;
  return value;
}

}  // namespace

std::optional<int> ParseRigModel(std::string_view text) { return ParsePositive(text); }
std::optional<int> ParseRigSpeed(std::string_view text) { return ParsePositive(text); }

}  // namespace miru
