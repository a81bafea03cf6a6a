/*
 * Checks how the contact log is sized, read from a LOG file and written back to it. Records are 61
 * bytes long and contact i starts at byte (i - 1) * 61, so many tests compare exact slices of the
 * file. ConsistentLogFile builds bytes that loading leaves unchanged, while the random builders
 * make bytes that keep to no rule. Load puts such bytes into a temporary directory, allocates the
 * log, reads the file and hands back the log with the band book filled on the way.
 */
#include "contestlog/contest_log.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <thread>

#include "contestlog/band_book.h"
#include "display/machine/runtime_error.h"
#include "log_fixture.h"

namespace miru {
namespace {

using testing::Contact;
using testing::MakeQso;
using testing::TempDir;

std::string Encoded(const QsoRecord& qso) {
  const QsoBytes bytes = EncodeQso(qso);
  return std::string(bytes.begin(), bytes.end());
}

std::string AsString(const std::vector<std::uint8_t>& bytes) {
  return std::string(bytes.begin(), bytes.end());
}

// A LOG file as this program leaves it: only the first contact of a country on a band carries
// its country, only a new district its district; junk after the texts, as old records hold.
std::string ConsistentLogFile(int count) {
  // Calls change with each contact and the band moves on after every fifth index, so countries
  // recur within a band. Contact 5 (CT1ABC) and contact 8 (CT4ZZ) are both CT on 40 metres, which
  // gives the load rule a repeated country to empty.
  const char* calls[] = {"CT1ABC", "EA4XY", "DL1AA", "CT4ZZ", "EA8BB"};
  const char* countries[] = {"CT   ", "EA   ", "DL   ", "CT   ", "EA8  "};
  const char* bands[] = {"80 ", "40 ", "20 ", "15 ", "10 ", "160"};
  const char* exchanges[] = {"LX", "001", "PT", "", "LX"};
  std::string file;
  BandBook seen;
  ContestLog log = testing::MakeLog({});
  for (int i = 1; i <= count; ++i) {
    const int c = i % 5;
    log.at(i) = MakeQso(i, Contact{calls[c], bands[(i / 5) % 6], exchanges[c], countries[c],
                                   static_cast<std::uint8_t>(i % 4)});
    log.next = i + 1;
    // The rule is applied here, before encoding, so that applying it again during a load changes
    // nothing and the file can be compared byte for byte with what the loaded log writes.
    ApplyLoadRule(seen, log, i);
    QsoBytes bytes = EncodeQso(log.at(i));
    // The call's text starts at byte 22 and its field ends at byte 35. DL1AA has five characters,
    // so the junk fills bytes 27 to 35.
    for (std::size_t at = 22 + log.at(i).call.size(); at < 36; ++at) bytes[at] = 0xA5;
    // Byte 50 is the first character of the country, whose length byte at 49 stays 0, so the
    // record still reads as having no country.
    if (log.at(i).countryPrefix.empty()) bytes[50] = 'Z';  // a country emptied earlier
    file.append(bytes.begin(), bytes.end());
  }
  return file;
}

struct LoadedLog {
  ContestLog log;
  BandBook book;
};

// AllocateLog has to run before LoadLogFile, which fills the slots it made. A small freeBytes
// gives a capacity below the number of records and so makes the load grow the log. TEST.LOG stays
// in dir, so a test can write to it afterwards and read it again.
LoadedLog Load(const TempDir& dir, const std::string& bytes,
               std::uint64_t freeBytes = std::uint64_t{kMaxCapacity} * kBytesPerContact) {
  dir.Write("TEST.LOG", bytes);
  LoadedLog loaded;
  AllocateLog(loaded.log, freeBytes);
  LoadLogFile(loaded.log, loaded.book, dir / "TEST.LOG");
  return loaded;
}

// The division drops the remainder and the cap comes after it: 269999 / 90 gives 2999, 270089 / 90
// gives 3000, and 300000 / 90 gives 3333, which is cut to 3000.
TEST(ContestLog, CapacityIsFreeBytesOverNinetyAtMost3000) {
  const struct {
    std::uint64_t freeBytes;
    std::uint16_t capacity;
  } cases[] = {{300000, 3000}, {90000, 1000}, {270089, 3000}, {269999, 2999},
               {179, 1},       {89, 0},       {0, 0},         {UINT64_MAX, 3000}};
  for (const auto& c : cases) EXPECT_EQ(CapacityFor(c.freeBytes), c.capacity) << c.freeBytes;
}

// Four characters are a hard limit: 10000 loses its last digit and becomes "1000", the text that
// contact 1000 has too.
TEST(ContestLog, NumbersAreRightAlignedInFourCharacters) {
  const struct {
    int index;
    const char* text;
  } cases[] = {{7, "   7"},    {1, "   1"},  {58, "  58"},   {1234, "1234"},
               {3000, "3000"}, {0, "   0"},  {9999, "9999"}, {10000, "1000"},
               {-5, "  -5"},   {10, "  10"}, {100, " 100"}};
  for (const auto& c : cases) EXPECT_EQ(ContactNumberText(c.index), c.text) << c.index;
}

TEST(ContestLog, AllocateNumbersEverySlotAndKeepsOneForAFullLogsEntryLine) {
  ContestLog log;
  AllocateLog(log, 3 * kBytesPerContact);
  EXPECT_EQ(log.capacity, 3);
  // Capacity 3 needs five slots: slot 0, which the numbering from 1 passes over, slots 1 to 3 for
  // contacts, and slot 4 for the entry line.
  ASSERT_EQ(log.slots.size(), 5u);
  for (int i = 1; i <= 4; ++i) {
    EXPECT_EQ(log.at(i).number, ContactNumberText(i));
    // The number takes the first five bytes, a length byte and four characters; the rest of a
    // fresh record is zero.
    EXPECT_EQ(Encoded(log.at(i)).substr(5), std::string(kQsoRecordSize - 5, '\0'));
  }
  EXPECT_EQ(log.next, 1);
  EXPECT_EQ(log.current, 1);
  EXPECT_FALSE(log.full());
}

TEST(ContestLog, AnEmptyFileLoadsAsAnEmptyLog) {
  TempDir dir;
  LoadedLog loaded = Load(dir, "");
  EXPECT_EQ(loaded.log.next, 1);
  // After a load, current is the last stored contact, next - 1, and so 0 when there is none.
  // AllocateLog alone leaves it at 1.
  EXPECT_EQ(loaded.log.current, 0);
  EXPECT_EQ(loaded.log.at(1).reportSent, "59");
  EXPECT_EQ(loaded.log.at(1).reportReceived, "59");
  EXPECT_EQ(loaded.log.at(1).number, "   1");
  EXPECT_TRUE(LogFileBytes(loaded.log).empty());
}

TEST(ContestLog, A130ByteFileLoadsTwoContactsAndTheThirdLandsAtOffset122) {
  TempDir dir;
  // Two records make 122 bytes and the tail adds 8. The tail is too short for a record, so it is
  // not loaded, and contact 3 is later written over it.
  const std::string file = ConsistentLogFile(2) + "TRAILING";
  ASSERT_EQ(file.size(), 130u);
  LoadedLog loaded = Load(dir, file);
  EXPECT_EQ(loaded.log.next, 3);
  EXPECT_EQ(loaded.log.current, 2);
  EXPECT_EQ(loaded.log.at(2).call, "DL1AA");
  EXPECT_EQ(loaded.log.at(3).reportSent, "59");

  loaded.log.at(3) = MakeQso(3, Contact{"OH2BH"});
  WriteQso(loaded.log, 3, dir / "TEST.LOG");
  const std::string after = dir.Read("TEST.LOG");
  ASSERT_EQ(after.size(), 183u);
  EXPECT_EQ(after.substr(0, 122), file.substr(0, 122));
  EXPECT_EQ(after.substr(122), Encoded(loaded.log.at(3)));
}

TEST(ContestLog, RewritingContact5Of20ChangesBytes244To304Only) {
  TempDir dir;
  const std::string file = ConsistentLogFile(20);
  LoadedLog loaded = Load(dir, file);
  ASSERT_EQ(loaded.log.next, 21);
  loaded.log.at(5).call = "CT9ZZZ";
  loaded.log.at(5).points = 0;
  WriteQso(loaded.log, 5, dir / "TEST.LOG");

  const std::string after = dir.Read("TEST.LOG");
  ASSERT_EQ(after.size(), file.size());
  // Contact 5 starts at 4 * 61 = 244 and contact 6 at 305, so the bytes on both sides of that
  // slice must stay as they were.
  EXPECT_EQ(after.substr(0, 244), file.substr(0, 244));
  EXPECT_EQ(after.substr(244, 61), Encoded(loaded.log.at(5)));
  EXPECT_NE(after.substr(244, 61), file.substr(244, 61));
  EXPECT_EQ(after.substr(305), file.substr(305));
}

TEST(ContestLog, ALoadedLogWritesBackByteIdentical) {
  TempDir dir;
  const std::string file = ConsistentLogFile(40);
  LoadedLog loaded = Load(dir, file);
  EXPECT_EQ(AsString(LogFileBytes(loaded.log)), file);

  // Writing the contacts one at a time must give the same bytes as encoding the whole log, junk
  // after the texts included.
  for (int i = 1; i < loaded.log.next; ++i) WriteQso(loaded.log, i, dir / "TEST.LOG");
  EXPECT_EQ(dir.Read("TEST.LOG"), file);
}

TEST(ContestLog, WriteQsoCreatesTheFileOfANewContest) {
  TempDir dir;
  ContestLog log = testing::MakeLog({{"CT1ABC"}});
  ASSERT_FALSE(dir.Exists("NEW.LOG"));
  WriteQso(log, 1, dir / "NEW.LOG");
  EXPECT_EQ(dir.Read("NEW.LOG"), Encoded(log.at(1)));
}

TEST(ContestLog, AMissingFileIsARunTimeError) {
  TempDir dir;
  ContestLog log;
  BandBook book;
  AllocateLog(log, 100 * kBytesPerContact);
  try {
    LoadLogFile(log, book, dir / "NONE.LOG");
    FAIL() << "no error for a missing LOG file";
  } catch (const RuntimeError& e) {
    EXPECT_EQ(e.code(), dos::kFileNotFound);
  }
}

TEST(ContestLog, MoreRecordsThanCapacityGrowTheLogAndFillIt) {
  TempDir dir;
  const std::string file = ConsistentLogFile(5);
  // Memory for two contacts meets a file of five: the capacity rises to exactly five, which leaves
  // the log full.
  LoadedLog loaded = Load(dir, file, 2 * kBytesPerContact);
  EXPECT_EQ(loaded.log.capacity, 5);
  EXPECT_EQ(loaded.log.next, 6);
  EXPECT_TRUE(loaded.log.full());
  EXPECT_EQ(loaded.log.at(5).call, "CT1ABC");
  EXPECT_EQ(loaded.log.at(6).reportSent, "59");  // the entry line that cannot be finished
  EXPECT_EQ(AsString(LogFileBytes(loaded.log)), file);

  // Nothing can be appended after the stored contacts.
  loaded.log.at(6) = MakeQso(6, Contact{"OH2BH"});
  WriteQso(loaded.log, 6, dir / "TEST.LOG");
  EXPECT_EQ(dir.Read("TEST.LOG"), file);
}

// A LOG file whose size is not known before it is read, as through a pipe, is read to its end
// all the same: its records beyond the capacity grow the log, a part of a record is left out.
TEST(ContestLog, ALogFileThroughAPipeIsReadToItsEnd) {
  TempDir dir;
  // These 300 records are 18300 bytes, three times what the log below is allocated for.
  const std::string file = ConsistentLogFile(300);
  const std::filesystem::path pipe = dir / "PIPE.LOG";
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  // The pipe holds the whole file: the writer is done once the reader has opened it.
  const std::jthread writer([&] { std::ofstream(pipe, std::ios::binary) << file << "TRAILING"; });
  ContestLog log;
  BandBook book;
  AllocateLog(log, 100 * kBytesPerContact);
  LoadLogFile(log, book, pipe);
  EXPECT_EQ(log.capacity, 300);
  EXPECT_EQ(log.next, 301);
  EXPECT_EQ(AsString(LogFileBytes(log)), file);
}

TEST(ContestLog, AFileBeyondFourDigitContactNumbersIsRefused) {
  TempDir dir;
  try {
    // The limit lies between 9999 and 10000 records, because contact numbers have four characters.
    // It is checked from both sides, and the accepted file is far beyond the usual capacity of
    // 3000.
    Load(dir, std::string(10000 * kQsoRecordSize, '\0'));
    FAIL() << "a 10000-record LOG file was loaded";
  } catch (const RuntimeError& e) {
    EXPECT_EQ(e.code(), dos::kHeapOverflow);
  }
  EXPECT_EQ(Load(dir, std::string(9999 * kQsoRecordSize, '\0')).log.next, 10000);
}

// Damaged LOG files: the loader reads whole records only, never past a field, and keeps the
// book sound whatever the bytes say.
std::string RandomBytes(std::size_t size, unsigned seed) {
  std::mt19937 rng(seed);
  std::string bytes(size, '\0');
  for (char& b : bytes) b = static_cast<char>(rng() & 0xFF);
  return bytes;
}

// Random records on the contest's bands, so that the lists fill up and overflow.
std::string RandomRecordsOnRealBands(int count, unsigned seed) {
  std::string bytes = RandomBytes(static_cast<std::size_t>(count) * kQsoRecordSize, seed);
  std::mt19937 rng(seed);
  for (int i = 0; i < count; ++i) {
    const std::string band = BandTable[1 + rng() % 6].str();
    const std::size_t at = static_cast<std::size_t>(i) * kQsoRecordSize;
    // Byte 17 is the band's length and bytes 18 to 20 are its text. Without a valid band a random
    // record would hardly ever reach a band's list, and the lists would stay almost empty.
    bytes[at + 17] = 3;
    bytes.replace(at + 18, 3, band);
    bytes[at + 49] = static_cast<char>(rng() % 8);  // country lengths 0..7
    // Only four bytes lie between this length byte and the country's at 49, so a length of 5 is
    // one more than the exchange can hold.
    bytes[at + 44] = static_cast<char>(rng() % 6);  // exchange lengths 0..5
  }
  return bytes;
}

TEST(ContestLog, DamagedFilesLoadSoundly) {
  const struct {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"empty", ""},
      {"one byte", "\x05"},
      {"shorter than a record", RandomBytes(60, 1)},
      {"truncated last record", ConsistentLogFile(3) + RandomBytes(40, 2)},
      {"random bytes", RandomBytes(10007, 3)},
      {"huge length bytes", std::string(61 * 12, '\xFF')},
      {"all zero", std::string(61 * 7, '\0')},
      {"random records on real bands", RandomRecordsOnRealBands(3000, 4)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    LoadedLog loaded = Load(dir, c.bytes);
    // Whole records only: 10007 bytes give 164 records, and the last 3 bytes are ignored.
    const int records = static_cast<int>(c.bytes.size() / kQsoRecordSize);
    EXPECT_EQ(loaded.log.next, records + 1);
    EXPECT_EQ(LogFileBytes(loaded.log).size(), static_cast<std::size_t>(records) * 61);

    int counted = 0;
    for (std::size_t b = 0; b < loaded.book.lists.size(); ++b) {
      const BandMultList& list = loaded.book.lists[b];
      // A list is filled from the front without gaps, so its first empty entry marks its end. The
      // count of filled entries must equal multCount even when more countries came than the list
      // can hold.
      std::size_t filled = 0;
      while (filled < list.entries.size() && !list.entries[filled].empty()) ++filled;
      for (std::size_t e = filled; e < list.entries.size(); ++e) {
        EXPECT_TRUE(list.entries[e].empty()) << "gap in the list of band " << b;
      }
      EXPECT_EQ(loaded.book.totals[b].multCount, filled) << "band " << b;
      counted += loaded.book.totals[b].qsoCount;
    }
    // Row 0 belongs to texts that are no band. Such contacts are loaded but not counted, so the
    // sum over the bands may be below the number of records, never above it.
    EXPECT_EQ(loaded.book.totals[0].qsoCount, 0);
    EXPECT_LE(counted, records);
  }
}

}  // namespace
}  // namespace miru
