#include "logging/rig_status.h"

#include <cstdio>
#include <string>
#include <utility>

#include "display/console/console.h"
#include "logging/band_change.h"
#include "logging/session.h"

namespace miru {
namespace {

constexpr std::size_t kFrequencyWidth = 8;
constexpr std::size_t kStatusWordWidth = 5;

// In kHz with the 100 Hz digit, or whole kHz where that does not fit.
std::string KilohertzText(std::int64_t hz) {
  char text[32];
  std::snprintf(text, sizeof text, "%lld.%lld", static_cast<long long>(hz / 1000),
                static_cast<long long>(hz % 1000 / 100));
  if (std::string(text).size() > kFrequencyWidth) {
    std::snprintf(text, sizeof text, "%lld", static_cast<long long>(hz / 1000));
  }
  return text;
}

void Put(RigStatusCells& cells, std::size_t at, std::string_view text, std::uint8_t attr) {
  for (char c : text) {
    if (at >= cells.size()) return;
    cells[at++] = Cell{static_cast<std::uint8_t>(c), attr};
  }
}

// Written straight into the screen cells, as the clock is, so the console's window, cursor and
// colours stay as the running operation has them. Nothing is written when the row already
// shows it, so an idle rig costs the terminal nothing.
void DrawRigStatus(Console& con, const RigStatusCells& cells) {
  if (con.popups().Covers(kRigStatusX1, kRigStatusX2, kRigStatusRow)) return;
  const Screen& shown = std::as_const(con).screen();
  bool same = true;
  for (std::size_t i = 0; i < cells.size() && same; ++i) {
    same = shown.at(kRigStatusX1 + static_cast<int>(i), kRigStatusRow) == cells[i];
  }
  if (same) return;
  Screen& screen = con.screen();
  for (std::size_t i = 0; i < cells.size(); ++i) {
    screen.at(kRigStatusX1 + static_cast<int>(i), kRigStatusRow) = cells[i];
  }
}

}  // namespace

RigStatusCells RigStatusOf(const RigSnapshot& snapshot) {
  RigStatusCells cells;
  cells.fill(Cell{' ', kRigStatusAttr});
  // " 14200.0 kHz USB": the frequency right-aligned after one blank, the word in the last five.
  if (snapshot.frequencyHz > 0) {
    const std::string khz = KilohertzText(snapshot.frequencyHz);
    Put(cells, 1 + kFrequencyWidth - khz.size(), khz, kRigStatusAttr);
    Put(cells, 1 + kFrequencyWidth, " kHz", kRigStatusAttr);
  }
  const std::size_t word = kRigStatusWidth - kStatusWordWidth;
  if (!snapshot.answering) {
    Put(cells, word, "RIG ?", kRigWarningAttr);
  } else if (IsSsbMode(snapshot.mode)) {
    Put(cells, word, snapshot.mode, kRigStatusAttr);
  } else if (!snapshot.mode.empty()) {
    // Not refused, only shown: "CW!", "FM!", "RTTY!".
    Put(cells, word, snapshot.mode.substr(0, kStatusWordWidth - 1) + "!", kRigWarningAttr);
  }
  return cells;
}

void PollRig(Session& s) {
  RigFollowState& r = s.rig;
  if (r.rig == nullptr) return;
  const RigSnapshot snapshot = r.rig->Snapshot();
  if (!r.seen || snapshot.changes != r.seenChanges) {
    r.seen = true;
    r.seenChanges = snapshot.changes;
    r.cells = RigStatusOf(snapshot);
    if (const BandIndex band = FollowRigBand(r.follower, snapshot)) r.pendingBand = band;
  }
  DrawRigStatus(s.con, r.cells);
  if (r.pendingBand != 0 && s.editor.entryCallWaits && s.log.current == s.log.next) {
    const BandIndex band = r.pendingBand;
    r.pendingBand = 0;
    if (band != s.currentBand) SetEntryLineBand(s, band);
  }
}

}  // namespace miru
