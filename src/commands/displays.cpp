/*
 * Draws three small displays on the session's console and leaves the screen ready for logging
 * again. The multiplier list and the free-room line switch to a window of their own and end by
 * setting the green background and the log window, while the district table opens a popup and
 * closes it after a key. MultSortKey supplies both the filter and the order of the multiplier
 * list.
 */
#include "commands/displays.h"

#include <algorithm>
#include <string>
#include <vector>

#include "contestlog/band_tables.h"
#include "contestlog/log_view.h"
#include "display/console/console.h"
#include "display/console/popups.h"
#include "logging/session.h"
#include "logging/statistics.h"

namespace miru {
namespace {

constexpr int kFirstListedKey = 4747;
constexpr int kLastListedKey = 9998;
constexpr int kPauseEvery = 53;

// A missing character counts as a blank, so "A" and "A " share the key 65 * 100 + 47 = 6547, ahead
// of "AA" with 6565. The cast to unsigned char keeps codes above 127 positive.
int KeyValue(std::string_view entry, std::size_t i) {
  const auto c = i < entry.size() ? static_cast<unsigned char>(entry[i]) : ' ';
  return c == ' ' ? '/' : c;
}

void WaitForKey(Console& con) {
  if (con.ReadKey() == 0) con.ReadKey();  // an extended key is one key press
}

}  // namespace

int MultSortKey(std::string_view entry) { return KeyValue(entry, 0) * 100 + KeyValue(entry, 1); }

void ShowBandMultipliers(Session& s) {
  Console& con = s.con;
  con.TextBackground(colour::kGreen);
  con.SetWindow(1, 19, 60, 25);
  con.ClearWindow();
  con.TextColor(colour::kWhite);

  const BandMultList& list = s.book.lists[static_cast<std::size_t>(s.currentBand)];
  const int n = MultCount(list);
  std::vector<std::string_view> listed;
  for (int k = 0; k < n; ++k) {
    const std::string_view entry = list.entries[static_cast<std::size_t>(k)];
    const int key = MultSortKey(entry);
    // An entry outside the key range is not listed but is still part of n, so the number in
    // parentheses can exceed the entries shown.
    if (key >= kFirstListedKey && key <= kLastListedKey) listed.push_back(entry);
  }
  // Entries of one key keep the order in which they were worked.
  std::stable_sort(listed.begin(), listed.end(), [](std::string_view a, std::string_view b) {
    return MultSortKey(a) < MultSortKey(b);
  });

  int counter = 1;
  for (const std::string_view entry : listed) {
    // With counter starting at 1, 52 entries are written and the 53rd waits for a key; the count
    // then starts over.
    if (counter % kPauseEvery != 0) {
      con.Write(entry);
      ++counter;
    } else {
      counter = 1;
      con.Write(" --> ");
      WaitForKey(con);
      con.Write(" ");
      con.Write(entry);
      con.Write(" ");
    }
  }
  con.Write(" (");
  con.WriteNumber(n);
  con.Write(")");

  FlushKeyboard(con);
  con.TextBackground(colour::kGreen);
  con.SetWindow(kLogWindowX1, kLogWindowY1, kLogWindowX2, kLogWindowY2);
}

void ShowDistricts(Session& s) {
  Console& con = s.con;
  OpenPopup(con, 55, 3, 77, 24, " CT PROV. ", 10, 11);
  con.ClearWindow();
  // Row 0 of the tables is skipped, and the index doubles as the row in the popup.
  for (std::size_t i = 1; i < DistrictAbbrevTable.size(); ++i) {
    con.WriteAt(3, static_cast<int>(i),
                DistrictAbbrevTable[i].str() + " - " + DistrictNameTable[i].str());
  }
  WaitForKey(con);
  FlushKeyboard(con);
  ClosePopup(con);
}

void ShowFreeCapacity(Session& s) {
  Console& con = s.con;
  con.SetWindow(3, 25, 38, 25);
  con.TextBackground(colour::kBrown);
  con.TextColor(colour::kWhite);
  con.ClearWindow();
  const int free = std::max(0, static_cast<int>(s.log.capacity) - s.log.logged());
  con.Write("  Memory available for " + std::to_string(free) + " QSO`s");
  con.TextBackground(colour::kGreen);
  con.SetWindow(kLogWindowX1, kLogWindowY1, kLogWindowX2, kLogWindowY2);
}

}  // namespace miru
