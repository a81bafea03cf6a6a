// The worked time on disk while the program runs: saved with a finished contact once a minute
// has passed, and when SIGTERM, SIGHUP or SIGINT ends the program.

#include <gtest/gtest.h>
#include <signal.h>

#include "support/program_driver.h"

namespace miru {
namespace {

using namespace std::chrono_literals;
using testing::ProgramDriver;

constexpr char kStation[] = "CT1ABC\r\nJOAO SILVA\r\nRUA A 1\r\n\r\nLX\r\n";

std::string ParWith(std::uint32_t ticks) { return kStation + std::to_string(ticks) + "\r\n"; }

struct Contest : ProgramDriver {
  Contest() {
    dir.Write("T.PAR", ParWith(1000));
    PassStartUp();
  }
  std::string Par() { return dir.Read("T.PAR"); }
  // The PAR file as it would be written now.
  std::string ParNow() { return ParWith(session().clock.workedTicks); }
};

TEST(WorkedTime, IsSavedWithAFinishedContactOnceAMinuteHasPassed) {
  Contest d;
  d.keys.Pause(30s).Type("DL1AA\r\r\r1\r").Then([&] {
    EXPECT_EQ(d.Par(), ParWith(1000));  // half a minute: not yet
  });
  d.keys.Pause(40s)
      .Then([&] { EXPECT_EQ(d.Par(), ParWith(1000)); })  // nothing is saved between contacts
      .Type("DL2BB\r\r\r2\r")
      .Then([&] {
        EXPECT_GT(d.session().clock.workedTicks, 1000u + 1092u);
        EXPECT_EQ(d.Par(), d.ParNow());
      });
  std::string saved;
  d.keys.Pause(20s).Then([&] { saved = d.Par(); }).Type("DL3CC\r\r\r3\r").Then([&] {
    EXPECT_EQ(d.Par(), saved);  // the last save is less than a minute old
  });
  d.Start({"T"});
  EXPECT_FALSE(d.status);
}

TEST(WorkedTime, AnEndingSignalSavesItAndEndsTheProgramWithoutLoggingTheLineTyped) {
  for (const int sig : {SIGTERM, SIGHUP, SIGINT}) {
    SCOPED_TRACE(sig);
    Contest d;
    std::uint32_t ticks = 0;
    d.keys.Type("DL1AA\r\r\r1\r").Pause(45s).Type("EA1").Then([&] {
      ticks = d.session().clock.workedTicks;
    });
    d.keys.Signal(sig);
    d.Start({"T"});
    EXPECT_EQ(d.endedBySignal, sig);
    EXPECT_GT(ticks, 1000u);
    EXPECT_EQ(d.Par(), ParWith(ticks));
    EXPECT_EQ(d.dir.Read("T.LOG").size(), 61u);
  }
}

// Before the contest's PAR file is read there is no worked time to keep: a new contest ended
// in its station form writes nothing.
TEST(WorkedTime, AnEndingSignalBeforeTheContestIsOpenWritesNothing) {
  ProgramDriver d;
  d.keys.Key(' ').Pause(50ms).Pause(50ms).Type("ct1abc").Signal(SIGTERM);
  d.Start({"NEW"});
  EXPECT_EQ(d.endedBySignal, SIGTERM);
  EXPECT_FALSE(d.dir.Exists("NEW.PAR"));
}

}  // namespace
}  // namespace miru
