#pragma once

namespace miru {

struct Session;

// The QSO entry loop: edits the current record field by field, resolves and scores the call,
// checks the exchange and finishes the contact (numbered, stamped, counted, written to the LOG
// file). It never returns; the program ends inside the quit confirmation.
[[noreturn]] void RunEntryLoop(Session& s);

}  // namespace miru
