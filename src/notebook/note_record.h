#pragma once
// One notebook entry, also the NOT file's 35-byte record: a callsign and a remark.

#include <array>
#include <cstddef>
#include <cstdint>

#include "display/machine/fixed_text.h"

namespace miru {

constexpr std::size_t kNoteRecordSize = 35;

struct NoteRecord {
  FixedText<14> call;     // offset 0
  FixedText<19> remarks;  // offset 15
};

using NoteBytes = std::array<std::uint8_t, kNoteRecordSize>;
NoteBytes EncodeNote(const NoteRecord& note);
NoteRecord DecodeNote(const std::uint8_t* bytes);  // reads kNoteRecordSize bytes

}  // namespace miru
