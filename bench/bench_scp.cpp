// MASTER.SCP of hamradio-files: loading it, and the lookup of a typed text wherever it stands
// in the calls: at their start, inside, at their end, in the longest list of a triple, and the
// text of four whose shortest triple list is the longest of all the file's texts.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "contestlog/contest_log.h"
#include "contestlog/log_view.h"
#include "contestlog/scp_database.h"
#include "display/console/console.h"
#include "display/machine/fake_machine.h"
#include "display/terminal/headless_front_end.h"
#include "log_fixture.h"
#include "logging/partial_calls.h"
#include "logging/session.h"
#include "support/temp_dir.h"

namespace miru {
namespace {

constexpr const char* kRealFile = "/usr/share/hamradio-files/MASTER.SCP";

const ScpDatabase& Database() {
  static const ScpDatabase db = [] {
    ScpLoad load = LoadScpFile(kRealFile);
    if (!load.database) {
      std::fprintf(stderr, "%s: %s\n", kRealFile, load.error.c_str());
      std::exit(1);
    }
    return std::move(*load.database);
  }();
  return db;
}

void BM_LoadScp(benchmark::State& state) {
  std::size_t calls = 0;
  for (auto _ : state) {
    const ScpLoad load = LoadScpFile(kRealFile);
    calls = load.database ? load.database->calls.size() : 0;
    benchmark::DoNotOptimize(calls);
  }
  state.counters["calls"] = static_cast<double>(calls);
}
BENCHMARK(BM_LoadScp)->Unit(benchmark::kMillisecond);

void BM_ScpLookup(benchmark::State& state, const char* text) {
  const ScpDatabase& db = Database();
  std::size_t found = 0;
  for (auto _ : state) {
    found = ScpCallsContaining(db, text).size();
    benchmark::DoNotOptimize(found);
  }
  state.counters["found"] = static_cast<double>(found);
}
BENCHMARK_CAPTURE(BM_ScpLookup, start_DL1, "DL1")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_ScpLookup, start_DL1AB, "DL1AB")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_ScpLookup, inside_1AB, "1AB")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_ScpLookup, end_ABC, "ABC")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_ScpLookup, end_slash_P, "2/P")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_ScpLookup, longest_list_VE3, "VE3")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_ScpLookup, worst_of_four_EA1A, "EA1A")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_ScpLookup, whole_call_CT1BOH, "CT1BOH")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_ScpLookup, none_QQQQ, "QQQQ")->Unit(benchmark::kMicrosecond);

// The lookups of a call typed a character at a time, from its third: the cost of a call.
void BM_ScpTypedCall(benchmark::State& state) {
  const ScpDatabase& db = Database();
  const std::string call = "EA1ABC/P";
  for (auto _ : state) {
    for (std::size_t n = kScpMinText; n <= call.size(); ++n) {
      benchmark::DoNotOptimize(ScpCallsContaining(db, std::string_view(call).substr(0, n)));
    }
  }
}
BENCHMARK(BM_ScpTypedCall)->Unit(benchmark::kMicrosecond);

// The live list of each character of the typed calls of the timed runs, on a log of 2900
// contacts, drawn on the headless screen: without the database and with it, side by side.
void BM_LiveListOfTypedCalls(benchmark::State& state) {
  testing::TempDir dir;
  FakeMachine machine(dir.path());
  HeadlessFrontEnd frontEnd(machine);
  Console con(frontEnd, machine);
  Session s(con, machine);
  AllocateLog(s.log, std::uint64_t{3000} * 128);
  constexpr int kLogged = 2900;
  for (int i = 1; i <= kLogged; ++i) s.log.at(i).call = bench::TypedCall(i + 1000);
  s.log.next = s.log.current = kLogged + 1;
  SelectLogWindow(con);
  if (state.range(0) == 1) s.scp.database = Database();
  std::vector<std::string> texts;
  for (int i = 1; i <= 100; ++i) {
    const std::string call = bench::TypedCall(i);
    for (std::size_t n = 2; n <= call.size(); ++n) texts.push_back(call.substr(0, n));
  }
  for (auto _ : state) {
    for (const std::string& text : texts) LivePartialList(s, text);
  }
  state.counters["per_character"] = benchmark::Counter(
      static_cast<double>(texts.size()),
      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  state.SetLabel(state.range(0) == 1 ? "with MASTER.SCP" : "without");
}
BENCHMARK(BM_LiveListOfTypedCalls)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace miru

BENCHMARK_MAIN();
