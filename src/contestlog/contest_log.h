#pragma once
// The in-memory log: slots 1 to capacity, numbered in advance, the current index and the next
// number; and the LOG file, the exact image of the slots' records.

#include <cstdint>
#include <filesystem>
#include <vector>

#include "contestlog/call_index.h"
#include "contestlog/log_journal.h"
#include "contestlog/qso_record.h"

namespace miru {

struct BandBook;

constexpr int kMaxCapacity = 3000;
constexpr int kBytesPerContact = 90;

struct ContestLog {
  // slots[0] is unused; slots[1..capacity] are the contacts. One more slot after the last
  // stands for the entry line of a full log, which can never be finished.
  std::vector<QsoRecord> slots;
  std::uint16_t capacity = 0;
  int current = 1;      // the record being edited, 1..next
  int next = 1;         // the number the next new contact gets; contacts 1..next-1 are logged
  CallIndex callIndex;  // for the duplicate check and the live list; see NoteCallChanged
  // The records as the LOG file holds them, from the load and every store since: what the
  // quit writes. A logged contact differs from its stored record only while it is the current
  // contact with changes not finished.
  std::vector<QsoBytes> stored;

  QsoRecord& at(int index) { return slots.at(static_cast<std::size_t>(index)); }
  const QsoRecord& at(int index) const { return slots.at(static_cast<std::size_t>(index)); }
  QsoRecord& currentRecord() { return at(current); }
  int logged() const { return next - 1; }
  bool full() const { return next > capacity; }
};

// Capacity for the free memory: bytes / 90, at most 3000.
std::uint16_t CapacityFor(std::uint64_t freeBytes);
// "   7" for 7, "1234" for 1234.
FixedText<4> ContactNumberText(int index);

void AllocateLog(ContestLog& log, std::uint64_t freeBytes);
// Reads the LOG file into slots 1, 2, ... applying the load rule to each; sets next and leaves
// current at the number of records read. A file with more records than capacity grows the log
// to hold them all (the log is then full); one with more than 9999 is a run-time error. The
// records of a store that a crash cut short (`pending`) take their places before the rule runs.
void LoadLogFile(ContestLog& log, BandBook& book, const std::filesystem::path& path,
                 const RecordSpan* pending = nullptr);
// Writes contact index at its place in the LOG file, on the device when it returns. An index
// outside 1..capacity (the entry line of a full log) is not written.
void WriteQso(ContestLog& log, int index, const std::filesystem::path& path);
// Contacts 1..next-1 as they are in memory, as LOG file bytes.
std::vector<std::uint8_t> LogFileBytes(const ContestLog& log);

// The LOG file and the journal through which edits reach it.
struct LogFiles {
  std::filesystem::path log;
  std::filesystem::path journal;
};
// Contact index as the LOG file holds it; one never stored is taken as it is in memory.
QsoRecord StoredRecord(const ContestLog& log, int index);
// Gives a logged contact back its stored record, dropping changes not finished; true when it
// had any.
bool PutBackUnstored(ContestLog& log, int index);
// Stores every logged contact whose record differs from the stored one (an edited contact and
// what its recount changed) in one step that a crash cannot cut in two.
void StoreChangedContacts(ContestLog& log, const LogFiles& files);
// The LOG file the quit writes: every logged contact as it was last stored.
std::vector<std::uint8_t> StoredLogBytes(const ContestLog& log);

}  // namespace miru
