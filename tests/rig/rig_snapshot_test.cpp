/*
 * Drives a FakeRig with Tune and Silence and checks what Snapshot then returns, above all its
 * change count, which rises only when a reading differs from the one before.
 */
#include <gtest/gtest.h>

#include "rig/fake_rig.h"
#include "rig/rig.h"

namespace miru {
namespace {

TEST(RigSnapshot, CountsOnlyReadingsThatDiffer) {
  FakeRig rig;
  EXPECT_FALSE(rig.Snapshot().answering);
  EXPECT_EQ(rig.Snapshot().changes, 0u);

  rig.Tune(7'050'000, "LSB");
  rig.Tune(7'050'000, "LSB");
  RigSnapshot s = rig.Snapshot();
  EXPECT_TRUE(s.answering);
  EXPECT_EQ(s.frequencyHz, 7'050'000);
  EXPECT_EQ(s.mode, "LSB");
  EXPECT_EQ(s.changes, 1u);

  rig.Tune(7'050'000, "USB");  // the mode alone is news too
  EXPECT_EQ(rig.Snapshot().changes, 2u);
  rig.Tune(7'060'000, "USB");
  EXPECT_EQ(rig.Snapshot().changes, 3u);
}

TEST(RigSnapshot, SilenceKeepsTheLastReading) {
  FakeRig rig;
  rig.Tune(14'200'000);
  rig.Silence();
  // The first silence was change 2; a second one differs in nothing, so the count stays there.
  rig.Silence();
  RigSnapshot s = rig.Snapshot();
  EXPECT_FALSE(s.answering);
  EXPECT_EQ(s.frequencyHz, 14'200'000);
  EXPECT_EQ(s.mode, "USB");
  EXPECT_EQ(s.changes, 2u);

  rig.Tune(14'200'000);  // answering again on the same frequency is a change
  EXPECT_TRUE(rig.Snapshot().answering);
  EXPECT_EQ(rig.Snapshot().changes, 3u);
}

TEST(RigSnapshot, OnlyUsbAndLsbAreSsb) {
  EXPECT_TRUE(IsSsbMode("USB"));
  EXPECT_TRUE(IsSsbMode("LSB"));
  // The match is on the whole text and its case, so PKTUSB and usb both fail.
  for (const char* mode : {"CW", "FM", "AM", "PKTUSB", "PKTLSB", "usb", ""}) {
    EXPECT_FALSE(IsSsbMode(mode)) << mode;
  }
}

}  // namespace
}  // namespace miru
