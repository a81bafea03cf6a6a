// The longest a snapshot read keeps the caller while the radio does not answer: rigctld is
// stopped with SIGSTOP under a Hamlib rig polled as in the program, and the snapshot is read
// every millisecond, as the key wait would. Usage: rig_stall [seconds stopped]

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "rig/hamlib_rig.h"
#include "support/rigctld.h"

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::duration;

struct Reads {
  double longestMs = 0;
  long count = 0;
  double silentAfterS = -1;  // when the snapshot first said "not answering"
};

Reads ReadFor(const miru::Rig& rig, Clock::duration span) {
  Reads reads;
  const auto start = Clock::now();
  while (Clock::now() - start < span) {
    const auto before = Clock::now();
    const miru::RigSnapshot s = rig.Snapshot();
    const auto after = Clock::now();
    reads.longestMs =
        std::max(reads.longestMs, duration<double, std::milli>(after - before).count());
    ++reads.count;
    if (!s.answering && reads.silentAfterS < 0) {
      reads.silentAfterS = duration<double>(after - start).count();
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return reads;
}

}  // namespace

int main(int argc, char** argv) {
  const double seconds = argc > 1 ? std::atof(argv[1]) : 5.0;
  miru::testing::Rigctld rigctld;
  if (!rigctld.Start()) {
    std::fprintf(stderr, "%s\n", rigctld.error().c_str());
    return 1;
  }
  miru::RigOptions options;  // the program's poll interval and timeout
  options.model = 2;
  options.port = rigctld.address();
  miru::RigOpening opening = miru::OpenRig(options);
  if (!opening.rig) {
    std::fprintf(stderr, "%s\n", opening.error.c_str());
    return 1;
  }
  const auto span = std::chrono::duration_cast<Clock::duration>(duration<double>(seconds));
  const Reads running = ReadFor(*opening.rig, span);
  rigctld.Pause();
  const Reads stopped = ReadFor(*opening.rig, span);
  const auto closing = Clock::now();
  opening.rig.reset();
  const double closeMs = duration<double, std::milli>(Clock::now() - closing).count();
  rigctld.Resume();

  std::printf("poll %lld ms, timeout %lld ms\n",
              static_cast<long long>(options.pollInterval.count()),
              static_cast<long long>(options.timeout.count()));
  std::printf("rigctld running: %ld reads, longest %.3f ms\n", running.count, running.longestMs);
  std::printf("rigctld stopped: %ld reads, longest %.3f ms, not answering after %.2f s\n",
              stopped.count, stopped.longestMs, stopped.silentAfterS);
  std::printf("closing the rig while stopped: %.0f ms\n", closeMs);
  return running.silentAfterS < 0 && stopped.silentAfterS >= 0 ? 0 : 1;
}
