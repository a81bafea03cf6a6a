// Writes a LOG file of N contacts for the timed runs: make_log N FILE [FRQFILE]. With FRQFILE,
// also the FRQ file that gives each contact a frequency on its band, as a run with a rig does.

#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "contestlog/frequency_file.h"
#include "log_fixture.h"

int main(int argc, char** argv) {
  if (argc != 3 && argc != 4) {
    std::fprintf(stderr, "usage: make_log N FILE [FRQFILE]\n");
    return 2;
  }
  const std::string bytes = miru::bench::TimedRunLog(std::atoi(argv[1]));
  std::ofstream out(argv[2], std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (argc == 4) {
    std::ofstream frq(argv[3], std::ios::binary);
    for (std::size_t at = 0; at + miru::kQsoRecordSize <= bytes.size();
         at += miru::kQsoRecordSize) {
      const miru::QsoRecord q =
          miru::DecodeQso(reinterpret_cast<const std::uint8_t*>(bytes.data()) + at);
      const std::uint32_t hz = q.band == "40 " ? 7'050'000u : 14'205'300u;
      const miru::FrequencyBytes record = miru::EncodeFrequency(q, {hz, miru::Sideband::Upper});
      frq.write(reinterpret_cast<const char*>(record.data()), record.size());
    }
    if (!frq) return 1;
  }
  return out ? 0 : 1;
}
