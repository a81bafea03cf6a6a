/*
 * Runs the notebook popup one field at a time: OpenNotebook hands the current record's call or
 * remarks to EditField, which reads keys, changes the text in place and returns a code that
 * decides the next field, record or exit. noteCurrent and noteRow are shared by the drawing, the
 * moves and the editing, and must change together, because the next field is drawn on noteRow.
 * Edits stay in the notebook in memory; nothing here writes the file.
 */
#include "notebook/notebook_window.h"

#include <algorithm>
#include <array>
#include <string>
#include <string_view>

#include "contestlog/log_view.h"
#include "display/console/console.h"
#include "display/console/popups.h"
#include "logging/log_window.h"
#include "logging/session.h"
#include "notebook/notebook.h"

namespace miru {
namespace {

constexpr int kRows = 5;
constexpr int kCallColumn = 2, kCallWidth = 14;
constexpr int kRemarksColumn = 17, kRemarksWidth = 19;
constexpr int kEntryCallColumn = 14, kEntryCallWidth = 14;

constexpr std::uint8_t kPopupAttr = 11;  // light cyan on black, title and frame alike
constexpr std::string_view kNotebookTitle =
    "CALL\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCDREMARKS";
constexpr std::array<std::string_view, 5> kHelpLines = {
    " \x18       -  ONE UP",          " \x19       -  ONE DOWN", " TAB     -  JUMP TO NEXT FIELD",
    " CTR-ENT -  COPY RECORD TO LOG", " ESC     -  EXIT",
};
constexpr std::string_view kFullMessage = "Note-book full: 300 entries";

enum class LengthRule : std::uint8_t {
  BelowMax,  // a full text takes nothing, not even over its own characters
  TypeOver,  // a full text can be typed over; characters past its end are lost
};

// An index outside 1 to 300 draws the empty record, so a row beyond the notebook comes out blank
// instead of reaching past the array.
void DrawNoteRow(Console& con, const Notebook& notebook, int index, int row) {
  const NoteRecord empty;
  const NoteRecord& note = index >= 1 && index <= kNotebookSize ? notebook.at(index) : empty;
  WriteFieldPadded(con, kCallColumn, row, kCallWidth, note.call);
  WriteFieldPadded(con, kRemarksColumn, row, kRemarksWidth, note.remarks);
}

std::uint8_t UpCase(std::uint8_t ch) {
  return ch >= 'a' && ch <= 'z' ? static_cast<std::uint8_t>(ch - 'a' + 'A') : ch;
}

// Asked after UpCase, so letters arrive as capitals. The characters from ! to % and those from {
// up are refused.
bool Typeable(std::uint8_t ch) { return ch == ' ' || (ch >= '&' && ch <= 'z'); }

// Each change is made on a string copy and put straight back into the record, so whichever key
// ends the field, Esc included, what was typed stays.
template <std::size_t N>
NoteFieldResult EditField(Console& con, Notebook& notebook, int x, int row, int width,
                          FixedText<N>& text, LengthRule rule) {
  int position = 1;
  const auto place = [&] { con.GotoXY(x + position - 1, row); };
  const auto writeText = [&] {
    con.GotoXY(x, row);
    con.Write(text.view());
  };
  const auto writeBlanks = [&] {
    con.GotoXY(x, row);
    con.Write(std::string(static_cast<std::size_t>(width), ' '));
  };

  if (text.empty()) {
    writeBlanks();
  } else {
    writeText();
  }
  con.GotoXY(x, row);
  for (;;) {
    const std::uint8_t ch = UpCase(con.ReadKey());
    if (ch == 0) {
      // A zero announces an extended key, whose code is the next byte. That byte is not
      // upper-cased, which could turn one key's code into another's.
      switch (con.ReadKey()) {
        case key::kUp:
          // On record 1 nothing moves, yet the field still ends; the caller then edits it again
          // from its first character.
          if (notebook.noteCurrent > 1) NotebookUp(con, notebook);
          return NoteFieldResult::Moved;
        case key::kDown:
          if (notebook.noteCurrent < notebook.lastReachable()) NotebookDown(con, notebook);
          return NoteFieldResult::Moved;
        case key::kLeft:
          if (position > 1) --position;
          place();
          break;
        case key::kRight:
          if (position < width) ++position;
          place();
          break;
        case key::kDel: {
          std::string edited = text.str();
          const auto at = static_cast<std::size_t>(position - 1);
          if (at < edited.size()) edited.erase(at, 1);
          text = edited;
          writeText();
          // After an erase the text is one shorter, and this blank covers its old last character
          // on the screen.
          con.Write(" ");
          place();
          break;
        }
        default:
          break;
      }
      continue;
    }
    switch (ch) {
      case key::kEnter:
        return NoteFieldResult::Enter;
      case key::kTab:
        return NoteFieldResult::Tab;
      case key::kCtrlEnter:
        return NoteFieldResult::Copy;
      case key::kEsc:
        return NoteFieldResult::Esc;
      case key::kBackspace: {
        // The last character goes, wherever the cursor stands.
        std::string edited = text.str();
        if (!edited.empty()) edited.pop_back();
        text = edited;
        // Blanks go first, since the shorter text alone would leave the removed character showing.
        writeBlanks();
        writeText();
        position = static_cast<int>(text.size()) + 1;
        place();
        continue;
      }
      default:
        break;
    }
    if (!Typeable(ch)) continue;
    if (rule == LengthRule::BelowMax && text.size() >= N) continue;
    std::string edited = text.str();
    const auto at = static_cast<std::size_t>(position - 1);
    // Typing replaces the character under the cursor: W at position 2 of K1AB gives KWAB. Past the
    // end there is nothing to erase, and std::min turns the insert into an append.
    if (at < edited.size()) edited.erase(at, 1);
    edited.insert(std::min(at, edited.size()), 1, static_cast<char>(ch));
    text = edited;  // cut to the field's maximum
    writeText();
    ++position;
    place();
  }
}

// Enter in the remarks: on to the next record, the open line becoming an entry. Record 300
// has no next one: it becomes an entry and the cursor stays on it.
void NextNote(Console& con, Notebook& notebook) {
  if (notebook.noteCurrent >= kNotebookSize) {
    notebook.noteEnd = kNotebookSize + 1;
    // Editing goes on in the notebook window, so its state is kept across the message.
    const WindowState kept = SaveWindowState(con);
    ShowMessageLine(con, 19, kFullMessage);
    RestoreWindowState(con, kept);
    return;
  }
  // On row 5 the line end scrolls the list, so noteRow stays 5 and the next record takes the freed
  // row; higher up, the cursor just goes down one.
  con.LineEnd();
  ++notebook.noteCurrent;
  notebook.noteEnd = std::max(notebook.noteEnd, notebook.noteCurrent);
  notebook.noteRow = std::min(notebook.noteRow + 1, kRows);
}

}  // namespace

void ShowNotebookHelp(Console& con) {
  OpenPopup(con, 45, 18, 78, 24, " NOTEBOOK HELP ", kPopupAttr, kPopupAttr);
  con.ClearWindow();
  for (std::size_t i = 0; i < kHelpLines.size(); ++i) {
    if (i > 0) con.LineEnd();
    con.Write(kHelpLines[i]);
  }
}

void DrawNotebookList(Console& con, Notebook& notebook) {
  notebook.noteRow = 1;
  // For noteCurrent 10 records 6 to 10 are drawn, the scroll drops 6, and 10 ends on row 4. For
  // noteCurrent 3 records 1 to 3 fill rows 1 to 3.
  const int first = notebook.noteCurrent > 4 ? notebook.noteCurrent - 4 : 1;
  int row = 1;
  for (int index = first; index <= notebook.noteCurrent; ++index) {
    DrawNoteRow(con, notebook, index, row);
    if (row <= 4) {
      ++row;
      ++notebook.noteRow;
    } else {
      // The fifth record was drawn on row 5; scrolling leaves it on row 4 and row 5 blank.
      con.GotoXY(1, kRows);
      con.LineEnd();
    }
  }
  // The loop leaves noteRow one below the row that shows noteCurrent.
  --notebook.noteRow;
}

void NotebookUp(Console& con, Notebook& notebook) {
  // The record changes first, because ScrollNotebook works out its rows from the new noteCurrent.
  --notebook.noteCurrent;
  if (notebook.noteRow > 1) {
    --notebook.noteRow;
  } else {
    ScrollNotebook(con, notebook, ScrollDirection::Up);
  }
}

void NotebookDown(Console& con, Notebook& notebook) {
  ++notebook.noteCurrent;
  if (notebook.noteRow < kRows) {
    ++notebook.noteRow;
  } else {
    ScrollNotebook(con, notebook, ScrollDirection::Down);
  }
}

void ScrollNotebook(Console& con, const Notebook& notebook, ScrollDirection direction) {
  // All five rows are drawn afresh, nothing is shifted. Down to record 9 shows 5 to 9, and so does
  // Up to record 5.
  const int first =
      direction == ScrollDirection::Up ? notebook.noteCurrent : notebook.noteCurrent - (kRows - 1);
  for (int row = 1; row <= kRows; ++row) DrawNoteRow(con, notebook, first + row - 1, row);
}

NoteFieldResult EditNoteField(Console& con, Notebook& notebook, int x, int row, int width,
                              FixedText<14>& call) {
  return EditField(con, notebook, x, row, width, call, LengthRule::BelowMax);
}

NoteFieldResult EditNoteField(Console& con, Notebook& notebook, int x, int row, int width,
                              FixedText<19>& remarks) {
  return EditField(con, notebook, x, row, width, remarks, LengthRule::TypeOver);
}

void CopyNoteToEntryLine(Session& s, const NoteRecord& note) {
  s.log.at(s.log.next).call = note.call;
  NoteCallChanged(s.log, s.log.next);
  // With current 10 on row 3 and next 12, the entry line is on row 5. A row outside the window
  // means the record changes without being drawn.
  const int row = s.view.currentRow + (s.log.next - s.log.current);
  if (row < 1 || row > kLogRows) return;
  SelectLogWindow(s.con);
  WriteFieldPadded(s.con, kEntryCallColumn, row, kEntryCallWidth, note.call);
}

void OpenNotebook(Session& s, Notebook& notebook) {
  Console& con = s.con;
  ShowNotebookHelp(con);
  notebook.noteCurrent = notebook.lastReachable();
  con.TextBackground(colour::kBlue);
  OpenPopup(con, 40, 2, 78, 8, kNotebookTitle, kPopupAttr, kPopupAttr);
  con.ClearWindow();
  DrawNotebookList(con, notebook);

  enum class Field : std::uint8_t { Call, Remarks };
  Field field = Field::Call;
  bool copy = false;
  for (bool open = true; open;) {
    // Taken anew on each pass, since the last key may have changed noteCurrent.
    NoteRecord& note = notebook.at(notebook.noteCurrent);
    const NoteFieldResult result =
        field == Field::Call
            ? EditNoteField(con, notebook, kCallColumn, notebook.noteRow, kCallWidth, note.call)
            : EditNoteField(con, notebook, kRemarksColumn, notebook.noteRow, kRemarksWidth,
                            note.remarks);
    switch (result) {
      case NoteFieldResult::Enter:
        // NextNote moves on before the field flips, so the next pass starts in the new record's
        // call.
        if (field == Field::Remarks) NextNote(con, notebook);
        field = field == Field::Call ? Field::Remarks : Field::Call;
        break;
      case NoteFieldResult::Tab:
        field = field == Field::Call ? Field::Remarks : Field::Call;
        break;
      case NoteFieldResult::Copy:
        copy = true;
        open = false;
        break;
      case NoteFieldResult::Esc:
        open = false;
        break;
      case NoteFieldResult::Moved:
        break;
    }
  }

  ClosePopup(con);
  ClosePopup(con);
  con.TextBackground(colour::kGreen);
  // The copy waits until both popups are closed, because it selects the log window and may draw
  // there.
  if (copy) CopyNoteToEntryLine(s, notebook.at(notebook.noteCurrent));
}

}  // namespace miru
