#pragma once
// A rig for tests: it reads whatever the test last told it.

#include "rig/rig.h"

namespace miru {

class FakeRig : public Rig {
 public:
  void Tune(std::int64_t frequencyHz, std::string_view mode = "USB") {
    RecordReading(snapshot_, frequencyHz, mode);
  }
  void Silence() { RecordSilence(snapshot_); }

  RigSnapshot Snapshot() const override { return snapshot_; }
  void SetPtt(bool keyed) override {
    keyed_ = keyed;
    ++pttCalls_;
  }
  bool keyed() const { return keyed_; }
  int pttCalls() const { return pttCalls_; }

 private:
  RigSnapshot snapshot_;
  bool keyed_ = false;
  int pttCalls_ = 0;
};

}  // namespace miru
