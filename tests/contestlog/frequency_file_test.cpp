// The FRQ file: a record holds for the contact it was written for and for no other, and a
// missing, short or damaged file gives contacts no frequency rather than a wrong one.

#include "contestlog/frequency_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <functional>
#include <string>

#include "contestlog/log_fixture.h"
#include "support/temp_dir.h"

namespace miru {
namespace {

using testing::MakeQso;

struct FrequencyLog {
  testing::TempDir dir;
  ContestLog log;
  FrequencyLog() {
    AllocateLog(log, 1 << 20);
    for (const char* call : {"DL1AA", "F5XX", "G4AA"}) {
      log.at(log.next) = MakeQso(log.next, {call});
      ++log.next;
    }
  }
  std::filesystem::path path() const { return dir / "T.FRQ"; }
};

TEST(FrequencyFile, WrittenRecordsReadBackForTheirContactsOnly) {
  FrequencyLog f;
  WriteFrequency(f.log, 1, {14'205'300, Sideband::Upper}, f.path());
  WriteFrequency(f.log, 3, {14'010'000, Sideband::Lower}, f.path());
  EXPECT_EQ(f.dir.Read("T.FRQ").size(), 3 * kFrequencyRecordSize) << "a record at its place";
  const ContactFrequencies read = LoadFrequencyFile(f.log, f.path());
  EXPECT_EQ(read.of(1), (ContactFrequency{14'205'300, Sideband::Upper}));
  EXPECT_FALSE(read.of(2).known()) << "the gap before record 3 holds none";
  EXPECT_EQ(read.of(3), (ContactFrequency{14'010'000, Sideband::Lower}));
  EXPECT_FALSE(read.of(4).known()) << "the entry line";
  // An unknown frequency writes a record that holds none, over the one before.
  WriteFrequency(f.log, 1, {}, f.path());
  EXPECT_FALSE(LoadFrequencyFile(f.log, f.path()).of(1).known());
}

TEST(FrequencyFile, ARecordOfAnotherContactOrADamagedOneGivesNoFrequency) {
  const QsoRecord contact = MakeQso(7, {"DL1AA"});
  const FrequencyBytes written = EncodeFrequency(contact, {7'050'000, Sideband::Lower});
  ASSERT_TRUE(DecodeFrequency(written, contact).known());
  struct Case {
    const char* what;
    std::function<void(QsoRecord&)> change;
  };
  const Case others[] = {
      {"another number", [](QsoRecord& q) { q.number = ContactNumberText(8); }},
      {"another call", [](QsoRecord& q) { q.call = "DL1AB"; }},
      {"moved to another band", [](QsoRecord& q) { q.band = "40 "; }},
      {"another time", [](QsoRecord& q) { q.time = "1204"; }},
      {"another date", [](QsoRecord& q) { q.date = "150626"; }},
  };
  for (const Case& c : others) {
    QsoRecord other = contact;
    c.change(other);
    EXPECT_FALSE(DecodeFrequency(written, other).known()) << c.what;
  }
  // The exchange, the reports and the score are no part of the contact's name.
  QsoRecord rescored = contact;
  rescored.exchangeReceived = "LX";
  rescored.points = 0;
  EXPECT_TRUE(DecodeFrequency(written, rescored).known());
  for (std::size_t at = 0; at < kFrequencyRecordSize; ++at) {
    FrequencyBytes damaged = written;
    damaged[at] ^= 0x10;
    EXPECT_FALSE(DecodeFrequency(damaged, contact).known()) << "byte " << at;
  }
  EXPECT_FALSE(DecodeFrequency(FrequencyBytes{}, contact).known()) << "a record of zeros";
}

TEST(FrequencyFile, AMissingShortOrOddFileGivesNone) {
  FrequencyLog f;
  EXPECT_FALSE(LoadFrequencyFile(f.log, f.path()).of(1).known()) << "missing";
  WriteFrequency(f.log, 1, {14'205'300, Sideband::Upper}, f.path());
  WriteFrequency(f.log, 2, {14'205'300, Sideband::Upper}, f.path());
  const std::string whole = f.dir.Read("T.FRQ");
  f.dir.Write("T.FRQ", whole.substr(0, whole.size() - 1));
  const ContactFrequencies cut = LoadFrequencyFile(f.log, f.path());
  EXPECT_TRUE(cut.of(1).known());
  EXPECT_FALSE(cut.of(2).known()) << "a record cut short";

  // A folder, a FIFO or a link in its place is no record of the contest.
  std::filesystem::remove(f.path());
  std::filesystem::create_directory(f.path());
  EXPECT_FALSE(LoadFrequencyFile(f.log, f.path()).of(1).known()) << "a folder";
  std::filesystem::remove(f.path());
  ASSERT_EQ(::mkfifo(f.path().c_str(), 0600), 0);
  EXPECT_FALSE(LoadFrequencyFile(f.log, f.path()).of(1).known()) << "a FIFO";
  std::filesystem::remove(f.path());
  f.dir.Write("REAL.FRQ", whole);
  std::filesystem::create_symlink(f.dir / "REAL.FRQ", f.path());
  EXPECT_FALSE(LoadFrequencyFile(f.log, f.path()).of(1).known()) << "a link";
}

}  // namespace
}  // namespace miru
