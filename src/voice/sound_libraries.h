#pragma once
// The shared libraries of ALSA and libsndfile. miru is built against their headers only and
// loads each when the keyer first needs it (a message played, read or recorded), so that a
// start that plays no message neither pays for them nor needs them installed.

#include <string>

namespace miru {

struct SoundLibraries {
  std::string alsa;  // names for dlopen
  std::string sndfile;
};

// Those of the ALSA and libsndfile miru was built with; empty when it was built without them.
SoundLibraries BuiltSoundLibraries();

}  // namespace miru
