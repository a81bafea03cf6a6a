#pragma once
// The notebook on the screen: a key list popup and the notebook popup at the top right, where
// the operator browses the entries, edits them in place, adds new ones on the open line and
// copies a call to the entry line.

#include <cstdint>

#include "display/machine/fixed_text.h"

namespace miru {

class Console;
struct Notebook;
struct NoteRecord;
struct Session;

// How EditNoteField ended; the notebook's own codes, not the entry line's.
enum class NoteFieldResult : std::uint8_t {
  Enter = 0,
  Tab = 1,
  Copy = 2,   // Ctrl+Enter
  Moved = 3,  // Up or Down, whether or not the cursor could move
  Esc = 5,
};

enum class ScrollDirection : std::uint8_t { Up, Down };

// Runs the notebook from Alt-N until Esc or Ctrl+Enter; both popups are closed on return and
// the text background is green again.
void OpenNotebook(Session& s, Notebook& notebook);

// Inner operations, on the notebook window (the notebook popup's interior, current).
void ShowNotebookHelp(Console& con);
// Shows the records up to noteCurrent with noteCurrent on the last row used (row 4 at most)
// and sets noteRow.
void DrawNotebookList(Console& con, Notebook& notebook);
void NotebookUp(Console& con, Notebook& notebook);    // only when noteCurrent > 1
void NotebookDown(Console& con, Notebook& notebook);  // only below lastReachable()
// Up: rows 1-5 show noteCurrent to noteCurrent + 4; Down: noteCurrent - 4 to noteCurrent.
void ScrollNotebook(Console& con, const Notebook& notebook, ScrollDirection direction);
// Edits the record's own field in place at (x, row) of the notebook window. A call takes a
// character only while shorter than 14; a remark can be typed over when full.
NoteFieldResult EditNoteField(Console& con, Notebook& notebook, int x, int row, int width,
                              FixedText<14>& call);
NoteFieldResult EditNoteField(Console& con, Notebook& notebook, int x, int row, int width,
                              FixedText<19>& remarks);

// The note's call replaces the call of the entry line (the record at next), whichever contact
// the log window shows; the log window shows it too when the entry line is on one of its rows.
void CopyNoteToEntryLine(Session& s, const NoteRecord& note);

}  // namespace miru
