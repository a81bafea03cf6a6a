// The terminal front end's share of typing: the screens the real program presents while 100
// contacts are typed into a 2900-contact log (recorded headless, as bench/typing_cpu.sh types
// them), presented again to the terminal front end on a pseudo-terminal, with warm caches and
// (Arg 1) with the caches emptied before each screen, as other programs do between two keys.
// Timed in the presenting thread's CPU time; a reader thread drains the far end.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "app/program.h"
#include "display/terminal/headless_front_end.h"
#include "display/terminal/terminal_front_end.h"
#include "log_fixture.h"
#include "support/temp_dir.h"

namespace miru {
namespace {

constexpr int kContacts = 100;

double ThreadCpuSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// A presented screen with the rows its writers marked, as the console hands it over.
struct Frame {
  Screen screen;
  std::uint32_t changedRows = 0;
  CursorView cursor;
};

class RecordingFrontEnd : public HeadlessFrontEnd {
 public:
  using HeadlessFrontEnd::HeadlessFrontEnd;
  void Present(const Screen& screen, const CursorView& cursor) override {
    if (recording) frames.push_back({screen, screen.changedRows, cursor});
    HeadlessFrontEnd::Present(screen, cursor);
  }
  bool recording = false;
  std::vector<Frame> frames;
};

const std::vector<Frame>& TypingFrames() {
  static const auto frames = [] {
    testing::TempDir dir;
    std::ifstream country(std::string(MIRU_SOURCE_DIR) + "/data/CTCTY.DAT", std::ios::binary);
    dir.Write("CTCTY.DAT", std::string(std::istreambuf_iterator<char>(country), {}));
    dir.Write("T.PAR", "CT1DEM\r\nDEMO\r\n\r\n\r\nLX\r\n0\r\n");
    dir.Write("T.LOG", bench::TimedRunLog(3000 - kContacts));
    FakeMachine machine(dir.path(), DosDate{10, 6, 2026}, 14, 5, 0);
    RecordingFrontEnd keys(machine);
    Program program(keys, machine);
    keys.Key(' ').Pause(std::chrono::milliseconds(50)).Key(key::kEsc);
    keys.Pause(std::chrono::milliseconds(50)).Key(key::kEsc).Then([&] { keys.recording = true; });
    for (int i = 1; i <= kContacts; ++i) {
      keys.Type(bench::TypedCall(i)).Key(key::kEnter).Key(key::kEnter).Key(key::kEnter);
      keys.Type("7").Key(key::kEnter);
    }
    try {
      program.Run({"miru", "T"});
    } catch (const ScriptEnded&) {
    }
    if (keys.frames.size() < 12 * kContacts) throw std::runtime_error("the typing was not shown");
    return std::move(keys.frames);
  }();
  return frames;
}

class Pty {
 public:
  Pty() {
    master_ = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0) {
      throw std::runtime_error("no pseudo-terminal");
    }
    slave_ = ::open(::ptsname(master_), O_RDWR | O_NOCTTY);
    if (slave_ < 0) throw std::runtime_error("cannot open the pseudo-terminal");
    winsize ws{};
    ws.ws_col = 80;
    ws.ws_row = 25;
    ::ioctl(master_, TIOCSWINSZ, &ws);
    reader_ = std::thread([this] {
      char buf[65536];
      while (!stop_) {
        pollfd pfd{master_, POLLIN, 0};
        if (::poll(&pfd, 1, 10) > 0 && ::read(master_, buf, sizeof buf) <= 0) break;
      }
    });
  }
  ~Pty() {
    stop_ = true;
    reader_.join();
    ::close(master_);
    ::close(slave_);
  }
  int slave() const { return slave_; }

 private:
  int master_ = -1, slave_ = -1;
  std::atomic<bool> stop_{false};
  std::thread reader_;
};

void BM_PresentTyping(benchmark::State& state) {
  const auto& frames = TypingFrames();
  Pty pty;
  TerminalOptions options;
  options.inputFd = pty.slave();
  options.outputFd = pty.slave();
  options.term = "xterm-256color";
  options.signals = SignalHandling::Leave;
  TerminalFrontEnd front(options);
  const bool cold = state.range(0) != 0;
  std::vector<char> evict(cold ? 64 << 20 : 0);
  // One screen presented again and again, written between presentations, as the console's is.
  Screen live;
  auto show = [&](const Frame& frame) {
    front.Present(live, frame.cursor);
    live.changedRows = 0;
  };
  auto write = [&](const Frame& frame) {
    live.cells = frame.screen.cells;
    live.changedRows = frame.changedRows;
  };
  std::uint64_t bytes = 0;
  for (auto _ : state) {
    live = frames.front().screen;
    show(frames.front());
    const std::uint64_t before = front.bytesWritten();
    double spent = 0;
    if (cold) {
      for (std::size_t i = 1; i < frames.size(); ++i) {
        write(frames[i]);
        // Between two keys the machine runs other programs, which leave the caches cold.
        for (std::size_t b = 0; b < evict.size(); b += 64)
          evict[b] = static_cast<char>(evict[b] + 1);
        const double start = ThreadCpuSeconds();
        show(frames[i]);
        spent += ThreadCpuSeconds() - start;
      }
    } else {
      for (std::size_t i = 1; i < frames.size(); ++i) {
        write(frames[i]);
        const double start = ThreadCpuSeconds();
        show(frames[i]);
        spent += ThreadCpuSeconds() - start;
      }
    }
    state.SetIterationTime(spent / kContacts);
    bytes = front.bytesWritten() - before;
  }
  state.counters["bytes_per_contact"] = static_cast<double>(bytes) / kContacts;
  state.counters["presents_per_contact"] = static_cast<double>(frames.size()) / kContacts;
  state.SetLabel("CPU time per contact");
}

BENCHMARK(BM_PresentTyping)->Arg(0)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PresentTyping)->Arg(1)->Iterations(2)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace miru

BENCHMARK_MAIN();
