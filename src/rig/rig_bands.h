#pragma once
// From the rig's frequency to the contest band the entry line is on.

#include <array>
#include <cstdint>

#include "contestlog/band_tables.h"
#include "contestlog/frequency_file.h"
#include "rig/rig.h"

namespace miru {

// IARU region 1 amateur band limits, both edges inside the band.
struct RigBandEdges {
  BandIndex band;
  std::int64_t lowHz;
  std::int64_t highHz;
};
inline constexpr std::array<RigBandEdges, 5> RigBandTable{{
    {2, 3'500'000, 3'800'000},    // 80 m
    {3, 7'000'000, 7'200'000},    // 40 m
    {4, 14'000'000, 14'350'000},  // 20 m
    {5, 21'000'000, 21'450'000},  // 15 m
    {6, 28'000'000, 29'700'000},  // 10 m
}};

// The band holding the frequency, or 0 outside every band of the table.
BandIndex RigBandOf(std::int64_t frequencyHz);

// What a contact finished on band now keeps of the rig's reading: its frequency and sideband
// while the rig answers on a frequency inside that band, nothing otherwise (a band chosen by key
// away from the radio, a silent rig, a frequency outside the bands).
ContactFrequency FrequencyOnBand(const RigSnapshot& snapshot, BandIndex band);

// The band keys and the rig both set the band; the most recent change wins. So the rig sets
// the band only when its own band changes, not on every reading: a band chosen by key stays
// until the radio moves to another band (or leaves the bands and comes back).
struct RigBandFollower {
  BandIndex lastRigBand = 0;  // the rig's band at the last reading, 0 outside the bands
};

// The band to set now, or 0 to leave the band as it is.
BandIndex FollowRigBand(RigBandFollower& follower, const RigSnapshot& snapshot);

}  // namespace miru
