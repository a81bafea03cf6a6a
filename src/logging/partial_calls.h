#pragma once
// The calls of the log that contain what the operator has typed: the live list under the log
// window as the call is typed, and the partial call check of Alt-P, a page at a time.

#include <string>
#include <string_view>

#include "contestlog/call_index.h"  // CallContains

namespace miru {

struct Session;

// The calls of the logged contacts other than the current one that contain the text, in log
// order, in four columns of six in the information window; the first 24 only. With MASTER.SCP
// and a text of at least three, its other calls containing the text fill the places left, in
// yellow, and the line below tells which of them are shown; its second page (Alt-C) has only
// the database's next 24. Nothing is read; the cursor, the log window and its colours are as
// before.
void LivePartialList(Session& s, std::string_view call);

// The contacts up to the current one (itself left out) whose call contains the text, one line
// each, six a page: after each full page a key, and Esc ends the listing. The last page stays.
void PartialCallCheck(Session& s, std::string_view call);

// The call left-aligned in 14 cells.
std::string PadCall(std::string_view call);

}  // namespace miru
