#pragma once
// The rig's frequency kept with each finished contact, in the contest's FRQ file. Only a
// session with a rig keeps any; without one the file is neither read nor written.

namespace miru {

struct Session;

// Reads the FRQ file for the loaded log, when a rig is open.
void LoadContactFrequencies(Session& s);

// After contact index was written to the LOG file: a new contact keeps the rig's frequency
// (or, off the rig's band, a record that holds none); an edited one keeps its frequency while
// it stays on the band it was made on, and loses it when moved to another. A record that cannot
// be written leaves the contact without a frequency; logging goes on.
void KeepContactFrequency(Session& s, int index, bool isNew);

}  // namespace miru
