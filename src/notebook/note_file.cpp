/*
 * Turns the notebook into a flat run of 35-byte records and back, entry 1 at offset 0. Saving
 * encodes the entries and replaces the file; loading reads a bounded head of it and decodes the
 * whole records found there.
 */
#include "notebook/note_file.h"

#include <algorithm>

#include "display/console/popups.h"
#include "display/machine/dos_file.h"
#include "logging/session.h"
#include "notebook/notebook.h"

namespace miru {

std::vector<std::uint8_t> NotebookFileBytes(const Notebook& notebook) {
  std::vector<std::uint8_t> bytes;
  bytes.reserve(static_cast<std::size_t>(notebook.entries()) * kNoteRecordSize);
  for (int i = 1; i < notebook.noteEnd; ++i) {
    const NoteBytes record = EncodeNote(notebook.at(i));
    bytes.insert(bytes.end(), record.begin(), record.end());
  }
  return bytes;
}

void LoadNotebookBytes(Notebook& notebook, std::span<const std::uint8_t> bytes) {
  // A 100-byte file holds 2 whole records: entries 1 and 2 are filled, noteEnd becomes 3 and the
  // 30 bytes left over are ignored.
  const std::size_t whole = bytes.size() / kNoteRecordSize;
  const int count = static_cast<int>(std::min<std::size_t>(whole, kNotebookSize));
  for (int i = 1; i <= count; ++i) {
    notebook.at(i) = DecodeNote(bytes.data() + static_cast<std::size_t>(i - 1) * kNoteRecordSize);
  }
  // Entries past count keep what they held; noteEnd alone puts them outside the content.
  notebook.noteEnd = count + 1;
}

void LoadNotebook(Notebook& notebook, const std::filesystem::path& path) {
  // Of a longer file only the records the notebook holds are read, however large it is.
  LoadNotebookBytes(notebook,
                    ReadFileHead(path, "LoadNotebook",
                                 static_cast<std::size_t>(kNotebookSize) * kNoteRecordSize));
}

void SaveNotebook(Session& s, const Notebook& notebook) {
  const int column = s.con.WhereX();
  const int row = s.con.WhereY();
  ReplaceFile(s.machine.PathOf(s.notName()), NotebookFileBytes(notebook), "SaveNotebook");
  ShowMessageLine(s.con, 19, " Note-book saved -> " + s.notName() + " ");
  s.con.GotoXY(column, row);
}

}  // namespace miru
