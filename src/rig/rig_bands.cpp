/*
 * Looks the rig's frequency up in RigBandTable, and lets that band decide what a contact records
 * and when the rig moves the entry line.
 */
#include "rig/rig_bands.h"

namespace miru {

BandIndex RigBandOf(std::int64_t frequencyHz) {
  for (const RigBandEdges& edges : RigBandTable) {
    if (frequencyHz >= edges.lowHz && frequencyHz <= edges.highHz) return edges.band;
  }
  return 0;
}

ContactFrequency FrequencyOnBand(const RigSnapshot& snapshot, BandIndex band) {
  if (!snapshot.answering || band == 0 || RigBandOf(snapshot.frequencyHz) != band) return {};
  // The cast loses nothing: a frequency inside a band is at most 29'700'000.
  ContactFrequency frequency{static_cast<std::uint32_t>(snapshot.frequencyHz), Sideband::Unknown};
  if (snapshot.mode == "USB") frequency.sideband = Sideband::Upper;
  if (snapshot.mode == "LSB") frequency.sideband = Sideband::Lower;
  return frequency;
}

BandIndex FollowRigBand(RigBandFollower& follower, const RigSnapshot& snapshot) {
  // A silent rig has not moved as far as anyone knows.
  if (!snapshot.answering) return 0;
  const BandIndex band = RigBandOf(snapshot.frequencyHz);
  if (band == follower.lastRigBand) return 0;
  // Storing 0 too makes 14'000'000, 14'400'000, 14'000'000 return 4, 0, 4.
  follower.lastRigBand = band;
  return band;
}

}  // namespace miru
