/*
 * Lets records in the middle of the LOG file be overwritten without a crash leaving them half
 * changed. A store goes to the journal in full, then to the log, and only then is the journal
 * removed, so a journal still present marks a store that may be unfinished. Afterwards the records
 * can either be read from the journal with both files left alone, or be written to the log and the
 * journal removed. A length and checksum test tells a whole journal from a torn one.
 */
#include "contestlog/log_journal.h"

#include <array>
#include <cstring>
#include <system_error>

#include "contestlog/qso_record.h"
#include "display/machine/dos_file.h"

namespace miru {
namespace {

constexpr std::array<std::uint8_t, 8> kMagic = {'M', 'I', 'R', 'U', 'J', 'N', 'L', '1'};
constexpr std::size_t kHeaderSize = kMagic.size() + 4;  // magic, first record, record count
constexpr std::size_t kChecksumSize = 4;
constexpr int kMostRecords = 9999;  // a contact number has four digits

// Bitwise CRC-32. The subtraction gives a mask of all ones when the low bit is set and zero
// otherwise, so the polynomial is applied without a branch.
std::uint32_t Crc32(std::span<const std::uint8_t> bytes) {
  std::uint32_t crc = 0xFFFFFFFFu;
  for (const std::uint8_t byte : bytes) {
    crc ^= byte;
    for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

void PutLittleEndian(std::vector<std::uint8_t>& out, std::uint32_t value, int size) {
  for (int i = 0; i < size; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

// Starts at the highest byte, so the bytes 2C 01 give 0x012C, which is 300.
std::uint32_t LittleEndian(const std::uint8_t* at, int size) {
  std::uint32_t value = 0;
  for (int i = size - 1; i >= 0; --i) value = (value << 8) | at[i];
  return value;
}

std::uint64_t RecordsIn(const std::filesystem::path& log) {
  std::error_code ec;
  const std::uintmax_t size = std::filesystem::file_size(log, ec);
  // A log that is missing or cannot be measured counts as having no records, and an incomplete
  // record at its end is not counted.
  return ec ? 0 : size / kQsoRecordSize;
}

}  // namespace

int RecordSpan::count() const { return static_cast<int>(bytes.size() / kQsoRecordSize); }

std::vector<std::uint8_t> EncodeJournal(const RecordSpan& span) {
  std::vector<std::uint8_t> out(kMagic.begin(), kMagic.end());
  // Two bytes are enough for either number, as DecodeJournal accepts none above 9999.
  PutLittleEndian(out, static_cast<std::uint32_t>(span.first), 2);
  PutLittleEndian(out, static_cast<std::uint32_t>(span.count()), 2);
  out.insert(out.end(), span.bytes.begin(), span.bytes.end());
  // The checksum is computed before its own bytes are appended and covers the header too, so a
  // damaged position or count is noticed as well as a damaged record.
  PutLittleEndian(out, Crc32(out), 4);
  return out;
}

std::optional<RecordSpan> DecodeJournal(std::span<const std::uint8_t> bytes) {
  // Makes sure the header can be read at all; the exact length is tested once the count is known.
  if (bytes.size() < kHeaderSize + kChecksumSize) return std::nullopt;
  if (std::memcmp(bytes.data(), kMagic.data(), kMagic.size()) != 0) return std::nullopt;
  const int first = static_cast<int>(LittleEndian(bytes.data() + kMagic.size(), 2));
  const int count = static_cast<int>(LittleEndian(bytes.data() + kMagic.size() + 2, 2));
  // Limits the last record, not just the first: 10 records from 9990 end at 9999 and pass, 11 do
  // not.
  if (first < 1 || count < 1 || first + count - 1 > kMostRecords) return std::nullopt;
  const std::size_t records = static_cast<std::size_t>(count) * kQsoRecordSize;
  if (bytes.size() != kHeaderSize + records + kChecksumSize) return std::nullopt;
  const std::span<const std::uint8_t> body = bytes.first(kHeaderSize + records);
  if (Crc32(body) != LittleEndian(bytes.data() + body.size(), 4)) return std::nullopt;
  RecordSpan span;
  span.first = first;
  span.bytes.assign(body.begin() + kHeaderSize, body.end());
  return span;
}

void WriteThroughJournal(const std::filesystem::path& log, const std::filesystem::path& journal,
                         const RecordSpan& span) {
  // The order carries the guarantee. Until the journal is complete the log is untouched; from then
  // on the journal holds all that the log write needs, and repeating that write gives the same
  // bytes.
  ReplaceFile(journal, EncodeJournal(span), "WriteQso");
  WriteBytesAt(log, static_cast<std::uint64_t>(span.first - 1) * kQsoRecordSize, span.bytes,
               "WriteQso");
  RemoveFile(journal, "WriteQso");
}

// Only reads: the journal stays in place, and the result can be passed to LoadLogFile as its
// pending records.
std::optional<RecordSpan> PendingStore(const std::filesystem::path& log,
                                       const std::filesystem::path& journal) {
  std::error_code ec;
  // symlink_status looks at the entry itself, so a link whose target is gone still counts as
  // present and gets past this test to the size check.
  if (!std::filesystem::exists(std::filesystem::symlink_status(journal, ec))) return std::nullopt;
  // Longer than any journal: not read into memory at all.
  const std::uintmax_t size = std::filesystem::file_size(journal, ec);
  if (ec || size > kHeaderSize + std::uintmax_t{kMostRecords} * kQsoRecordSize + kChecksumSize) {
    return std::nullopt;
  }
  std::optional<RecordSpan> span = DecodeJournal(ReadWholeFile(journal, "LoadLogFile"));
  // A store rewrites records the file has; a journal that starts beyond them (or with no LOG
  // file at all) belongs to no store of this file.
  if (span && static_cast<std::uint64_t>(span->first) > RecordsIn(log)) return std::nullopt;
  return span;
}

void CompletePendingStore(const std::filesystem::path& log, const std::filesystem::path& journal) {
  std::error_code ec;
  if (!std::filesystem::exists(std::filesystem::symlink_status(journal, ec))) return;
  // A journal that yields no span leaves the log as it is and is just removed. A crash between the
  // write and the removal only means the same records are written again next time.
  if (const std::optional<RecordSpan> span = PendingStore(log, journal)) {
    WriteBytesAt(log, static_cast<std::uint64_t>(span->first - 1) * kQsoRecordSize, span->bytes,
                 "LoadLogFile");
  }
  RemoveFile(journal, "LoadLogFile");
}

}  // namespace miru
