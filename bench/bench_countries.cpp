// Country resolution on a 3500-prefix table and a 3000-contact log: one call, the recount of
// the whole log through the index and through the plain scan, and loading the LOG file.

#include <benchmark/benchmark.h>

#include <cstdio>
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
#include "display/console.h"
#include "display/dos_file.h"
#include "display/fake_machine.h"
#include "display/headless_front_end.h"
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

}  // namespace
}  // namespace miru

BENCHMARK_MAIN();
