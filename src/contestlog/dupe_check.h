#pragma once
// The duplicate check: earlier contacts with the same call listed in the information window,
// one row per band, with the bands on which the call's country is still needed.

#include <string_view>

#include "display/machine/fixed_text.h"

namespace miru {

class Console;
struct ContestLog;
struct BandBook;
struct LogView;

// The information window: screen columns 1-61, rows 19-25, white on blue.
constexpr int kInfoWindowX1 = 1, kInfoWindowY1 = 19, kInfoWindowX2 = 61, kInfoWindowY2 = 25;

// Lists the contacts before the current one whose call matches, and marks the call on the
// log window's current row when one was on the same band. True for such a duplicate. An empty
// call matches no contact (the window drawn at start-up).
bool CheckDupe(Console& con, ContestLog& log, const BandBook& book, const LogView& view,
               std::string_view call, std::string_view band);

// Whether a contact before `index` has the call on the band: the answer of CheckDupe for the
// current contact, without the window.
bool IsDuplicateBefore(ContestLog& log, int index, std::string_view call, std::string_view band);

// The call as compared for duplicates: a "/" in position 2 to 4 is dropped, one in position 5
// or later is dropped with all that follows it.
FixedText<14> NormaliseCall(std::string_view call);

}  // namespace miru
