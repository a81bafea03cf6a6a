#include "rig/hamlib_rig.h"

#ifdef MIRU_HAVE_HAMLIB

#include <hamlib/rig.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace miru {
namespace {

std::string HamlibErrorText(int code) {
  // rigerror() would add Hamlib's saved debug messages; rigerror2() is the message alone.
  const char* text = rigerror2(code);
  const std::string line = text ? text : "error " + std::to_string(code);
  return line.substr(0, line.find('\n'));
}

bool SetConf(RIG* rig, const char* name, const std::string& value) {
  return rig_set_conf(rig, rig_token_lookup(rig, name), value.c_str()) == RIG_OK;
}

struct Reading {
  std::int64_t frequencyHz = 0;
  std::string mode;
};

// False when the radio did not answer; a rig that cannot tell its mode still answers.
bool Read(RIG* rig, Reading& reading) {
  freq_t frequency = 0;
  if (rig_get_freq(rig, RIG_VFO_CURR, &frequency) != RIG_OK) return false;
  reading.frequencyHz = std::llround(frequency);
  rmode_t mode = RIG_MODE_NONE;
  pbwidth_t width = 0;
  const int status = rig_get_mode(rig, RIG_VFO_CURR, &mode, &width);
  if (status == -RIG_ETIMEOUT || status == -RIG_EIO || status == -RIG_EPROTO) return false;
  const char* name = status == RIG_OK ? rig_strrmode(mode) : nullptr;
  reading.mode = name ? name : "";
  return true;
}

// A handle made from the options and opened, or null with the reason in `error`.
RIG* Connect(const RigOptions& options, std::string& error) {
  const std::string model = std::to_string(options.model);
  RIG* rig = options.model > 0 ? rig_init(options.model) : nullptr;
  if (!rig) {
    error = "Rig model " + model + " is not known to Hamlib";
    return nullptr;
  }
  if (options.port.size() >= HAMLIB_FILPATHLEN) {
    error = "Rig port " + options.port + " is too long";
  } else if (!options.port.empty() && !SetConf(rig, "rig_pathname", options.port)) {
    error = "Rig port " + options.port + " does not suit rig model " + model;
  } else if (options.speed > 0 && rig->caps->port_type == RIG_PORT_SERIAL &&
             !SetConf(rig, "serial_speed", std::to_string(options.speed))) {
    // Like rigctl, a speed given for a rig that is not on a serial port is ignored.
    error = "Serial speed " + std::to_string(options.speed) + " does not suit rig model " + model;
  } else if (!SetConf(rig, "timeout", std::to_string(options.timeout.count())) ||
             !SetConf(rig, "retry", "0")) {
    error = "Rig model " + model + " does not take a timeout";
  } else {
    // Every reading must come from the radio, or a silent one would look alive.
    rig_set_cache_timeout_ms(rig, HAMLIB_CACHE_ALL, 0);
    const int status = rig_open(rig);
    if (status == RIG_OK) return rig;
    error = "Cannot open rig model " + model + " (" + rig->caps->mfg_name + " " +
            rig->caps->model_name + ") on " + rig->state.rigport.pathname + ": " +
            HamlibErrorText(status);
  }
  rig_cleanup(rig);
  return nullptr;
}

void Disconnect(RIG* rig) {
  rig_close(rig);
  rig_cleanup(rig);
}

class HamlibRig : public Rig {
 public:
  // Takes an opened handle; from here on only the worker touches it.
  HamlibRig(RIG* rig, const RigOptions& options)
      : options_(options), worker_([this, rig] { Work(rig); }) {}

  ~HamlibRig() override {
    {
      std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    wake_.notify_all();
    worker_.join();
  }

  RigSnapshot Snapshot() const override {
    std::lock_guard lock(mutex_);
    return snapshot_;
  }

 private:
  void Work(RIG* rig) {
    for (;;) {
      const auto next = std::chrono::steady_clock::now() + options_.pollInterval;
      // Hamlib is called without the lock, so readers never wait on the radio.
      std::string error;
      if (!rig && !stopping_) rig = Connect(options_, error);
      Reading reading;
      const bool answered = rig && !stopping_ && Read(rig, reading);
      // A lost or confused connection (a restarted rigctld, replies left over from a stall)
      // is only cured by a fresh one.
      if (rig && !answered) {
        Disconnect(rig);
        rig = nullptr;
      }
      std::unique_lock lock(mutex_);
      if (answered) {
        RecordReading(snapshot_, reading.frequencyHz, reading.mode);
      } else {
        RecordSilence(snapshot_);
      }
      if (wake_.wait_until(lock, next, [this] { return stopping_.load(); })) break;
    }
    if (rig) Disconnect(rig);
  }

  const RigOptions options_;
  mutable std::mutex mutex_;
  std::condition_variable wake_;
  RigSnapshot snapshot_;
  std::atomic<bool> stopping_ = false;
  std::thread worker_;  // last, so that it starts after everything it uses
};

}  // namespace

bool RigControlBuiltIn() { return true; }

RigOpening OpenRig(const RigOptions& options) {
  // Hamlib writes its diagnostics to stderr, which is the operator's screen.
  rig_set_debug(RIG_DEBUG_NONE);
  std::string error;
  RIG* rig = Connect(options, error);
  if (!rig) return {nullptr, error};
  return {std::make_unique<HamlibRig>(rig, options), ""};
}

}  // namespace miru

#else

namespace miru {

bool RigControlBuiltIn() { return false; }

RigOpening OpenRig(const RigOptions&) {
  return {nullptr, "Rig control is not built in (miru was built without Hamlib)"};
}

}  // namespace miru

#endif
