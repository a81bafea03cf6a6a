// The cost of the snapshot read the key wait makes: on the fake rig, and on a Hamlib rig
// reading rigctld's dummy rig, polled twice a second as in the program and (for contention
// with the worker) a thousand times a second.

#include <benchmark/benchmark.h>

#include <chrono>

#include "rig/fake_rig.h"
#include "rig/hamlib_rig.h"
#include "support/rigctld.h"

namespace miru {
namespace {

void BM_SnapshotFakeRig(benchmark::State& state) {
  FakeRig fake;
  fake.Tune(14'200'000, "USB");
  const Rig& rig = fake;
  for (auto _ : state) benchmark::DoNotOptimize(rig.Snapshot());
}
BENCHMARK(BM_SnapshotFakeRig);

void BM_SnapshotHamlibRig(benchmark::State& state) {
  testing::Rigctld rigctld;
  if (!rigctld.Start()) {
    state.SkipWithError(rigctld.error().c_str());
    return;
  }
  RigOptions options;
  options.model = 2;
  options.port = rigctld.address();
  options.pollInterval = std::chrono::milliseconds(state.range(0));
  RigOpening opening = OpenRig(options);
  if (!opening.rig) {
    state.SkipWithError(opening.error.c_str());
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(opening.rig->Snapshot());
  if (!opening.rig->Snapshot().answering) state.SkipWithError("the rig did not answer");
}
BENCHMARK(BM_SnapshotHamlibRig)->ArgName("poll_ms")->Arg(500)->Arg(1)->UseRealTime();

}  // namespace
}  // namespace miru

BENCHMARK_MAIN();
