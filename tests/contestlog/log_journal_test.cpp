// The journal through which a stored edit reaches the LOG file: what a torn or damaged one
// looks like, and what start-up does with each kind of journal it finds.

#include "contestlog/log_journal.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "contestlog/band_book.h"
#include "contestlog/contest_log.h"
#include "contestlog/qso_record.h"
#include "log_fixture.h"
#include "support/temp_dir.h"

namespace miru {
namespace {

// Encodes the contacts back to back, numbered upward from first, which gives the bytes a LOG file
// holds from that record on. The number is part of each record, so first has to match the place
// the bytes are meant for.
std::vector<std::uint8_t> RecordsOf(std::initializer_list<testing::Contact> contacts, int first) {
  std::vector<std::uint8_t> bytes;
  int index = first;
  for (const testing::Contact& c : contacts) {
    const QsoBytes b = EncodeQso(testing::MakeQso(index++, c));
    bytes.insert(bytes.end(), b.begin(), b.end());
  }
  return bytes;
}

std::string AsString(const std::vector<std::uint8_t>& bytes) {
  return std::string(bytes.begin(), bytes.end());
}

// New contents for records 2 and 3. DL1X brings 3 points and a country, EA3X the default 1 point
// and no country, so totals taken after a load show whether these records were counted.
RecordSpan TwoRecordsFrom2() {
  return RecordSpan{2, RecordsOf({{"DL1X", "20 ", "002", "DL   ", 3}, {"EA3X"}}, 2)};
}

TEST(LogJournal, OnlyAWholeUndamagedJournalIsRead) {
  const std::vector<std::uint8_t> whole = EncodeJournal(TwoRecordsFrom2());
  // The undamaged journal has to read back first; otherwise the refusals below could come from the
  // journal itself and not from the damage.
  const std::optional<RecordSpan> read = DecodeJournal(whole);
  ASSERT_TRUE(read);
  EXPECT_EQ(read->first, 2);
  EXPECT_EQ(read->bytes, TwoRecordsFrom2().bytes);

  struct Case {
    const char* name;
    std::function<void(std::vector<std::uint8_t>&)> damage;
  };
  const Case cases[] = {
      {"cut in the records", [](auto& j) { j.resize(j.size() - 40); }},
      {"cut before its checksum", [](auto& j) { j.resize(j.size() - 4); }},
      {"cut in its header", [](auto& j) { j.resize(9); }},
      {"empty", [](auto& j) { j.clear(); }},
      {"a byte after it", [](auto& j) { j.push_back(0); }},
      {"a record byte changed", [](auto& j) { j[30] ^= 0x20; }},
      {"another file's magic", [](auto& j) { j[0] = 'X'; }},
      {"record 0 first", [](auto& j) { j[8] = 0; }},
  };
  for (const Case& c : cases) {
    // A fresh copy for each case keeps one damage from adding to the next.
    std::vector<std::uint8_t> damaged = whole;
    c.damage(damaged);
    EXPECT_FALSE(DecodeJournal(damaged)) << c.name;
  }
}

// The order of the members matters: log and journal are built from dir, and members are
// initialised in the order they are declared.
struct Folder {
  testing::TempDir dir;
  std::filesystem::path log = dir / "T.LOG";
  std::filesystem::path journal = dir / "T.JNL";
  // Three contacts on 20 m, EA1X the first EA.
  std::string three = AsString(RecordsOf({{"EA1X", "20 ", "001", "EA   "}, {"EA2X"}, {"EA3X"}}, 1));
};

TEST(LogJournal, AStoreWritesTheRecordsInPlaceAndLeavesNoJournal) {
  Folder f;
  f.dir.Write("T.LOG", f.three);
  WriteThroughJournal(f.log, f.journal, TwoRecordsFrom2());
  // Record n starts at (n - 1) * kQsoRecordSize. With records of 61 bytes, bytes 0 to 60 stay and
  // the two new records fill 61 to 182, so the file keeps its length of 183.
  EXPECT_EQ(f.dir.Read("T.LOG"),
            f.three.substr(0, kQsoRecordSize) + AsString(TwoRecordsFrom2().bytes));
  EXPECT_FALSE(f.dir.Exists("T.JNL"));
}

TEST(LogJournal, StartUpCompletesAWholeJournalAndDropsAnyOther) {
  struct Case {
    const char* name;
    std::vector<std::uint8_t> journal;
    bool applied;
  };
  std::vector<std::uint8_t> torn = EncodeJournal(TwoRecordsFrom2());
  torn.resize(torn.size() / 2);
  const Case cases[] = {
      {"whole", EncodeJournal(TwoRecordsFrom2()), true},
      {"torn", torn, false},
      // A store only rewrites records the file has: this one would leave a gap.
      {"beyond the file", EncodeJournal(RecordSpan{5, TwoRecordsFrom2().bytes}), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Folder f;
    f.dir.Write("T.LOG", f.three);
    f.dir.Write("T.JNL", AsString(c.journal));
    CompletePendingStore(f.log, f.journal);
    EXPECT_EQ(f.dir.Read("T.LOG"),
              c.applied ? f.three.substr(0, kQsoRecordSize) + AsString(TwoRecordsFrom2().bytes)
                        : f.three);
    // The journal goes whether it was applied or not, so the next start does not meet it again.
    EXPECT_FALSE(f.dir.Exists("T.JNL"));
  }

  // No LOG file: the journal belongs to none, and makes none.
  Folder f;
  // The span starts at record 1, so it would leave no gap. It is the absence of the LOG file alone
  // that keeps the records from being written.
  f.dir.Write("T.JNL", AsString(EncodeJournal(RecordSpan{1, TwoRecordsFrom2().bytes})));
  CompletePendingStore(f.log, f.journal);
  EXPECT_FALSE(f.dir.Exists("T.LOG"));
  EXPECT_FALSE(f.dir.Exists("T.JNL"));
}

// What an export reads: the pending records in their places before the load rule runs.
TEST(LogJournal, APendingStoreIsLoadedInPlaceOfWhatItRewrites) {
  Folder f;
  f.dir.Write("T.LOG", f.three);
  f.dir.Write("T.JNL", AsString(EncodeJournal(TwoRecordsFrom2())));
  const std::optional<RecordSpan> pending = PendingStore(f.log, f.journal);
  ASSERT_TRUE(pending);
  ContestLog log;
  AllocateLog(log, std::uint64_t{10} * kBytesPerContact);
  BandBook book;
  // The pending span is handed over beside the file, so the load sees the new records 2 and 3
  // while T.LOG still holds the old ones.
  LoadLogFile(log, book, f.log, &*pending);
  EXPECT_EQ(log.at(2).call, "DL1X");
  EXPECT_EQ(log.at(3).call, "EA3X");
  EXPECT_EQ(book.totals[4].qsoCount, 3);
  EXPECT_EQ(book.totals[4].multCount, 2) << "EA and DL";
  // EA1X gives 1, DL1X 3 and EA3X 1. The records in the file alone would give 3.
  EXPECT_EQ(book.totals[4].pointTotal, 5);
  EXPECT_EQ(f.dir.Read("T.LOG"), f.three) << "the files are the program's to complete";
  EXPECT_TRUE(f.dir.Exists("T.JNL"));
}

}  // namespace
}  // namespace miru
