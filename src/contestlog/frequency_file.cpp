/*
 * Keeps a frequency for each contact in fixed 64-byte records and gives it back only to the
 * contact it was written for. Writing copies the start of the encoded LOG record into the
 * frequency record and seals it with a check value; reading tests the check value first, then the
 * contact, and only then takes the frequency. A record that fails either test counts as an unknown
 * frequency, which is hz 0, and not as an error. The scheme relies on the LOG record's layout, so
 * a change there makes existing frequency records fail to match.
 */
#include "contestlog/frequency_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include "display/machine/dos_file.h"

namespace miru {
namespace {

// The LOG record's number, date, time, band and call: its first 36 bytes.
constexpr std::size_t kIdentitySize = 36;
// Bytes 41 to 59 are left zero, but the check value covers them too, as it covers everything
// before byte 60.
constexpr std::size_t kHzAt = 36, kSidebandAt = 40, kCheckAt = 60;

std::uint32_t CheckOf(const std::uint8_t* bytes, std::size_t count) {
  std::uint32_t hash = 2166136261u;  // FNV-1a
  for (std::size_t i = 0; i < count; ++i) hash = (hash ^ bytes[i]) * 16777619u;
  return hash;
}

// Low byte first whatever the machine's own order: 14025000 is 0xD60128 and is stored as 28 01 D6
// 00.
void Put32(std::uint8_t* at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) at[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

std::uint32_t Get32(const std::uint8_t* at) {
  std::uint32_t value = 0;
  for (int i = 0; i < 4; ++i) value |= static_cast<std::uint32_t>(at[i]) << (8 * i);
  return value;
}

// Reports, exchange and points are left out, so editing those keeps the contact's frequency.
bool SameContact(const QsoRecord& a, const QsoRecord& b) {
  return a.number == b.number && a.date == b.date && a.time == b.time && a.band == b.band &&
         a.call == b.call;
}

}  // namespace

ContactFrequency ContactFrequencies::of(int index) const {
  if (index < 1 || static_cast<std::size_t>(index) >= byContact.size()) return {};
  return byContact[static_cast<std::size_t>(index)];
}

void ContactFrequencies::Set(int index, ContactFrequency frequency) {
  if (index < 1) return;
  if (static_cast<std::size_t>(index) >= byContact.size()) {
    // An unknown frequency beyond the table needs no entry, since of() gives the same answer
    // without one.
    if (!frequency.known()) return;
    // One more than the index because entry 0 is unused; contacts skipped on the way get unknown
    // frequencies.
    byContact.resize(static_cast<std::size_t>(index) + 1);
  }
  byContact[static_cast<std::size_t>(index)] = frequency;
}

FrequencyBytes EncodeFrequency(const QsoRecord& qso, ContactFrequency frequency) {
  FrequencyBytes bytes{};
  // The zeros are still worth writing: they wipe out a frequency stored at this place before.
  if (!frequency.known()) return bytes;
  const QsoBytes record = EncodeQso(qso);
  std::copy_n(record.begin(), kIdentitySize, bytes.begin());
  Put32(bytes.data() + kHzAt, frequency.hz);
  bytes[kSidebandAt] = static_cast<std::uint8_t>(frequency.sideband);
  // Must come last, as it is computed over the fields put in above.
  Put32(bytes.data() + kCheckAt, CheckOf(bytes.data(), kCheckAt));
  return bytes;
}

ContactFrequency DecodeFrequency(const FrequencyBytes& bytes, const QsoRecord& qso) {
  // An all-zero record fails here as well: the hash starts odd and is multiplied by an odd number,
  // so over zeros it stays odd and cannot equal the stored 0.
  if (Get32(bytes.data() + kCheckAt) != CheckOf(bytes.data(), kCheckAt)) return {};
  QsoBytes record{};
  std::copy_n(bytes.begin(), kIdentitySize, record.begin());
  if (!SameContact(DecodeQso(record.data()), qso)) return {};
  ContactFrequency frequency{Get32(bytes.data() + kHzAt), Sideband::Unknown};
  const auto sideband = static_cast<Sideband>(bytes[kSidebandAt]);
  // A sideband byte with another value leaves the sideband unknown but keeps the frequency.
  if (sideband == Sideband::Upper || sideband == Sideband::Lower) frequency.sideband = sideband;
  return frequency;
}

ContactFrequencies LoadFrequencyFile(const ContestLog& log, const std::filesystem::path& path) {
  ContactFrequencies frequencies;
  // O_NOFOLLOW and the regular-file check: what is not the contest's own plain file is no
  // record of it, and a FIFO must not hold the export up.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return frequencies;
  struct stat st {};
  // Asked of the open descriptor, not the path, so the file checked is the file read.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return frequencies;
  }
  // The records of the logged contacts in one read; a short file holds the first of them.
  const int last = std::max(0, std::min(log.next - 1, static_cast<int>(log.capacity)));
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(last) * kFrequencyRecordSize);
  std::size_t have = 0;
  // pread may deliver less than asked for or be interrupted; an error or the file's end keeps what
  // has come so far.
  while (have < bytes.size()) {
    const ssize_t got =
        ::pread(fd, bytes.data() + have, bytes.size() - have, static_cast<off_t>(have));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    have += static_cast<std::size_t>(got);
  }
  ::close(fd);
  // Takes whole records only: with 150 bytes read, contacts 1 and 2 are decoded and the 22 bytes
  // left over are ignored.
  for (int index = 1; static_cast<std::size_t>(index) * kFrequencyRecordSize <= have; ++index) {
    FrequencyBytes record;
    std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>((index - 1) * kFrequencyRecordSize),
                record.size(), record.begin());
    frequencies.Set(index, DecodeFrequency(record, log.at(index)));
  }
  return frequencies;
}

void WriteFrequency(const ContestLog& log, int index, ContactFrequency frequency,
                    const std::filesystem::path& path) {
  if (index < 1 || index > log.capacity) return;
  // The record names the contact as it is in memory now; if its call or band changes later, this
  // must be written again or the frequency no longer matches.
  const FrequencyBytes bytes = EncodeFrequency(log.at(index), frequency);
  WriteBytesAt(path, static_cast<std::uint64_t>(index - 1) * kFrequencyRecordSize, bytes,
               "WriteFrequency");
}

}  // namespace miru
