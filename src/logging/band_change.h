#pragma once
// Moving the entry line or a logged contact to another band with the band keys. The entry
// line cycles through 80 to 10 m and the statistics panel follows at once; a logged contact
// cycles through all six bands and is stored and recounted on its new band at once.

#include <cstdint>

#include "contestlog/band_tables.h"

namespace miru {

struct Session;

// Alt-F1 (104) one band up, Alt-F2 (105) one band down; any other scan code changes no band,
// though on the entry line the panel is still redrawn.
void ChangeBand(Session& s, std::uint8_t scan);

// Puts the band of new contacts to band as the band keys do on the entry line: the entry
// line, when current, shows it at once and the panel is redrawn with its row highlighted. The
// log window stays current with the cursor where it was.
void SetEntryLineBand(Session& s, BandIndex band);

}  // namespace miru
