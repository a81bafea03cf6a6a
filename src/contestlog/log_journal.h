#pragma once
// Storing an edit rewrites records inside the LOG file, and no single write of them is one
// step for a crash: a fatal signal can cut a write of several pages. So the records go first,
// whole and checksummed, to the contest's journal file; then to the LOG file; then the journal
// is removed. A journal found at start-up is a store that a crash cut short: complete, it is
// written into the LOG file again; torn, the LOG file never got any of it.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <vector>

namespace miru {

// Records first, first + 1, ... of the LOG file, 61 bytes each, one after another.
struct RecordSpan {
  int first = 1;
  std::vector<std::uint8_t> bytes;
  int count() const;
};

std::vector<std::uint8_t> EncodeJournal(const RecordSpan& span);
// Nothing for a journal that is torn, damaged or no journal at all.
std::optional<RecordSpan> DecodeJournal(std::span<const std::uint8_t> bytes);

// The span written into the LOG file through the journal, each on the device before the next
// step; the journal is gone when it returns.
void WriteThroughJournal(const std::filesystem::path& log, const std::filesystem::path& journal,
                         const RecordSpan& span);

// The records a journal left by a crash holds for the LOG file, when it is complete and they
// follow on from the records the file has (a journal with nowhere to go is none).
std::optional<RecordSpan> PendingStore(const std::filesystem::path& log,
                                       const std::filesystem::path& journal);
// At start-up, under the contest's lock: a pending store is written into the LOG file, and
// the journal removed whatever it held.
void CompletePendingStore(const std::filesystem::path& log, const std::filesystem::path& journal);

}  // namespace miru
