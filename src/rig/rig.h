#pragma once
// What the logger knows of the radio: the last reading of its frequency and mode, and whether
// it still answers. Readers never wait for the radio.

#include <cstdint>
#include <string>
#include <string_view>

namespace miru {

struct RigSnapshot {
  bool answering = false;
  // The last reading; kept when the rig stops answering. 0 before the first one.
  std::int64_t frequencyHz = 0;
  std::string mode;  // Hamlib's name: "USB", "LSB", "CW", "FM", ...; empty when unknown
  // Grows by one whenever any field above changes, so a reader can tell news from repeats.
  std::uint64_t changes = 0;
};

class Rig {
 public:
  virtual ~Rig() = default;
  // Safe to call as often as the key wait likes; returns at once.
  virtual RigSnapshot Snapshot() const = 0;
  // Keys (true) or releases the transmitter; returns at once. The radio is told as soon as it
  // answers, and a rig keyed since it was opened is released before it is closed.
  virtual void SetPtt(bool keyed) = 0;
};

// The voice modes this contest is worked in.
bool IsSsbMode(std::string_view mode);

// Bring a snapshot up to date, counting a change only when a field differs.
void RecordReading(RigSnapshot& snapshot, std::int64_t frequencyHz, std::string_view mode);
void RecordSilence(RigSnapshot& snapshot);

}  // namespace miru
