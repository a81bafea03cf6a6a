#include "contestlog/contest_log.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>
#include <span>
#include <string>

#include "contestlog/band_book.h"
#include "display/machine/dos_file.h"
#include "display/machine/runtime_error.h"

namespace miru {

namespace {

// A contact number has four digits, so no log can hold more contacts than this.
constexpr int kMaxLoadableContacts = 9999;

// Slots 0..capacity+1: slot 0 unused, capacity+1 the entry line of a full log. Slots that
// already exist keep their records.
void EnsureSlots(ContestLog& log) {
  const std::size_t wanted = static_cast<std::size_t>(log.capacity) + 2;
  const std::size_t had = log.slots.size();
  if (had >= wanted) return;
  // Each slot is made with its number in one pass over the fresh memory.
  log.slots.reserve(wanted);
  if (had == 0) log.slots.emplace_back();
  for (std::size_t i = log.slots.size(); i < wanted; ++i) {
    log.slots.emplace_back().number = ContactNumberText(static_cast<int>(i));
  }
}

std::string OperationName(std::string_view op, const std::filesystem::path& path) {
  return std::string(op) + " " + path.filename().string();
}

}  // namespace

std::uint16_t CapacityFor(std::uint64_t freeBytes) {
  return static_cast<std::uint16_t>(
      std::min<std::uint64_t>(freeBytes / kBytesPerContact, kMaxCapacity));
}

FixedText<4> ContactNumberText(int index) {
  // Every slot of the log gets one at start-up: no string on the way.
  if (index >= 0 && index < 10000) {
    char text[4] = {' ', ' ', ' ', ' '};
    int k = 3;
    do {
      text[k--] = static_cast<char>('0' + index % 10);
      index /= 10;
    } while (index != 0);
    return FixedText<4>(std::string_view(text, 4));
  }
  char digits[16];
  const std::size_t n =
      static_cast<std::size_t>(std::to_chars(digits, digits + sizeof digits, index).ptr - digits);
  if (n >= 4) return FixedText<4>(std::string_view(digits, n));
  char text[4] = {' ', ' ', ' ', ' '};
  std::copy_n(digits, n, text + 4 - n);
  return FixedText<4>(std::string_view(text, 4));
}

void AllocateLog(ContestLog& log, std::uint64_t freeBytes) {
  log.slots.clear();
  log.stored.clear();
  log.callIndex = {};
  log.capacity = CapacityFor(freeBytes);
  EnsureSlots(log);
  log.current = 1;
  log.next = 1;
}

void LoadLogFile(ContestLog& log, BandBook& book, const std::filesystem::path& path,
                 const RecordSpan* pending) {
  const std::string op = OperationName("LoadLogFile", path);
  FileReader file(path, "LoadLogFile");
  // Every stored contact gets a slot, even beyond the capacity: the log is then full and
  // takes no new contact, and the quit rewrite keeps them all. A file that grows while it is
  // read gets its slots as its records come.
  auto makeRoom = [&](std::uint64_t records) {
    if (records > static_cast<std::uint64_t>(kMaxLoadableContacts)) {
      RaiseRuntimeError(dos::kHeapOverflow, op);
    }
    if (records > log.capacity) log.capacity = static_cast<std::uint16_t>(records);
    EnsureSlots(log);
  };
  makeRoom(file.size() / kQsoRecordSize);

  // The records go from a block of them straight to their slots: a copy of the whole file
  // would be as many fresh pages again as the log's records.
  std::array<std::uint8_t, kQsoRecordSize * 256> block;
  std::size_t held = 0;
  int n = 0;
  while (const std::size_t got = file.Read(std::span(block).subspan(held))) {
    held += got;
    const std::uint8_t* record = block.data();
    for (; held >= kQsoRecordSize; held -= kQsoRecordSize, record += kQsoRecordSize) {
      if (++n > log.capacity) makeRoom(static_cast<std::uint64_t>(n));
      log.at(n) = DecodeQso(record);
    }
    std::memmove(block.data(), record, held);
  }
  if (pending != nullptr) {
    const int last = std::min(pending->first + pending->count() - 1, n);
    for (int i = pending->first; i <= last; ++i) {
      log.at(i) = DecodeQso(pending->bytes.data() +
                            static_cast<std::size_t>(i - pending->first) * kQsoRecordSize);
    }
  }
  ApplyLoadRules(book, log, n);
  // What the rule leaves is what the quit writes back.
  log.stored.resize(static_cast<std::size_t>(n));
  for (int i = 1; i <= n; ++i) log.stored[static_cast<std::size_t>(i - 1)] = EncodeQso(log.at(i));
  log.next = n + 1;
  log.at(log.next).reportSent = "59";
  log.at(log.next).reportReceived = "59";
  log.current = n;
  // Every call may be another now; the index is made again at its first use.
  log.callIndex = {};
}

void WriteQso(ContestLog& log, int index, const std::filesystem::path& path) {
  // The entry line of a full log has no place in the file; writing it would add a contact
  // that the log cannot hold.
  if (index < 1 || index > log.capacity) return;
  const QsoBytes bytes = EncodeQso(log.at(index));
  WriteBytesAt(path, static_cast<std::uint64_t>(index - 1) * kQsoRecordSize, bytes, "WriteQso");
  if (log.stored.size() < static_cast<std::size_t>(index)) {
    log.stored.resize(static_cast<std::size_t>(index), bytes);
  }
  log.stored[static_cast<std::size_t>(index - 1)] = bytes;
}

QsoRecord StoredRecord(const ContestLog& log, int index) {
  if (index < 1 || static_cast<std::size_t>(index) > log.stored.size()) return log.at(index);
  return DecodeQso(log.stored[static_cast<std::size_t>(index - 1)].data());
}

bool PutBackUnstored(ContestLog& log, int index) {
  if (index < 1 || index >= log.next || static_cast<std::size_t>(index) > log.stored.size()) {
    return false;
  }
  const QsoBytes& stored = log.stored[static_cast<std::size_t>(index - 1)];
  if (EncodeQso(log.at(index)) == stored) return false;
  const bool callChanged = log.at(index).call != DecodeQso(stored.data()).call;
  log.at(index) = DecodeQso(stored.data());
  if (callChanged) NoteCallChanged(log, index);
  return true;
}

void StoreChangedContacts(ContestLog& log, const LogFiles& files) {
  const int last = std::min(log.next - 1, static_cast<int>(log.capacity));
  int first = 0, lastChanged = 0;
  for (int i = 1; i <= last; ++i) {
    const bool changed = static_cast<std::size_t>(i) > log.stored.size() ||
                         EncodeQso(log.at(i)) != log.stored[static_cast<std::size_t>(i - 1)];
    if (!changed) continue;
    if (first == 0) first = i;
    lastChanged = i;
  }
  if (first == 0) return;
  // One span from the first changed record to the last: the records between are unchanged.
  RecordSpan span;
  span.first = first;
  std::vector<QsoBytes> records;
  for (int i = first; i <= lastChanged; ++i) {
    records.push_back(EncodeQso(log.at(i)));
    span.bytes.insert(span.bytes.end(), records.back().begin(), records.back().end());
  }
  if (static_cast<std::size_t>(first) > log.stored.size()) {
    // Only new records at the file's end: a crash can cut off no more than the unfinished tail.
    WriteBytesAt(files.log, static_cast<std::uint64_t>(first - 1) * kQsoRecordSize, span.bytes,
                 "WriteQso");
  } else {
    WriteThroughJournal(files.log, files.journal, span);
  }
  if (log.stored.size() < static_cast<std::size_t>(lastChanged)) {
    log.stored.resize(static_cast<std::size_t>(lastChanged));
  }
  for (int i = first; i <= lastChanged; ++i) {
    log.stored[static_cast<std::size_t>(i - 1)] = records[static_cast<std::size_t>(i - first)];
  }
}

std::vector<std::uint8_t> StoredLogBytes(const ContestLog& log) {
  std::vector<std::uint8_t> bytes;
  const int last = std::min(log.next - 1, static_cast<int>(log.capacity));
  bytes.reserve(static_cast<std::size_t>(std::max(last, 0)) * kQsoRecordSize);
  for (int i = 1; i <= last; ++i) {
    const QsoBytes record = static_cast<std::size_t>(i) <= log.stored.size()
                                ? log.stored[static_cast<std::size_t>(i - 1)]
                                : EncodeQso(log.at(i));
    bytes.insert(bytes.end(), record.begin(), record.end());
  }
  return bytes;
}

std::vector<std::uint8_t> LogFileBytes(const ContestLog& log) {
  std::vector<std::uint8_t> bytes;
  const int last = std::min(log.next - 1, static_cast<int>(log.capacity));
  bytes.reserve(static_cast<std::size_t>(std::max(last, 0)) * kQsoRecordSize);
  for (int i = 1; i <= last; ++i) {
    const QsoBytes record = EncodeQso(log.at(i));
    bytes.insert(bytes.end(), record.begin(), record.end());
  }
  return bytes;
}

}  // namespace miru
