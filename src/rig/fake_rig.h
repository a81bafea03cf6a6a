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

 private:
  RigSnapshot snapshot_;
};

}  // namespace miru
