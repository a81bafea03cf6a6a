// The duplicate check of one call on logs of 100 and of 3000 contacts, its normalised calls
// already kept from an earlier check, as they are from the second contact of a session on.

#include <benchmark/benchmark.h>

#include <string>

#include "contestlog/dupe_check.h"
#include "contestlog/log_fixture.h"

namespace miru {
namespace {

void BM_CheckDupe(benchmark::State& state) {
  testing::ScreenFixture screen;
  ContestLog log = testing::MakeLog({});
  const int logged = static_cast<int>(state.range(0));
  for (int i = 1; i <= logged; ++i) {
    const std::string call = "DL" + std::to_string(i) + "X/P";
    log.at(i) = testing::MakeQso(i, testing::Contact{call, i % 2 ? "20 " : "40 "});
  }
  log.next = log.current = logged + 1;
  const BandBook book;
  CheckDupe(screen.con, log, book, screen.view, "CT1ABC", "20 ");
  for (auto _ : state) {
    benchmark::DoNotOptimize(CheckDupe(screen.con, log, book, screen.view, "DL7X", "20 "));
  }
}

BENCHMARK(BM_CheckDupe)->Arg(100)->Arg(3000)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace miru

BENCHMARK_MAIN();
