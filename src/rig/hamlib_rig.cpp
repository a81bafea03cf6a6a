#include "rig/hamlib_rig.h"

#ifdef MIRU_HAVE_HAMLIB

// Only Hamlib's declarations: the library itself is loaded when a rig is asked for, so that a
// start without a rig neither pays for its dozen shared libraries nor needs them installed.
#include <dlfcn.h>
#include <fcntl.h>
#include <hamlib/rig.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace miru {
namespace {

// The shared library of the Hamlib whose headers miru was built with.
constexpr const char* kHamlibLibrary = MIRU_HAMLIB_LIBRARY;

// Every Hamlib function called here, one X(name) a function; its type comes from the header.
#define MIRU_HAMLIB_FUNCTIONS(X) \
  X(rig_init)                    \
  X(rig_cleanup)                 \
  X(rig_open)                    \
  X(rig_close)                   \
  X(rig_set_conf)                \
  X(rig_token_lookup)            \
  X(rig_set_cache_timeout_ms)    \
  X(rig_set_debug)               \
  X(rig_get_freq)                \
  X(rig_get_mode)                \
  X(rig_strrmode)                \
  X(rig_set_ptt)                 \
  X(rigerror2)

// The loaded library's functions. Whoever calls them holds it, the worker too.
struct Hamlib {
#define MIRU_HAMLIB_POINTER(name) decltype(&::name) name = nullptr;
  MIRU_HAMLIB_FUNCTIONS(MIRU_HAMLIB_POINTER)
#undef MIRU_HAMLIB_POINTER

  Hamlib() = default;
  Hamlib(const Hamlib&) = delete;
  Hamlib& operator=(const Hamlib&) = delete;
  ~Hamlib() {
    if (handle) ::dlclose(handle);
  }
  void* handle = nullptr;
};
using HamlibRef = std::shared_ptr<const Hamlib>;

// Null with the reason in `error` when the library is missing or lacks a function.
HamlibRef LoadHamlib(const char* library, std::string& error) {
  auto hamlib = std::make_shared<Hamlib>();
  // Never unmapped: a worker left behind in a call may still run Hamlib's code, and Hamlib's
  // own libraries keep threads and exit handlers of their own.
  hamlib->handle = ::dlopen(library, RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
  if (!hamlib->handle) {
    error = std::string("Rig control needs Hamlib, and ") + library + " cannot be loaded";
    return nullptr;
  }
  const char* missing = nullptr;
#define MIRU_HAMLIB_LOOKUP(name)                                                           \
  hamlib->name = reinterpret_cast<decltype(hamlib->name)>(::dlsym(hamlib->handle, #name)); \
  if (!hamlib->name && !missing) missing = #name;
  MIRU_HAMLIB_FUNCTIONS(MIRU_HAMLIB_LOOKUP)
#undef MIRU_HAMLIB_LOOKUP
  if (missing) {
    error = std::string(library) + " is not the Hamlib miru needs: it has no " + missing;
    return nullptr;
  }
  return hamlib;
}

std::string HamlibErrorText(const Hamlib& h, int code) {
  // rigerror() would add Hamlib's saved debug messages; h.rigerror2() is the message alone.
  const char* text = h.rigerror2(code);
  const std::string line = text ? text : "error " + std::to_string(code);
  return line.substr(0, line.find('\n'));
}

bool SetConf(const Hamlib& h, RIG* rig, const char* name, const std::string& value) {
  return h.rig_set_conf(rig, h.rig_token_lookup(rig, name), value.c_str()) == RIG_OK;
}

struct Reading {
  std::int64_t frequencyHz = 0;
  std::string mode;
};

enum class ReadResult {
  kAnswered,
  kSilent,  // no answer in time: ask again on the same connection
  kLost,    // the connection is gone or garbled: only a fresh one helps
};

ReadResult ResultOf(int status) {
  if (status == RIG_OK) return ReadResult::kAnswered;
  if (status == -RIG_EIO || status == -RIG_EPROTO) return ReadResult::kLost;
  // Above all a timeout: a stopped rigctld or a radio switched off. Opening again would not
  // help, and new connections to a stopped rigctld pile up until connect() blocks for minutes.
  return ReadResult::kSilent;
}

ReadResult Read(const Hamlib& h, RIG* rig, Reading& reading) {
  freq_t frequency = 0;
  const ReadResult result = ResultOf(h.rig_get_freq(rig, RIG_VFO_CURR, &frequency));
  if (result != ReadResult::kAnswered) return result;
  reading.frequencyHz = std::llround(frequency);
  rmode_t mode = RIG_MODE_NONE;
  pbwidth_t width = 0;
  const int status = h.rig_get_mode(rig, RIG_VFO_CURR, &mode, &width);
  // A rig that cannot tell its mode still answers.
  if (status != RIG_OK && status != -RIG_ENIMPL && status != -RIG_ENAVAIL) {
    return ResultOf(status);
  }
  const char* name = status == RIG_OK ? h.rig_strrmode(mode) : nullptr;
  reading.mode = name ? name : "";
  return ReadResult::kAnswered;
}

// A handle made from the options and opened, or null with the reason in `error`.
RIG* Connect(const Hamlib& h, const RigOptions& options, std::string& error) {
  const std::string model = std::to_string(options.model);
  RIG* rig = options.model > 0 ? h.rig_init(options.model) : nullptr;
  if (!rig) {
    error = "Rig model " + model + " is not known to Hamlib";
    return nullptr;
  }
  if (options.port.size() >= HAMLIB_FILPATHLEN) {
    error = "Rig port " + options.port + " is too long";
  } else if (!options.port.empty() && !SetConf(h, rig, "rig_pathname", options.port)) {
    error = "Rig port " + options.port + " does not suit rig model " + model;
  } else if (options.speed > 0 && rig->caps->port_type == RIG_PORT_SERIAL &&
             !SetConf(h, rig, "serial_speed", std::to_string(options.speed))) {
    // Like rigctl, a speed given for a rig that is not on a serial port is ignored.
    error = "Serial speed " + std::to_string(options.speed) + " does not suit rig model " + model;
  } else if (!SetConf(h, rig, "timeout", std::to_string(options.timeout.count())) ||
             !SetConf(h, rig, "retry", "0")) {
    error = "Rig model " + model + " does not take a timeout";
  } else {
    // Every reading must come from the radio, or a silent one would look alive.
    h.rig_set_cache_timeout_ms(rig, HAMLIB_CACHE_ALL, 0);
    const int status = h.rig_open(rig);
    if (status == RIG_OK) return rig;
    error = "Cannot open rig model " + model + " (" + rig->caps->mfg_name + " " +
            rig->caps->model_name + ") on " + rig->state.rigport.pathname + ": " +
            HamlibErrorText(h, status);
  }
  h.rig_cleanup(rig);
  return nullptr;
}

void Disconnect(const Hamlib& h, RIG* rig) {
  h.rig_close(rig);
  h.rig_cleanup(rig);
}

// The guard's end of the line is its standard input. A socket rather than a pipe, so that a
// guard that is gone costs a failed send, not a SIGPIPE.
int StartGuard(const RigOptions& options, const std::string& program) {
  if (program.empty()) return -1;
  int ends[2];
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) return -1;
  std::vector<std::string> words{program, "--ptt-guard", "--rig-model",
                                 std::to_string(options.model)};
  if (!options.port.empty()) words.insert(words.end(), {"--rig-port", options.port});
  if (options.speed > 0) words.insert(words.end(), {"--rig-speed", std::to_string(options.speed)});
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, ends[1], 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  // A session of its own: the terminal's hangup and Ctrl-C must not take the guard along.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  // Nor the signal mask and handlers of the logger's threads.
  sigset_t none, ending;
  sigemptyset(&none);
  sigemptyset(&ending);
  for (int sig : {SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGPIPE}) sigaddset(&ending, sig);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setsigdefault(&attributes, &ending);
  posix_spawnattr_setflags(&attributes,
                           POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  pid_t pid = -1;
  const int spawned = ::posix_spawn(&pid, argv[0], &actions, &attributes, argv.data(), environ);
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  ::close(ends[1]);
  if (spawned != 0) {
    ::close(ends[0]);
    return -1;
  }
  return ends[0];
}

// Tells the guard the state; nothing when there is none or it is gone.
void TellGuard(int guard, char state) {
  if (guard >= 0) ::send(guard, &state, 1, MSG_NOSIGNAL);
}

// What the worker and the readers share. The worker keeps it alive on its own, so that a
// worker caught in a call that Hamlib does not time out (a connect() to a host that is gone)
// can be left behind.
struct Shared {
  std::mutex mutex;
  std::condition_variable wake;
  RigSnapshot snapshot;
  bool pttWanted = false;
  bool stopping = false;
  bool done = false;
};

// The transmitter as the worker last told the radio. A command that got no answer is sent
// again at every turn until the radio confirms it: a released PTT must reach the radio.
struct PttLine {
  bool sent = false;  // confirmed by the radio
  bool everKeyed = false;
  bool Due(bool wanted) const { return wanted != sent; }
};

ReadResult SendPtt(const Hamlib& h, RIG* rig, bool keyed) {
  const int status = h.rig_set_ptt(rig, RIG_VFO_CURR, keyed ? RIG_PTT_ON : RIG_PTT_OFF);
  // A radio that cannot be keyed by command (or a rigctld started without -P) is keyed by its
  // VOX; asking again would not help.
  if (status == -RIG_ENIMPL || status == -RIG_ENAVAIL || status == -RIG_EINVAL) {
    return ReadResult::kAnswered;
  }
  return ResultOf(status);
}

// At the end, a rig that may have been keyed is released whatever the worker believes, on a
// fresh connection when the old one is gone.
// True when the radio confirmed the release.
bool ReleaseAtEnd(const Hamlib& h, const RigOptions& options, RIG*& rig, const PttLine& ptt) {
  if (!ptt.everKeyed) return true;
  std::string error;
  if (!rig) rig = Connect(h, options, error);
  if (!rig) return false;
  for (int attempt = 0; attempt < 2; ++attempt) {
    if (SendPtt(h, rig, false) == ReadResult::kAnswered) return true;
  }
  return false;
}

void Work(HamlibRef hamlib, std::shared_ptr<Shared> shared, const RigOptions options, RIG* rig,
          const std::string guardProgram) {
  const Hamlib& h = *hamlib;
  // Started at the first keying, so that a rig never keyed runs no guard.
  int guard = -1;
  bool settling = !shared->snapshot.answering;  // the reading made before the worker started
  PttLine ptt;
  bool pttWanted = false;
  auto nextReading = std::chrono::steady_clock::now();
  for (;;) {
    // Hamlib is called without the lock, so readers never wait on the radio.
    std::string error;
    ReadResult result = ReadResult::kAnswered;
    bool readingDue = std::chrono::steady_clock::now() >= nextReading;
    if (!rig && (readingDue || ptt.Due(pttWanted))) {
      rig = Connect(h, options, error);
      if (!rig) result = ReadResult::kSilent;
    }
    if (rig && ptt.Due(pttWanted)) {
      if (pttWanted) {
        if (!ptt.everKeyed) guard = StartGuard(options, guardProgram);
        ptt.everKeyed = true;
        TellGuard(guard, '1');
      }
      result = SendPtt(h, rig, pttWanted);
      if (result == ReadResult::kAnswered) ptt.sent = pttWanted;
      if (result == ReadResult::kAnswered && !pttWanted) TellGuard(guard, '0');
    }
    Reading reading;
    if (rig && readingDue && result == ReadResult::kAnswered) result = Read(h, rig, reading);
    if (result == ReadResult::kLost) {
      Disconnect(h, rig);
      rig = nullptr;
    }
    if (readingDue || result != ReadResult::kAnswered) {
      nextReading = std::chrono::steady_clock::now() + options.pollInterval;
    }
    // The first reading after a silence may still be a late reply to an older question.
    const bool trusted = result == ReadResult::kAnswered && readingDue && !settling;
    if (readingDue || result != ReadResult::kAnswered) {
      settling = result != ReadResult::kAnswered;
    }

    std::unique_lock lock(shared->mutex);
    if (trusted) {
      RecordReading(shared->snapshot, reading.frequencyHz, reading.mode);
    } else if (result != ReadResult::kAnswered) {
      RecordSilence(shared->snapshot);
    }
    // A PTT command that failed waits for the next reading's turn, not a busy loop.
    const bool retryLater = result != ReadResult::kAnswered;
    if (shared->wake.wait_until(
            lock, nextReading,
            [&] { return shared->stopping || (!retryLater && ptt.Due(shared->pttWanted)); }) &&
        shared->stopping) {
      break;
    }
    pttWanted = shared->pttWanted;
  }
  if (ReleaseAtEnd(h, options, rig, ptt)) TellGuard(guard, '0');
  if (rig) Disconnect(h, rig);
  // The guard goes once the line ends; if the release did not get through, it tries again.
  if (guard >= 0) ::close(guard);
  std::lock_guard lock(shared->mutex);
  shared->done = true;
  shared->wake.notify_all();
}

class HamlibRig : public Rig {
 public:
  // Takes an opened handle and reads it once, so that the first snapshot is a reading; from
  // then on only the worker touches the handle.
  HamlibRig(HamlibRef hamlib, RIG* rig, const RigOptions& options, const std::string& guardProgram)
      : hamlib_(std::move(hamlib)),
        shared_(std::make_shared<Shared>()),
        patience_(2 * options.timeout + std::chrono::milliseconds(500)),
        worker_(Work, hamlib_, shared_, options, FirstReading(rig), guardProgram) {}

  ~HamlibRig() override {
    std::unique_lock lock(shared_->mutex);
    shared_->stopping = true;
    shared_->wake.notify_all();
    // One exchange with the radio may still be under way; past that, leave the worker.
    if (shared_->wake.wait_for(lock, patience_, [this] { return shared_->done; })) {
      lock.unlock();
      worker_.join();
    } else {
      worker_.detach();
    }
  }

  RigSnapshot Snapshot() const override {
    std::lock_guard lock(shared_->mutex);
    return shared_->snapshot;
  }

  void SetPtt(bool keyed) override {
    std::lock_guard lock(shared_->mutex);
    shared_->pttWanted = keyed;
    shared_->wake.notify_all();
  }

 private:
  // The handle for the worker, or null when it has to connect afresh.
  RIG* FirstReading(RIG* rig) {
    Reading reading;
    const ReadResult result = Read(*hamlib_, rig, reading);
    if (result == ReadResult::kAnswered) {
      RecordReading(shared_->snapshot, reading.frequencyHz, reading.mode);
    } else if (result == ReadResult::kLost) {
      Disconnect(*hamlib_, rig);
      return nullptr;
    }
    return rig;
  }

  const HamlibRef hamlib_;
  std::shared_ptr<Shared> shared_;
  const std::chrono::milliseconds patience_;
  std::thread worker_;  // last, so that it starts after everything it uses
};

}  // namespace

bool RigControlBuiltIn() { return true; }

int RunPttGuard(const RigOptions& options, int input) {
  std::string loadError;
  const HamlibRef hamlib = LoadHamlib(kHamlibLibrary, loadError);
  if (!hamlib) return 1;
  const Hamlib& h = *hamlib;
  h.rig_set_debug(RIG_DEBUG_NONE);
  // The logger's radio connection may have come along (Hamlib opens it inheritable); held
  // here, a serial port opened for exclusive use would refuse the guard's own opening.
  if (input <= 2) ::close_range(3, ~0U, 0);
  char state = '0';
  for (;;) {
    char byte = 0;
    const ssize_t got = ::read(input, &byte, 1);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    if (byte == '0' || byte == '1') state = byte;
  }
  if (state == '0') return 0;
  // The logger died keyed. Its radio may need a moment to be free (a serial port closing).
  for (int attempt = 0; attempt < 10; ++attempt) {
    std::string error;
    if (RIG* rig = Connect(h, options, error)) {
      const bool released = SendPtt(h, rig, false) == ReadResult::kAnswered;
      Disconnect(h, rig);
      if (released) return 0;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
  }
  return 1;
}

namespace {

RigOpening OpenRigFrom(const char* library, const RigOptions& options,
                       const std::string& guardProgram) {
  std::string error;
  HamlibRef hamlib = LoadHamlib(library, error);
  if (!hamlib) return {nullptr, error};
  // Hamlib writes its diagnostics to stderr, which is the operator's screen.
  hamlib->rig_set_debug(RIG_DEBUG_NONE);
  RIG* rig = Connect(*hamlib, options, error);
  if (!rig) return {nullptr, error};
  return {std::make_unique<HamlibRig>(std::move(hamlib), rig, options, guardProgram), ""};
}

}  // namespace

RigOpening OpenRig(const RigOptions& options) { return OpenRigFrom(kHamlibLibrary, options, {}); }

RigOpening OpenGuardedRig(const RigOptions& options, const std::string& guardProgram) {
  return OpenRigFrom(kHamlibLibrary, options, guardProgram);
}

RigOpening OpenRigWith(const char* library, const RigOptions& options) {
  return OpenRigFrom(library, options, {});
}

}  // namespace miru

#else

namespace miru {

bool RigControlBuiltIn() { return false; }

RigOpening OpenRig(const RigOptions&) {
  return {nullptr, "Rig control is not built in (miru was built without Hamlib)"};
}

RigOpening OpenGuardedRig(const RigOptions& options, const std::string&) {
  return OpenRig(options);
}

int RunPttGuard(const RigOptions&, int) { return 1; }

RigOpening OpenRigWith(const char*, const RigOptions& options) { return OpenRig(options); }

}  // namespace miru

#endif
