#pragma once
// A logged contact reaches the LOG file only in whole steps: finished through its fields, or
// at once by a key that changes it as stored (its band, its points, its time). Changes not
// finished are dropped when the operator leaves the contact, so the file, the screen and the
// statistics panel tell the same contacts.

namespace miru {

struct Session;

// Gives a logged contact that is no longer current its stored record back, redrawing its row
// when the log window shows it.
void PutBackLeftContact(Session& s, int left);
// The same for the current contact, before a key changes it as stored.
void PutBackCurrentContact(Session& s);
// Stores every contact changed since it was stored, and redraws the statistics panel. The log
// window stays current with the cursor where it was.
void StoreAndRefresh(Session& s);

}  // namespace miru
