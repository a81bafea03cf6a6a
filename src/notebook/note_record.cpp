/*
 * Packs a note into 35 bytes and back, both ways through the same two offsets.
 */
#include "notebook/note_record.h"

namespace miru {
namespace {

constexpr std::size_t kCallAt = 0, kRemarksAt = 15;

// A field takes one byte more than its longest text: 15 for the call, then 20 for the remarks.
static_assert(kRemarksAt == kCallAt + FixedText<14>::kFieldSize);
static_assert(kNoteRecordSize == kRemarksAt + FixedText<19>::kFieldSize);

}  // namespace

NoteBytes EncodeNote(const NoteRecord& note) {
  NoteBytes bytes{};
  note.call.StoreField(bytes.data() + kCallAt);
  note.remarks.StoreField(bytes.data() + kRemarksAt);
  return bytes;
}

NoteRecord DecodeNote(const std::uint8_t* bytes) {
  NoteRecord note;
  note.call.LoadField(bytes + kCallAt);
  note.remarks.LoadField(bytes + kRemarksAt);
  return note;
}

}  // namespace miru
