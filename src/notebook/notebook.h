#pragma once
// The notebook's state for the whole run: 300 entries, the open line where a new entry is
// typed, and the entry under the cursor with the notebook window's row that shows it.
//
// Entries 1 to noteEnd - 1 are the content. noteEnd is 301 when all 300 records are content;
// the cursor then stands on record 300 at the most, so no index outside 1 to 300 is used.

#include <algorithm>
#include <array>
#include <cstddef>

#include "notebook/note_record.h"

namespace miru {

constexpr int kNotebookSize = 300;

struct Notebook {
  std::array<NoteRecord, kNotebookSize + 1> records{};  // [0] unused
  int noteEnd = 1;                                      // the open line; 1..kNotebookSize + 1
  int noteCurrent = 1;  // the record under the cursor; 1..kNotebookSize
  int noteRow = 1;      // the notebook window's row showing noteCurrent; 1..5

  NoteRecord& at(int index) { return records.at(static_cast<std::size_t>(index)); }
  const NoteRecord& at(int index) const { return records.at(static_cast<std::size_t>(index)); }
  int entries() const { return noteEnd - 1; }
  // The last record the cursor may reach: the open line, or record 300 of a full notebook.
  int lastReachable() const { return std::min(noteEnd, kNotebookSize); }
};

}  // namespace miru
