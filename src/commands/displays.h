#pragma once
// The small displays of the command words: the current band's multipliers (MULT), the
// districts and their abbreviations (DISTR), and the free room of the log (MEM).

#include <string_view>

namespace miru {

struct Session;

// The listing order of a multiplier entry: its first two characters' codes as 100 x c1 + c2,
// a blank counting as '/' (47), so that a one-letter entry comes before the two-letter ones
// of its letter. Listed are the keys from 4747 to 9998.
int MultSortKey(std::string_view entry);

// The current band's list in the information window, by key, pausing for a key before every
// 53rd entry, then the number of entries in parentheses.
void ShowBandMultipliers(Session& s);
// The 20 districts in a popup until a key is pressed.
void ShowDistricts(Session& s);
// How many contacts still fit the log, on row 25.
void ShowFreeCapacity(Session& s);

}  // namespace miru
