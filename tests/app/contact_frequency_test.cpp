// The rig's frequency of each contact, from the real program: kept in the FRQ file as each
// contact is finished, carried over an edit, dropped when the band is changed by hand, never
// taken from a record of another contact (an older log's, or one the program was killed
// before rewriting), and written by the exports that state it.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <memory>
#include <string>
#include <string_view>

#include "contestlog/band_book.h"
#include "contestlog/contest_log.h"
#include "contestlog/frequency_file.h"
#include "rig/fake_rig.h"
#include "support/child_process.h"
#include "support/miru_files.h"
#include "support/program_driver.h"
#include "support/shell_run.h"

namespace miru {
namespace {

using namespace std::chrono_literals;

struct FrequencyContest : testing::ProgramDriver {
  explicit FrequencyContest(bool withRig = true) {
    dir.Write("T.PAR", testing::kParFileNotWorked);
    if (withRig) UseFakeRig();
  }
  // Up to an older contact from the entry line, then Enter through its four fields.
  void StoreAgainAbove(int up, bool bandUp = false, std::string_view lastOfCall = {}) {
    for (int i = 0; i < up; ++i) keys.Extended(key::kUp);
    if (bandUp) keys.Extended(key::kAltF1);
    // The call's last character typed anew.
    if (!lastOfCall.empty()) keys.Key(key::kBackspace).Type(lastOfCall);
    keys.Key(key::kEnter).Key(key::kEnter).Key(key::kEnter).Key(key::kEnter);
  }
  void Run() {
    Start({"T"});
    ASSERT_FALSE(status) << program->exitMessage();
  }
  // The frequencies as the next start-up or an export finds them on disk.
  ContactFrequencies OnDisk() const {
    ContestLog log;
    BandBook book;
    AllocateLog(log, 1 << 20);
    LoadLogFile(log, book, dir / "T.LOG");
    return LoadFrequencyFile(log, dir / "T.FRQ");
  }
};

TEST(ContactFrequency, EachContactKeepsTheRigsFrequencyWhileItStaysOnItsBand) {
  FrequencyContest d;
  d.PassStartUp();
  d.Tune(7'050'300, "LSB");
  d.TypeContact("DL1AA", "1");
  d.Tune(14'205'000, "USB");
  d.TypeContact("F5XX", "2");
  d.keys.Extended(key::kAltF1);  // 20 m to 15 m by key, the radio left on 20 m
  d.TypeContact("G4AA", "3");
  d.Tune(21'300'000, "CW");
  d.TypeContact("K1AA", "4");  // not SSB: the frequency without a sideband
  d.keys.Then([&] { d.rig->Silence(); }).Pause(10ms);
  d.TypeContact("W1AW", "5");  // a silent rig tells nothing of now
  d.Tune(28'500'000);
  d.StoreAgainAbove(5, false, "B");  // contact 1, its call corrected
  d.StoreAgainAbove(0, true);        // then contact 2, moved to 15 m by hand
  d.Run();
  ASSERT_EQ(d.session().log.logged(), 5);
  ASSERT_EQ(d.session().log.at(1).call, "DL1AB");
  ASSERT_EQ(d.session().log.at(2).band, "15 ");

  const ContactFrequencies kept = d.OnDisk();
  EXPECT_EQ(kept.of(1), (ContactFrequency{7'050'300, Sideband::Lower})) << "kept over the edit";
  EXPECT_FALSE(kept.of(2).known()) << "moved to another band";
  EXPECT_FALSE(kept.of(3).known()) << "made on a band the radio was not on";
  EXPECT_EQ(kept.of(4), (ContactFrequency{21'300'000, Sideband::Unknown}));
  EXPECT_FALSE(kept.of(5).known()) << "the rig did not answer";
  // The running program holds what the file holds.
  for (int i = 1; i <= 5; ++i) EXPECT_EQ(d.session().frequencies.of(i), kept.of(i)) << i;
}

TEST(ContactFrequency, WithoutARigNoFrequencyFileIsReadOrWritten) {
  FrequencyContest d(false);
  // An FRQ file of an earlier run with the rig stays as it was.
  d.dir.Write("T.FRQ", std::string(kFrequencyRecordSize, 'x'));
  d.PassStartUp();
  d.TypeContact("DL1AA", "1");
  d.TypeContact("F5XX", "2");
  d.Run();
  EXPECT_EQ(d.session().log.logged(), 2);
  EXPECT_EQ(d.dir.Read("T.FRQ"), std::string(kFrequencyRecordSize, 'x'));
  EXPECT_TRUE(d.session().frequencies.byContact.empty());
}

// A LOG of 39 contacts with their frequencies, and an FRQ file that also holds a record 40 of
// an older log of the same name (another call): the program is killed after the LOG write of
// contact 40 and before its frequency is written.
TEST(ContactFrequency, AKillBetweenTheLogAndTheFrequencyWriteLeavesTheContactWithoutOne) {
  constexpr int kBefore = 39;
  FrequencyContest d;
  {
    ContestLog log;
    AllocateLog(log, 1 << 20);
    std::string frq;
    std::string logFile;
    for (int i = 1; i <= kBefore + 1; ++i) {
      QsoRecord& q = log.at(i);
      q.number = ContactNumberText(i);
      q.date = "100626";
      q.time = "1200";
      q.band = "20 ";
      q.call = i <= kBefore ? "EA" + std::to_string(i) + "AA" : std::string("OLD1ER");
      q.reportSent = "59";
      q.reportReceived = "59";
      q.exchangeReceived = "001";
      const FrequencyBytes record = EncodeFrequency(q, {14'100'000u + 1000u * i, Sideband::Upper});
      frq.append(record.begin(), record.end());
      if (i <= kBefore) {
        const QsoBytes bytes = EncodeQso(q);
        logFile.append(bytes.begin(), bytes.end());
      }
    }
    d.dir.Write("T.LOG", logFile);
    d.dir.Write("T.FRQ", frq);
  }
  // Contact 40 ends the LOG file at 40 x 61 bytes; its frequency record would end at 40 x 64.
  // No file may grow past the middle of that record: the write stops there and the next one
  // is killed by SIGXFSZ, as a power cut or kill -9 would stop the program.
  const std::uint64_t limit = kBefore * kFrequencyRecordSize + kFrequencyRecordSize / 2;
  ASSERT_GE(limit, (kBefore + 1) * kQsoRecordSize);
  d.PassStartUp();
  d.Tune(14'250'000);
  d.TypeContact("OLD1ER", "7");
  const testing::ChildResult child = testing::RunInChild([&](std::string& report) {
    ::signal(SIGXFSZ, SIG_DFL);
    rlimit fsize{limit, limit};
    if (::setrlimit(RLIMIT_FSIZE, &fsize) != 0) return 90;
    d.Start({"T"});
    report = d.status ? d.program->exitMessage() : "the script ran out";
    return 91;
  });
  ASSERT_EQ(child.status, 128 + SIGXFSZ) << child.report;
  ASSERT_EQ(d.dir.Read("T.LOG").size(), (kBefore + 1) * kQsoRecordSize) << "contact 40 written";

  const ContactFrequencies kept = d.OnDisk();
  for (int i = 1; i <= kBefore; ++i) {
    EXPECT_EQ(kept.of(i).hz, 14'100'000u + 1000u * i) << i;
  }
  EXPECT_FALSE(kept.of(kBefore + 1).known()) << "neither the old log's record nor a part of it";

  // The exports: the band's edge and no FREQ for contact 40.
  ASSERT_EQ(
      testing::RunMiruIn(d.dir.path(), {"--export", "cabrillo3", "T", "--power", "100"}).status, 0);
  const std::string cb3 = d.dir.Read("T.CB3");
  EXPECT_NE(cb3.find("QSO: 14139 PH"), std::string::npos) << "contact 39";
  EXPECT_NE(cb3.find("QSO: 14000 PH"), std::string::npos) << "contact 40: " << cb3;
  EXPECT_EQ(cb3.find("QSO: 14040"), std::string::npos);
  ASSERT_EQ(testing::RunMiruIn(d.dir.path(), {"--export", "adif3", "T"}).status, 0);
  const std::string ad3 = d.dir.Read("T.AD3");
  const std::size_t last = ad3.rfind("<CALL:6>OLD1ER");
  ASSERT_NE(last, std::string::npos);
  EXPECT_EQ(ad3.find("<FREQ:", last), std::string::npos) << ad3.substr(last);
  EXPECT_NE(ad3.find("<FREQ:6>14.101 "), std::string::npos) << "contact 1";
}

}  // namespace
}  // namespace miru
