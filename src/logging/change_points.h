#pragma once
// Ctrl-P on a logged contact: its points up and down with the arrow keys, from 0 to 9, the
// points total of its band following at once.

namespace miru {

struct Session;

// Up raises, Down lowers; a key with a character (Esc, Enter, a letter) ends it and the
// statistics panel is redrawn.
void ChangePoints(Session& s, int index);

}  // namespace miru
