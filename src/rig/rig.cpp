/*
 * Updates a RigSnapshot so that changes grows only on real news: a repeated reading or a repeated
 * silence leaves it alone, and silence keeps frequency and mode.
 */
#include "rig/rig.h"

namespace miru {

bool IsSsbMode(std::string_view mode) { return mode == "USB" || mode == "LSB"; }

void RecordReading(RigSnapshot& snapshot, std::int64_t frequencyHz, std::string_view mode) {
  if (snapshot.answering && snapshot.frequencyHz == frequencyHz && snapshot.mode == mode) return;
  snapshot.answering = true;
  snapshot.frequencyHz = frequencyHz;
  snapshot.mode = mode;
  ++snapshot.changes;
}

void RecordSilence(RigSnapshot& snapshot) {
  if (!snapshot.answering) return;
  snapshot.answering = false;
  ++snapshot.changes;
}

}  // namespace miru
