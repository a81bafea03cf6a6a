// Country resolution on a 3500-prefix table and a 3000-contact log: one call, the recount of
// the whole log through the index and through the plain scan, and loading the LOG file. Then
// the real country files, the hand-made one first shipped and the one imported from
// hamradio-files: loading each, and resolving the real calls of MASTER.SCP through each, with
// the ratios of the two printed at the end of the run.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "contestlog/band_book.h"
#include "contestlog/band_tables.h"
#include "contestlog/contest_log.h"
#include "contestlog/log_view.h"
#include "countries/country_file.h"
#include "countries/country_fixture.h"
#include "countries/resolve.h"
#include "countries/resolve_call.h"
#include "display/console/console.h"
#include "display/machine/dos_file.h"
#include "display/machine/fake_machine.h"
#include "display/terminal/headless_front_end.h"
#include "support/temp_dir.h"

namespace miru {
namespace {

constexpr int kPrefixes = 3500;
constexpr int kContacts = 3000;

// A log of kContacts contacts with calls from at most `countries` countries of the table (and
// a few unresolved calls). A real contest log works a hundred or so; with all 350 of the
// fixture every band's multiplier list fills up to its 250 entries.
struct Setup {
  testing::CountryFixture fixture = testing::MakeCountryFixture(kPrefixes, 20 * kContacts);
  PrefixTable table = ParseCountryFile(fixture.fileText).table;
  ContestLog log;

  explicit Setup(std::size_t countries) {
    AllocateLog(log, std::uint64_t{kContacts + 1} * kBytesPerContact);
    std::set<std::string> worked;
    int unresolved = 0;
    int i = 0;
    for (const std::string& call : fixture.calls) {
      if (i == kContacts) break;
      QsoRecord& qso = log.at(i + 1);
      qso.call = call;
      FixedText<6> country;
      std::uint8_t points = 0;
      ResolveCountry(table, qso, country, points);
      if (country.empty() ? unresolved >= kContacts / 50
                          : worked.size() >= countries && worked.count(country.str()) == 0) {
        continue;
      }
      if (country.empty()) ++unresolved;
      worked.insert(country.str());
      ++i;
      qso.band = BandTable[static_cast<std::size_t>(1 + i % kBandCount)];
      qso.reportSent = "59";
      qso.reportReceived = "59";
      // Every fifth contact gives a district, the others a serial.
      char serial[8];
      std::snprintf(serial, sizeof serial, "%03d", i % 1000);
      qso.exchangeReceived = i % 5 == 0
                                 ? DistrictAbbrevTable[static_cast<std::size_t>(1 + i % 20)].view()
                                 : std::string_view(serial);
    }
    log.next = i + 1;
    log.current = i / 2;
  }
};

// Countries worked in the log: a realistic count, and every country of the table.
constexpr int kRealistic = 120;
constexpr int kAll = 350;

Setup& Shared(int countries = kRealistic) {
  static Setup realistic(kRealistic);
  static Setup all(kAll);
  return countries == kAll ? all : realistic;
}

template <auto Resolve>
void ResolveEachCall(benchmark::State& state) {
  Setup& s = Shared();
  int i = 1;
  FixedText<6> country;
  std::uint8_t points = 0;
  for (auto _ : state) {
    Resolve(s.table, s.log.at(i), country, points);
    benchmark::DoNotOptimize(country);
    benchmark::DoNotOptimize(points);
    i = i == kContacts ? 1 : i + 1;
  }
}
void BM_ResolveCountry(benchmark::State& state) { ResolveEachCall<ResolveCountry>(state); }
void BM_ResolveCountryPlainScan(benchmark::State& state) {
  ResolveEachCall<ResolveCountryPlainScan>(state);
}
BENCHMARK(BM_ResolveCountry);
BENCHMARK(BM_ResolveCountryPlainScan);

void RecountWith(benchmark::State& state, Setup& s, const CountryResolver& resolve) {
  testing::TempDir dir;
  FakeMachine machine(dir.path());
  HeadlessFrontEnd fe(machine);
  Console con(fe, machine);
  SelectLogWindow(con);
  LogView view;
  BandBook book;
  for (auto _ : state) {
    RecountLog(book, s.log, s.log.current, resolve, LogScreen{con, view});
    benchmark::DoNotOptimize(book);
  }
  state.counters["contacts"] = s.log.next - 1;
}

// The argument is the number of countries worked in the log.
void BM_RecountLog(benchmark::State& state) {
  Setup& s = Shared(static_cast<int>(state.range(0)));
  RecountWith(state, s, ResolverFor(s.table));
}
BENCHMARK(BM_RecountLog)->Arg(kRealistic)->Arg(kAll)->Unit(benchmark::kMicrosecond);

void BM_RecountLogPlainScan(benchmark::State& state) {
  Setup& s = Shared(static_cast<int>(state.range(0)));
  const PrefixTable& table = s.table;
  RecountWith(state, s,
              [&table](const QsoRecord& qso, FixedText<6>& country, std::uint8_t& points) {
                ResolveCountryPlainScan(table, qso, country, points);
              });
}
BENCHMARK(BM_RecountLogPlainScan)->Arg(kRealistic)->Arg(kAll)->Unit(benchmark::kMillisecond);

// The recount's own bookkeeping, with every answer looked up beforehand: what is left when
// resolution costs nothing.
void BM_RecountLogPrecomputed(benchmark::State& state) {
  Setup& s = Shared(static_cast<int>(state.range(0)));
  std::vector<std::pair<FixedText<6>, std::uint8_t>> answers(static_cast<std::size_t>(s.log.next));
  for (int j = 1; j < s.log.next; ++j) {
    auto& [country, points] = answers[static_cast<std::size_t>(j)];
    ResolveCountry(s.table, s.log.at(j), country, points);
  }
  int j = 0;
  RecountWith(state, s, [&](const QsoRecord&, FixedText<6>& country, std::uint8_t& points) {
    j = j + 1 < s.log.next ? j + 1 : 1;
    country = answers[static_cast<std::size_t>(j)].first.view();
    points = answers[static_cast<std::size_t>(j)].second;
  });
}
BENCHMARK(BM_RecountLogPrecomputed)->Arg(kRealistic)->Arg(kAll)->Unit(benchmark::kMicrosecond);

void BM_LoadLogFile(benchmark::State& state) {
  Setup& s = Shared();
  testing::TempDir dir;
  const auto path = dir / "BENCH.LOG";
  ReplaceFile(path, LogFileBytes(s.log), "bench");
  const int contacts = s.log.next - 1;
  ContestLog log;
  AllocateLog(log, std::uint64_t{kContacts + 1} * kBytesPerContact);
  for (auto _ : state) {
    BandBook book;
    LoadLogFile(log, book, path);
    benchmark::DoNotOptimize(book);
  }
  state.counters["contacts"] = contacts;
}
BENCHMARK(BM_LoadLogFile)->Unit(benchmark::kMicrosecond);

// Argument 0 is the hand-made file, 1 the imported one.
constexpr const char* kCountryFiles[] = {MIRU_SOURCE_DIR "/bench/data/CTCTY.handmade.DAT",
                                         MIRU_SOURCE_DIR "/data/CTCTY.DAT"};
constexpr char kMasterScp[] = "/usr/share/hamradio-files/MASTER.SCP";

// The time of one entry and of one call, the numbers the ratios are made of.
benchmark::Counter PerItem(double items) {
  return benchmark::Counter(
      items, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_LoadCountryFile(benchmark::State& state) {
  testing::TempDir dir;
  std::filesystem::copy_file(kCountryFiles[state.range(0)], dir / "CTCTY.DAT");
  FakeMachine machine(dir.path());
  HeadlessFrontEnd fe(machine);
  Console con(fe, machine);
  PrefixTable table;
  for (auto _ : state) {
    state.PauseTiming();
    fe.Key(' ');  // the key the count line waits for
    con.GotoXY(1, 1);
    state.ResumeTiming();
    LoadCountryFile(con, machine, table);
    benchmark::DoNotOptimize(table);
  }
  // The prefixes and the whole calls, as the count line shows them.
  state.counters["entries"] = table.installedCount();
  state.counters["per_entry"] = PerItem(table.installedCount());
}
BENCHMARK(BM_LoadCountryFile)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

std::vector<QsoRecord> MasterScpContacts() {
  std::vector<QsoRecord> contacts;
  std::ifstream in(kMasterScp);
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') continue;
    QsoRecord& qso = contacts.emplace_back();
    qso.call = line;
    qso.band = "20 ";
  }
  return contacts;
}

// Every call of MASTER.SCP in turn, one call an iteration.
void BM_ResolveMasterScpCall(benchmark::State& state) {
  static const std::vector<QsoRecord> contacts = MasterScpContacts();
  if (contacts.empty()) {
    state.SkipWithError("MASTER.SCP is missing: install hamradio-files");
    return;
  }
  const std::filesystem::path path = kCountryFiles[state.range(0)];
  const std::vector<std::uint8_t> bytes = ReadWholeFile(path, "bench");
  const PrefixTable table = ParseCountryFile(bytes).table;
  std::size_t i = 0;
  FixedText<6> country;
  std::uint8_t points = 0;
  for (auto _ : state) {
    ResolveCountry(table, contacts[i], country, points);
    benchmark::DoNotOptimize(country);
    benchmark::DoNotOptimize(points);
    i = i + 1 == contacts.size() ? 0 : i + 1;
  }
  state.counters["per_call"] = PerItem(1);
}
BENCHMARK(BM_ResolveMasterScpCall)->Arg(0)->Arg(1);

// The console's report, and the imported file's times over the hand-made one's.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.run_type != Run::RT_Iteration || run.error_occurred) continue;
      for (const char* name : {"per_entry", "per_call"}) {
        if (auto it = run.counters.find(name); it != run.counters.end()) {
          perItem_[run.benchmark_name()] = it->second.value;
        }
      }
    }
  }

  void PrintRatios() const {
    PrintRatio("BM_LoadCountryFile", "loading, per entry", "at most 1");
    PrintRatio("BM_ResolveMasterScpCall", "ResolveCountry, per call", "at most 2");
  }

 private:
  void PrintRatio(const std::string& name, const char* what, const char* target) const {
    const auto handMade = perItem_.find(name + "/0");
    const auto imported = perItem_.find(name + "/1");
    if (handMade == perItem_.end() || imported == perItem_.end()) return;
    std::printf("imported / hand-made file, %s: %.2f (%.1f ns / %.1f ns; target %s)\n", what,
                imported->second / handMade->second, imported->second * 1e9, handMade->second * 1e9,
                target);
  }

  std::map<std::string, double> perItem_;
};

}  // namespace
}  // namespace miru

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  miru::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintRatios();
  benchmark::Shutdown();
  return 0;
}
