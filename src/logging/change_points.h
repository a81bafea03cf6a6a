#pragma once
// Ctrl-P on a logged contact: its points up and down with the arrow keys, from 0 to 9; at the
// end the contact is stored and the points total of its band follows.

namespace miru {

struct Session;

// Up raises, Down lowers; a key with a character (Esc, Enter, a letter) ends it and the
// statistics panel is redrawn.
void ChangePoints(Session& s, int index);

}  // namespace miru
