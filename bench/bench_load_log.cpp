// LoadLogFile of 3000 contacts, beside the way it read a LOG file before in the same run: the
// file grown in 64 KiB appends, and each record's multiplier search walking the band's list.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "contestlog/band_book.h"
#include "contestlog/call_index.h"
#include "contestlog/contest_log.h"
#include "contestlog/qso_record.h"

namespace miru {
namespace {

constexpr int kContacts = 3000;

// Many countries on six bands, districts and serials mixed, as a full contest log has them.
std::string LogFileBytes() {
  static const char* const kBands[] = {"160", "80 ", "40 ", "20 ", "15 ", "10 "};
  static const char* const kExchanges[] = {"LX", "PT", "001", "BR", "123", ""};
  std::string bytes;
  for (int i = 1; i <= kContacts; ++i) {
    QsoRecord q;
    q.number = ContactNumberText(i);
    q.date = "100626";
    q.time = "1200";
    q.band = kBands[i % 6];
    q.call = "DL" + std::to_string(i) + "A";
    q.reportSent = "59";
    q.reportReceived = "59";
    q.exchangeReceived = kExchanges[i % 6];
    q.countryPrefix = std::to_string(10000 + i % 200);
    q.points = 1;
    const QsoBytes b = EncodeQso(q);
    bytes.append(b.begin(), b.end());
  }
  return bytes;
}

struct LogOnShm {
  std::filesystem::path path;
  LogOnShm() {
    std::random_device rd;
    path = std::filesystem::path("/dev/shm") / ("miru-load-" + std::to_string(rd()) + ".LOG");
    std::ofstream(path, std::ios::binary) << LogFileBytes();
  }
  ~LogOnShm() { std::filesystem::remove(path); }
};

// The earlier reading, kept here to be timed beside the present one.
std::vector<std::uint8_t> ReadInAppends(const std::filesystem::path& path) {
  std::vector<std::uint8_t> bytes;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  std::uint8_t buffer[65536];
  for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;) {
    bytes.insert(bytes.end(), buffer, buffer + n);
  }
  ::close(fd);
  return bytes;
}

void LoadAsBefore(ContestLog& log, BandBook& book, const std::filesystem::path& path) {
  const std::vector<std::uint8_t> bytes = ReadInAppends(path);
  const int n = static_cast<int>(bytes.size() / kQsoRecordSize);
  for (int k = 1; k <= n; ++k) {
    log.at(k) = DecodeQso(bytes.data() + static_cast<std::size_t>(k - 1) * kQsoRecordSize);
    ApplyLoadRule(book, log, k);
  }
  log.next = n + 1;
  log.current = n;
}

template <typename Load>
void TimeLoads(benchmark::State& state, Load load) {
  const LogOnShm file;
  // The log of one load is destroyed while the next one's timing is paused: freeing it is no
  // part of a load.
  std::optional<ContestLog> log;
  for (auto _ : state) {
    state.PauseTiming();
    log.emplace();
    AllocateLog(*log, std::uint64_t{kMaxCapacity} * kBytesPerContact);
    BandBook book;
    state.ResumeTiming();
    load(*log, book, file.path);
    benchmark::DoNotOptimize(book.totals);
  }
  state.SetLabel("3000 contacts");
}

void BM_LoadLogFile(benchmark::State& state) {
  TimeLoads(state, [](ContestLog& log, BandBook& book, const std::filesystem::path& path) {
    // As the start-up does it: the calls indexed with the load.
    LoadLogFile(log, book, path);
    RefreshCallIndex(log, log.logged(), 0);
  });
}
// The part of the load that indexes the calls for the duplicate check and the live list.
void BM_CallIndexOfLoadedLog(benchmark::State& state) {
  const LogOnShm file;
  ContestLog log;
  AllocateLog(log, std::uint64_t{kMaxCapacity} * kBytesPerContact);
  BandBook book;
  LoadLogFile(log, book, file.path);
  for (auto _ : state) {
    state.PauseTiming();
    log.callIndex = {};
    state.ResumeTiming();
    RefreshCallIndex(log, log.logged(), 0);
    benchmark::DoNotOptimize(log.callIndex.seen);
  }
  state.SetLabel("3000 contacts");
}
void BM_LoadLogFileAsBefore(benchmark::State& state) { TimeLoads(state, LoadAsBefore); }

BENCHMARK(BM_LoadLogFile)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LoadLogFileAsBefore)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CallIndexOfLoadedLog)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace miru

BENCHMARK_MAIN();
