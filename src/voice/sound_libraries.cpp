/*
 * Opens ALSA or libsndfile at run time and fills a table of function pointers from it, through
 * which callers reach the library. Both loaders share one template: it opens the library, looks up
 * each listed name, and hands out the table only when none is missing. In a build without sound
 * just the library names remain, and they are empty.
 */
#include "voice/sound_libraries.h"

#ifdef MIRU_HAVE_SOUND

#include <dlfcn.h>

#include "voice/sound_functions.h"

namespace miru {
namespace {

// The lookup goes on after a miss, but only the first missing name is kept for the message.
#define MIRU_SOUND_LOOKUP(name)                                                              \
  table.name = reinterpret_cast<decltype(table.name)>(::dlsym(table.library.handle, #name)); \
  if (!table.name && !missing) missing = #name;

// The first function the library lacks, or null.
const char* LookUp(Alsa& table) {
  const char* missing = nullptr;
  MIRU_ALSA_FUNCTIONS(MIRU_SOUND_LOOKUP)
  return missing;
}

const char* LookUp(SndFile& table) {
  const char* missing = nullptr;
  MIRU_SNDFILE_FUNCTIONS(MIRU_SOUND_LOOKUP)
  return missing;
}

#undef MIRU_SOUND_LOOKUP

template <typename Table>
std::unique_ptr<const Table> Load(const std::string& library, const char* what,
                                  std::string& error) {
  auto table = std::make_unique<Table>();
  // RTLD_NOW resolves the library's own symbols here, so an unresolved one fails the load and not
  // a later call.
  table->library.handle = ::dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
  if (!table->library.handle) {
    error = std::string("Voice messages need ") + what + ", and " + library + " cannot be loaded";
    return nullptr;
  }
  if (const char* missing = LookUp(*table)) {
    // Returning drops the table, and its SoundLibrary closes the handle.
    error = library + " is not the " + what + " miru needs: it has no " + missing;
    return nullptr;
  }
  return table;
}

}  // namespace

SoundLibrary::~SoundLibrary() {
  if (handle) ::dlclose(handle);
}

std::unique_ptr<const Alsa> LoadAlsa(const std::string& library, std::string& error) {
  return Load<Alsa>(library, "ALSA", error);
}

std::unique_ptr<const SndFile> LoadSndFile(const std::string& library, std::string& error) {
  return Load<SndFile>(library, "libsndfile", error);
}

SoundLibraries BuiltSoundLibraries() { return {MIRU_ALSA_LIBRARY, MIRU_SNDFILE_LIBRARY}; }

}  // namespace miru

#else

namespace miru {

SoundLibraries BuiltSoundLibraries() { return {}; }

}  // namespace miru

#endif
