#include "rig/rig_bands.h"

#include <gtest/gtest.h>

namespace miru {
namespace {

TEST(RigBands, EdgesBelongToTheirBand) {
  const struct {
    std::int64_t hz;
    BandIndex band;
  } cases[] = {
      {3'499'999, 0},
      {3'500'000, 2},
      {3'650'000, 2},
      {3'800'000, 2},
      {3'800'001, 0},
      {6'999'999, 0},
      {7'000'000, 3},
      {7'050'000, 3},
      {7'200'000, 3},
      {7'200'001, 0},
      {13'999'999, 0},
      {14'000'000, 4},
      {14'200'000, 4},
      {14'350'000, 4},
      {14'350'001, 0},
      {20'999'999, 0},
      {21'000'000, 5},
      {21'450'000, 5},
      {21'450'001, 0},
      {27'999'999, 0},
      {28'000'000, 6},
      {29'700'000, 6},
      {29'700'001, 0},
      // Bands the entry line does not cycle through, and no reading at all.
      {1'840'000, 0},
      {10'120'000, 0},
      {145'000'000, 0},
      {0, 0},
      {-7'050'000, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(RigBandOf(c.hz), c.band) << c.hz;
}

RigSnapshot Answering(std::int64_t hz) { return {true, hz, "USB", 0}; }
RigSnapshot Silent(std::int64_t hz) { return {false, hz, "USB", 0}; }

// The band keys may have moved the band in between; only a move of the rig's own band
// overrides them.
TEST(RigBands, FollowerSetsTheBandOnlyWhenTheRigsBandChanges) {
  const struct {
    RigSnapshot snapshot;
    BandIndex set;
  } steps[] = {
      {Silent(0), 0},              // nothing read yet
      {Answering(7'050'000), 3},   // first reading on a band
      {Answering(7'100'000), 0},   // same band: a key's choice stands
      {Answering(14'200'000), 4},  // to another band
      {Silent(14'200'000), 0},     // stopped answering
      {Answering(14'200'000), 0},  // back, still on 20 m
      {Answering(10'120'000), 0},  // outside the bands: the band stays
      {Answering(14'250'000), 4},  // back into a band counts as a change
      {Answering(3'650'000), 2},   //
      {Silent(21'200'000), 0},     // a silent rig is not followed
      {Answering(29'000'000), 6},  //
  };
  RigBandFollower follower;
  int step = 0;
  for (const auto& s : steps) {
    EXPECT_EQ(FollowRigBand(follower, s.snapshot), s.set) << "step " << step;
    ++step;
  }
}

}  // namespace
}  // namespace miru
