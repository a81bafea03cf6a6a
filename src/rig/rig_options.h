#pragma once
// How to reach the radio, in the words of Hamlib's rigctl: -m model, -r port, -s speed.

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace miru {

struct RigOptions {
  int model = 0;     // Hamlib rig model number (rigctl -l); 0: no rig, keyboard only
  std::string port;  // device or host:port (rigctl -r); empty: the model's default
  int speed = 0;     // serial speed in baud (rigctl -s); 0: the model's default
  std::chrono::milliseconds pollInterval{500};
  // How long one exchange with the radio may take before it counts as not answering.
  std::chrono::milliseconds timeout{300};
};

// The option values: a positive decimal number that fits an int, nothing else around it.
std::optional<int> ParseRigModel(std::string_view text);
std::optional<int> ParseRigSpeed(std::string_view text);

}  // namespace miru
