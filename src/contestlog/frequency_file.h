#pragma once
// The radio's frequency of each contact, kept beside the LOG file in NAME.FRQ: one 64-byte
// record a contact, at the contact's place. A record names the contact it was written for (its
// number, date, time, band and call, as the LOG record has them), so a record that belongs to
// another contact, to an older log or to a band changed since, is never taken for this one.
// The LOG file itself is not changed.

#include <array>
#include <cstdint>
#include <filesystem>
#include <vector>

#include "contestlog/band_tables.h"
#include "contestlog/contest_log.h"

namespace miru {

constexpr std::size_t kFrequencyRecordSize = 64;
using FrequencyBytes = std::array<std::uint8_t, kFrequencyRecordSize>;

enum class Sideband : std::uint8_t { Unknown = ' ', Upper = 'U', Lower = 'L' };

struct ContactFrequency {
  std::uint32_t hz = 0;  // 0: not known
  Sideband sideband = Sideband::Unknown;
  bool known() const { return hz != 0; }
  friend bool operator==(const ContactFrequency&, const ContactFrequency&) = default;
};

// The frequencies of contacts 1, 2, ...; a contact beyond the table has none.
struct ContactFrequencies {
  std::vector<ContactFrequency> byContact;  // [0] unused
  ContactFrequency of(int index) const;
  void Set(int index, ContactFrequency frequency);
};

// The record of a contact with its frequency; all zeros (no frequency) for an unknown one.
FrequencyBytes EncodeFrequency(const QsoRecord& qso, ContactFrequency frequency);
// The frequency a record gives the contact: none when the record is damaged, empty or written
// for another contact.
ContactFrequency DecodeFrequency(const FrequencyBytes& bytes, const QsoRecord& qso);

// The frequencies of the log's contacts 1..next-1 from the file. A missing or unreadable file
// gives none, a damaged or short record none for its contact; it never fails.
ContactFrequencies LoadFrequencyFile(const ContestLog& log, const std::filesystem::path& path);
// Writes the record of contact index at its place, on the device when it returns, as WriteQso
// writes the LOG record.
void WriteFrequency(const ContestLog& log, int index, ContactFrequency frequency,
                    const std::filesystem::path& path);

}  // namespace miru
