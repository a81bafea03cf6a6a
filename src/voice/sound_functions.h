#pragma once
// The functions of ALSA and libsndfile the keyer calls, from the libraries loaded at their
// first use. Only for builds with both (MIRU_HAVE_SOUND).

#include <alsa/asoundlib.h>
#include <sndfile.h>

#include <memory>
#include <string>

namespace miru {

// One X(name) a function; its type comes from the library's header.
#define MIRU_ALSA_FUNCTIONS(X) \
  X(snd_pcm_open)              \
  X(snd_pcm_nonblock)          \
  X(snd_pcm_set_params)        \
  X(snd_pcm_writei)            \
  X(snd_pcm_readi)             \
  X(snd_pcm_recover)           \
  X(snd_pcm_drop)              \
  X(snd_pcm_drain)             \
  X(snd_pcm_close)             \
  X(snd_strerror)              \
  X(snd_lib_error_set_handler)

#define MIRU_SNDFILE_FUNCTIONS(X) \
  X(sf_open)                      \
  X(sf_open_fd)                   \
  X(sf_readf_short)               \
  X(sf_writef_short)              \
  X(sf_close)

#define MIRU_SOUND_POINTER(name) decltype(&::name) name = nullptr;

// A library opened for its functions. Closing never unmaps it: ALSA keeps the configuration it
// read and the plugins it loaded for the life of the process.
struct SoundLibrary {
  SoundLibrary() = default;
  SoundLibrary(const SoundLibrary&) = delete;
  SoundLibrary& operator=(const SoundLibrary&) = delete;
  ~SoundLibrary();
  void* handle = nullptr;
};

struct Alsa {
  MIRU_ALSA_FUNCTIONS(MIRU_SOUND_POINTER)
  SoundLibrary library;
};

struct SndFile {
  MIRU_SNDFILE_FUNCTIONS(MIRU_SOUND_POINTER)
  SoundLibrary library;
};

#undef MIRU_SOUND_POINTER

// Null with the reason in `error` when the library is missing or lacks a function.
std::unique_ptr<const Alsa> LoadAlsa(const std::string& library, std::string& error);
std::unique_ptr<const SndFile> LoadSndFile(const std::string& library, std::string& error);

}  // namespace miru
