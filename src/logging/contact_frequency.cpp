#include "logging/contact_frequency.h"

#include "display/machine/runtime_error.h"
#include "logging/session.h"
#include "rig/rig_bands.h"

namespace miru {

void LoadContactFrequencies(Session& s) {
  s.frequencies = {};
  if (s.rig.rig != nullptr) s.frequencies = LoadFrequencyFile(s.log, s.frqPath());
}

void KeepContactFrequency(Session& s, int index, bool isNew) {
  if (s.rig.rig == nullptr) return;
  const BandIndex band = BandIndexOf(s.log.at(index).band);
  ContactFrequency frequency;
  if (isNew) {
    frequency = FrequencyOnBand(s.rig.rig->Snapshot(), band);
  } else {
    frequency = s.frequencies.of(index);
    if (!frequency.known()) return;  // nothing on file holds for it
    // Moved by hand to another band, the contact was not made on that frequency.
    if (RigBandOf(frequency.hz) != band) frequency = {};
  }
  s.frequencies.Set(index, frequency);
  try {
    WriteFrequency(s.log, index, frequency, s.frqPath());
  } catch (const RuntimeError&) {
    // The file keeps its old record, which holds only while it still names the contact; going
    // without a frequency here is never wrong.
    s.frequencies.Set(index, {});
  }
}

}  // namespace miru
