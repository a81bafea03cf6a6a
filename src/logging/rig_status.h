#pragma once
// The radio on the main screen: its frequency and whether it answers, on the free row under
// the help hint, and the band of new contacts following it. Read from the key wait, so the
// screen and the session are only ever touched by the program's own flow.

#include <array>
#include <cstdint>

#include "contestlog/band_tables.h"
#include "display/screen/screen.h"
#include "rig/rig.h"
#include "rig/rig_bands.h"

namespace miru {

class Console;
struct Session;

// Row 25 below "Alt-H HELP": " 14200.0 kHz USB", the last cells "RIG ?" while it is silent.
inline constexpr int kRigStatusX1 = 62, kRigStatusX2 = 80, kRigStatusRow = 25;
inline constexpr std::size_t kRigStatusWidth = kRigStatusX2 - kRigStatusX1 + 1;
inline constexpr std::uint8_t kRigStatusAttr = 0x3F;   // as the help hint: white on cyan
inline constexpr std::uint8_t kRigWarningAttr = 0x4F;  // white on red: not SSB, not answering

using RigStatusCells = std::array<Cell, kRigStatusWidth>;

struct RigFollowState {
  const Rig* rig = nullptr;  // none: keyboard only, and nothing is shown
  RigBandFollower follower;
  bool seen = false;  // a snapshot has been taken
  std::uint64_t seenChanges = 0;
  // The rig's latest band, held until the call editor waits on the entry line: a band set
  // while another editor or a popup has the keys would draw into it or move a contact half
  // typed.
  BandIndex pendingBand = 0;
  RigStatusCells cells{};
};

// What the status row shows for a reading.
RigStatusCells RigStatusOf(const RigSnapshot& snapshot);

// The key-wait hook: takes the rig's news, draws the status row unless a popup covers it (and
// again after one that covered it has gone), and sets the band when the call editor waits on
// the entry line, as Alt-F1 would there.
void PollRig(Session& s);

}  // namespace miru
