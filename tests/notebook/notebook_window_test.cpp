// The notebook on the screen: its two popups, browsing, editing in place, adding entries on the
// open line, the copy to the entry line and the 300-record limit.

#include "notebook/notebook_window.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <random>
#include <string>

#include "display/terminal/headless_front_end.h"
#include "logging/session_fixture.h"
#include "notebook/note_file.h"
#include "notebook/note_fixture.h"
#include "notebook/notebook.h"

namespace miru {
namespace {

using testing::NoteBytesOf;
using testing::NumberedNotes;

// Drives the notebook window with scripted keys and checks the screen, the cursor and the records.
// A test loads records, queues keys on fe, and calls Open, which plays the script until a key ends
// the notebook. Checks queued with Then run at their place between the keys, while the window is
// still up; checks after Open see the state left behind. Parameterised tests cover editing and the
// copy to the log, and a seeded random run checks the limits on the indexes.
constexpr std::uint8_t kFrame = 11;

// The notebook window's interior is screen columns 41-77, rows 3-7.
int NoteScreenRow(int row) { return row + 2; }
// The call takes 14 cells, columns 42 to 55, and the remarks 19 cells, columns 57 to 75.
constexpr int kCallScreenColumn = 42, kRemarksScreenColumn = 57;

// The keys, screen, folder and session come from SessionTest; this adds a notebook and helpers
// that read its window by row.
class NotebookTest : public testing::SessionTest {
 protected:
  NotebookTest() { s.baseName = "TEST"; }

  // Fills the notebook straight from memory, so no file is needed in the test folder.
  void Load(const std::string& bytes) {
    LoadNotebookBytes(notebook,
                      std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
  }
  // Runs the notebook on the keys scripted so far; they must end it.
  void Open() {
    OpenNotebook(s, notebook);
    // Keys left over mean that an earlier key closed the window, and the checks queued after it
    // never ran.
    EXPECT_EQ(fe.pending(), 0u) << "the notebook ended before its keys";
  }
  // Both end columns are included: 41 to 77 gives 37 characters.
  std::string Text(int row, int from, int to) { return ScreenText(con.screen(), row, from, to); }
  // Call and remarks shown on a row of the notebook window, blanks cut from the right.
  std::string NoteRow(int row) {
    std::string call = Text(NoteScreenRow(row), kCallScreenColumn, kCallScreenColumn + 13);
    std::string remarks = Text(NoteScreenRow(row), kRemarksScreenColumn, kRemarksScreenColumn + 18);
    // For a blank field find_last_not_of returns npos, and npos + 1 wraps to 0, so the whole text
    // is erased. An empty row thus reads as a lone bar.
    const auto trim = [](std::string t) { return t.erase(t.find_last_not_of(' ') + 1); };
    return trim(call) + "|" + trim(remarks);
  }
  // Goes through the real save, so only records before noteEnd come back.
  std::string SavedFile() {
    SaveNotebook(s, notebook);
    return dir.Read("TEST.NOT");
  }
  // Takes screen coordinates; callers turn a notebook row into a screen row with NoteScreenRow.
  void ExpectCursorAt(int column, int row) {
    EXPECT_EQ(fe.cursor().column, column);
    EXPECT_EQ(fe.cursor().row, row);
  }

  // Lives as long as the test, so a second Open in one test sees what the first left behind.
  Notebook notebook;
};

TEST_F(NotebookTest, AnEmptyNotebookOpensOnOneEmptyRecordAboveTheKeyList) {
  // A copy taken before opening, to compare with the screen after both popups are gone.
  const Screen before = con.screen();
  const WindowState stateBefore = SaveWindowState(con);
  fe.Then([&] {
      EXPECT_EQ(Text(2, 40, 78), "╔═══════CALL═══════════REMARKS════════╗");
      EXPECT_EQ(Text(8, 40, 78), "╚═════════════════════════════════════╝");
      EXPECT_EQ(con.screen().at(40, 2).attr, kFrame);
      // The key list stands below, inactive, in the colours of the log window.
      EXPECT_EQ(Text(18, 45, 78), "┌──────── NOTEBOOK HELP ─────────┐");
      EXPECT_EQ(Text(19, 46, 77), " ↑       -  ONE UP              ");
      EXPECT_EQ(Text(20, 46, 77), " ↓       -  ONE DOWN            ");
      EXPECT_EQ(Text(21, 46, 77), " TAB     -  JUMP TO NEXT FIELD  ");
      EXPECT_EQ(Text(22, 46, 77), " CTR-ENT -  COPY RECORD TO LOG  ");
      EXPECT_EQ(Text(23, 46, 77), " ESC     -  EXIT                ");
      EXPECT_EQ(con.screen().at(77, 23).attr, MakeAttr(colour::kWhite, colour::kGreen));
      // The notebook's interior on blue, the cursor in the call field of row 1.
      for (int row = 1; row <= 5; ++row) EXPECT_EQ(NoteRow(row), "|") << row;
      EXPECT_EQ(con.screen().at(41, 3).attr, MakeAttr(colour::kWhite, colour::kBlue));
      EXPECT_EQ(con.screen().at(77, 7).attr, MakeAttr(colour::kWhite, colour::kBlue));
      ExpectCursorAt(kCallScreenColumn, 3);
      EXPECT_EQ(notebook.noteCurrent, 1);
      EXPECT_EQ(notebook.noteRow, 1);
    }).Key(key::kEsc);
  Open();
  EXPECT_EQ(con.screen(), before) << "both popups closed, the screen as it was";
  EXPECT_EQ(SaveWindowState(con), stateBefore);
  EXPECT_TRUE(con.popups().empty());
  // Opening and leaving must not turn the empty open line into an entry.
  EXPECT_EQ(notebook.noteEnd, 1);
}

// The open line is record 8 on row 4, so row 1 shows 8 - 3 = 5 and row 5 lies past the end and
// stays blank.
TEST_F(NotebookTest, SevenEntriesOpenOnTheLastThreeWithTheOpenLineOnRow4) {
  Load(NumberedNotes(7));
  fe.Then([&] {
      EXPECT_EQ(NoteRow(1), "N5|R5");
      EXPECT_EQ(NoteRow(2), "N6|R6");
      EXPECT_EQ(NoteRow(3), "N7|R7");
      EXPECT_EQ(NoteRow(4), "|");
      EXPECT_EQ(Text(7, 41, 77), std::string(37, ' '));
      ExpectCursorAt(kCallScreenColumn, NoteScreenRow(4));
      EXPECT_EQ(notebook.noteCurrent, 8);
      EXPECT_EQ(notebook.noteRow, 4);
    }).Key(key::kEsc);
  Open();
}

TEST_F(NotebookTest, UpAndDownScrollThroughTheEntriesAndStopAtTheEnds) {
  Load(NumberedNotes(7));
  // From record 8 on row 4, three moves reach row 1 at record 5 and four more scroll to record 1.
  // The eighth has nowhere to go.
  for (int i = 0; i < 8; ++i) fe.Extended(key::kUp);  // the last one on record 1
  fe.Then([&] {
    EXPECT_EQ(notebook.noteCurrent, 1);
    EXPECT_EQ(notebook.noteRow, 1);
    for (int row = 1; row <= 5; ++row) {
      EXPECT_EQ(NoteRow(row), "N" + std::to_string(row) + "|R" + std::to_string(row));
    }
    ExpectCursorAt(kCallScreenColumn, NoteScreenRow(1));
  });
  // Four moves go down to row 5 at record 5, then three scroll until record 8 is there and record
  // 4 is on top. The eighth is ignored.
  for (int i = 0; i < 8; ++i) fe.Extended(key::kDown);  // the last one on the open line
  fe.Then([&] {
    EXPECT_EQ(notebook.noteCurrent, 8);
    EXPECT_EQ(notebook.noteRow, 5);
    EXPECT_EQ(NoteRow(1), "N4|R4");
    EXPECT_EQ(NoteRow(4), "N7|R7");
    EXPECT_EQ(NoteRow(5), "|");
    ExpectCursorAt(kCallScreenColumn, NoteScreenRow(5));
  });
  fe.Key(key::kEsc);
  Open();
  EXPECT_EQ(notebook.noteEnd, 8) << "browsing adds nothing";
}

TEST_F(NotebookTest, UpOnRecord1AndDownOnTheOpenLineKeepTheCursorInItsField) {
  // In the remarks of the only, open, record: Down and Up move nowhere, and typing goes on in
  // the remarks.
  fe.Type("ea1x").Key(key::kTab).Extended(key::kDown).Extended(key::kUp).Type("qrx").Key(key::kEsc);
  Open();
  EXPECT_EQ(notebook.at(1).call, "EA1X");
  EXPECT_EQ(notebook.at(1).remarks, "QRX");
}

// The first Enter moves from the call to the remarks; the second, in the remarks, makes record 3
// an entry and raises noteEnd from 3 to 4.
TEST_F(NotebookTest, AnEntryAddedWithEnterIsSavedAndTheCursorGoesToTheNextRow) {
  Load(NumberedNotes(2));
  fe.Type("ct1abc").Key(key::kEnter).Type("sked 14.250").Key(key::kEnter);
  fe.Then([&] {
    EXPECT_EQ(NoteRow(3), "CT1ABC|SKED 14.250");
    ExpectCursorAt(kCallScreenColumn, NoteScreenRow(4));
    EXPECT_EQ(notebook.noteCurrent, 4);
    EXPECT_EQ(notebook.noteEnd, 4);
  });
  fe.Key(key::kEsc);
  Open();
  EXPECT_EQ(SavedFile(), NumberedNotes(2) + NoteBytesOf("CT1ABC", "SKED 14.250"));
}

TEST_F(NotebookTest, EnterOnTheLastRowScrollsTheWindow) {
  Load(NumberedNotes(7));
  // Up and Down back to the open line on row 4; the second Down goes nowhere.
  fe.Extended(key::kUp).Extended(key::kDown).Extended(key::kDown);
  fe.Type("ea8a").Key(key::kEnter).Type("new").Key(key::kEnter);  // row 4, on to row 5
  // Record 8 is stored from row 4 and the cursor moves to row 5. Storing record 9 from there
  // scrolls instead, so records 8 and 9 end on rows 3 and 4 with record 10 open below them.
  fe.Type("ea9b").Key(key::kEnter).Type("two").Key(key::kEnter);  // row 5: the window scrolls
  fe.Then([&] {
    EXPECT_EQ(NoteRow(3), "EA8A|NEW");
    EXPECT_EQ(NoteRow(4), "EA9B|TWO");
    EXPECT_EQ(NoteRow(5), "|");
    ExpectCursorAt(kCallScreenColumn, NoteScreenRow(5));
    EXPECT_EQ(notebook.noteRow, 5);
    EXPECT_EQ(notebook.noteEnd, 10);
  });
  fe.Key(key::kEsc);
  Open();
}

// Esc leaves noteEnd at 2, so record 2 keeps its text without being an entry: the save writes
// record 1 alone, yet the next opening shows the text again.
TEST_F(NotebookTest, TextLeftOnTheOpenLineWithEscStaysInMemoryButIsNotSaved) {
  Load(NumberedNotes(1));
  fe.Type("ea1xx").Key(key::kTab).Type("later").Key(key::kEsc);
  Open();
  EXPECT_EQ(notebook.at(2).call, "EA1XX");
  EXPECT_EQ(notebook.noteEnd, 2);
  EXPECT_EQ(SavedFile(), NumberedNotes(1));

  fe.Then([&] { EXPECT_EQ(NoteRow(2), "EA1XX|LATER"); }).Key(key::kEsc);
  Open();
}

// One editing case; call and remarks are what both the record and row 1 must hold afterwards.
struct Editing {
  const char* name;
  std::function<void(HeadlessFrontEnd&)> keys;  // typed on the open line of an empty notebook
  const char* call;
  const char* remarks;
};

void PrintTo(const Editing& c, std::ostream* os) { *os << c.name; }

// NotebookTest is a plain fixture, so the parameter comes in through WithParamInterface.
class NoteEditing : public NotebookTest, public ::testing::WithParamInterface<Editing> {};

// The row is read before Esc and the record after it, so a change that reaches only one of the two
// is caught.
TEST_P(NoteEditing, ChangesTheRecordAndTheScreen) {
  const Editing& c = GetParam();
  c.keys(fe);
  fe.Then([&] { EXPECT_EQ(NoteRow(1), std::string(c.call) + "|" + c.remarks); }).Key(key::kEsc);
  Open();
  EXPECT_EQ(notebook.at(1).call, c.call);
  EXPECT_EQ(notebook.at(1).remarks, c.remarks);
}

// Queues the arrow keys; the cursor moves once Open plays them.
void Lefts(HeadlessFrontEnd& fe, int n) {
  for (int i = 0; i < n; ++i) fe.Extended(key::kLeft);
}

INSTANTIATE_TEST_SUITE_P(
    Notebook, NoteEditing,
    ::testing::Values(
        Editing{"LowerCaseInCapitals",
                [](HeadlessFrontEnd& fe) { fe.Type("ea1/p").Key(key::kTab).Type("sked"); }, "EA1/P",
                "SKED"},
        Editing{"RefusedCharacters",
                [](HeadlessFrontEnd& fe) {
                  // Of the first text only c, t and 1 get through, and code 200 is refused as
                  // well. The remarks refuse the exclamation mark and the hash sign.
                  fe.Type("!c#t$1%\"{~").Key(200).Key(key::kTab).Type("a!b#");
                },
                "CT1", "AB"},
        Editing{"AcceptedPunctuation",
                [](HeadlessFrontEnd& fe) { fe.Type("&/?09").Key(key::kTab).Type("a b&z"); },
                "&/?09", "A B&Z"},
        // A full call takes nothing, even over its own characters; Backspace makes room.
        Editing{"FullCall",
                [](HeadlessFrontEnd& fe) {
                  // Five Lefts from the end put the cursor on J, where z is refused because the
                  // field is full. Backspace drops the N and the cursor goes to the end, so y
                  // becomes the 14th character and x is refused again.
                  fe.Type("abcdefghijklmn");
                  Lefts(fe, 5);
                  fe.Type("z").Key(key::kBackspace).Type("yx");
                },
                "ABCDEFGHIJKLMY", ""},
        // A full remark is typed over; what is typed past its end is lost.
        Editing{"FullRemarks",
                [](HeadlessFrontEnd& fe) {
                  // The text has 19 characters, the full field. One Left puts the cursor on the I,
                  // x replaces it, and y and z find no room.
                  fe.Key(key::kTab).Type("0123456789abcdefghi");
                  Lefts(fe, 1);
                  fe.Type("xyz");
                },
                "", "0123456789ABCDEFGHX"},
        Editing{"OverwriteInTheMiddle",
                [](HeadlessFrontEnd& fe) {
                  // Three Lefts put the cursor on A, and z replaces it without moving the B and C.
                  fe.Type("ct1abc");
                  Lefts(fe, 3);
                  fe.Type("z");
                },
                "CT1ZBC", ""},
        Editing{"BackspaceTakesTheLastCharacter",
                [](HeadlessFrontEnd& fe) {
                  // The cursor stands on T, yet Backspace removes the final C, and the x that
                  // follows is added at the end.
                  fe.Type("ct1abc");
                  Lefts(fe, 5);
                  fe.Key(key::kBackspace).Type("x");
                },
                "CT1ABX", ""},
        Editing{"DelTakesTheCharacterUnderTheCursor",
                [](HeadlessFrontEnd& fe) {
                  // Del takes the A and closes the gap, giving CT1BC with the cursor on B, which x
                  // then overwrites.
                  fe.Type("ct1abc");
                  Lefts(fe, 3);
                  fe.Extended(key::kDel).Type("x");
                },
                "CT1XC", ""},
        Editing{"RightPastTheTextAppends",
                [](HeadlessFrontEnd& fe) {
                  // Right stops just after the text; otherwise blanks would stand between AB and
                  // Z.
                  fe.Key(key::kTab).Type("ab");
                  for (int i = 0; i < 30; ++i) fe.Extended(key::kRight);
                  fe.Type("z");
                },
                "", "ABZ"},
        Editing{"OtherKeysAreIgnored",
                [](HeadlessFrontEnd& fe) {
                  // Had Home moved the cursor, the 1 would have replaced the E instead of
                  // following the A.
                  fe.Type("ea").Extended(key::kHome).Extended(key::kAltN).Key(key::kCtrlN);
                  fe.Extended(key::kPgUp).Type("1");
                },
                "EA1", ""}),
    [](const auto& info) { return std::string(info.param.name); });

// Where the log window stands when the copy is made. The entry line is record logged + 1, which
// may be the contact shown, another visible row or out of sight.
struct CopyCase {
  const char* name;
  int logged;   // contacts in the log
  int current;  // the contact the log window shows on `row`
  int row;
  bool emptyCall;  // copy from the open line, whose call is empty
};

void PrintTo(const CopyCase& c, std::ostream* os) { *os << c.name; }

class CopyToEntryLine : public NotebookTest, public ::testing::WithParamInterface<CopyCase> {};

// The copy must go to the entry line and not to the contact the log window is on, and it must
// leave that position alone.
TEST_P(CopyToEntryLine, ReplacesTheEntryLinesCallWhicheverContactIsShown) {
  const CopyCase& c = GetParam();
  Fill(c.logged);
  const int entry = c.logged + 1;
  // Longer than CT1ABC, so leftover characters would show in the row if the field were not
  // cleared.
  s.log.at(entry).call = "OLD1CALL";
  Show(c.current, c.row);
  // A copy, not a reference, so that a change to the shown contact can be seen later.
  const QsoRecord shownBefore = s.log.at(c.current);
  // Counts rows from the contact shown: with 3 contacts, contact 2 on row 2 puts entry 4 on row 4.
  // With 30 contacts and contact 5 on row 1, entry 31 falls on row 27.
  const int entryRow = c.row + entry - c.current;
  std::string windowBefore;
  for (int row = kLogWindowY1; row <= kLogWindowY2; ++row) windowBefore += Text(row, 2, 60);

  Load(NoteBytesOf("CT1ABC", "SKED"));
  // The notebook opens on its open line, record 2, whose call is empty; Up goes to CT1ABC.
  if (!c.emptyCall) fe.Extended(key::kUp);
  fe.Key(key::kCtrlEnter);
  Open();

  const std::string expected = c.emptyCall ? "" : "CT1ABC";
  EXPECT_EQ(s.log.at(entry).call, expected);
  EXPECT_EQ(s.log.current, c.current);
  if (c.current != entry) {
    EXPECT_EQ(s.log.at(c.current).call, shownBefore.call);
  }
  EXPECT_TRUE(con.popups().empty());
  // Masks out all but the background colour, which must be the log window's green again.
  EXPECT_EQ(con.textAttr() & 0x70, colour::kGreen << 4);

  std::string windowAfter;
  for (int row = kLogWindowY1; row <= kLogWindowY2; ++row) windowAfter += Text(row, 2, 60);
  if (entryRow >= 1 && entryRow <= kLogRows) {
    // The call field of the entry line's row, padded to its width.
    EXPECT_EQ(Text(entryRow + 6, 15, 29), (expected + std::string(15, ' ')).substr(0, 15));
    // Each row contributed 59 characters, columns 2 to 60, so column 15 is at offset 13 within its
    // row. For row 4 that is 3 * 59 + 13 = 190. Writing the expected call into the old picture
    // lets the comparison below cover every other cell.
    windowBefore.replace(static_cast<std::size_t>(entryRow - 1) * 59 + 13, 15,
                         (expected + std::string(15, ' ')).substr(0, 15));
  }
  EXPECT_EQ(windowAfter, windowBefore) << "nothing else in the log window changes";
}

INSTANTIATE_TEST_SUITE_P(Notebook, CopyToEntryLine,
                         ::testing::Values(CopyCase{"OnTheEntryLine", 3, 4, 4, false},
                                           CopyCase{"EmptyCallOnTheEntryLine", 3, 4, 4, true},
                                           CopyCase{"OlderContactShownWithTheEntryLine", 3, 2, 2,
                                                    false},
                                           CopyCase{"EntryLineOutOfSight", 30, 5, 1, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// A full notebook: the cursor stops on record 300, which Enter makes an entry; nothing beyond
// it is used and nothing is lost.
TEST_F(NotebookTest, AFullNotebookOpensOnRecord300AndKeepsAllItsEntries) {
  // noteEnd becomes 301, but there is no record 301 to stand on, so the cursor is held at record
  // 300 on row 4.
  Load(NumberedNotes(300));
  ASSERT_EQ(notebook.noteEnd, 301);
  fe.Then([&] {
      EXPECT_EQ(notebook.noteCurrent, 300);
      EXPECT_EQ(NoteRow(1), "N297|R297");
      EXPECT_EQ(NoteRow(4), "N300|R300");
      ExpectCursorAt(kCallScreenColumn, NoteScreenRow(4));
    })
      .Extended(key::kDown)
      .Type("x")  // over the call's first character
      .Key(key::kEnter)
      .Key(key::kEnter)
      .Then([&] {
        EXPECT_EQ(notebook.noteCurrent, 300);
        EXPECT_EQ(notebook.noteRow, 4);
        EXPECT_EQ(Text(19, 14, 42), " NOTE-BOOK FULL: 300 ENTRIES ");
        ExpectCursorAt(kCallScreenColumn, NoteScreenRow(4));
      })
      .Key(key::kEsc);
  Open();
  EXPECT_EQ(notebook.noteEnd, 301);
  // Compared inside EXPECT_TRUE, so a failure does not print two texts of 10,500 bytes.
  EXPECT_TRUE(SavedFile() == NumberedNotes(299) + NoteBytesOf("X300", "R300"));
}

// The last free record is filled: noteEnd goes from 300 to 301, while noteCurrent stays at 300 and
// the window does not scroll.
TEST_F(NotebookTest, TheEntryTypedOnRecord300IsKept) {
  Load(NumberedNotes(299));
  fe.Type("ct1last").Key(key::kEnter).Type("end").Key(key::kEnter);
  fe.Then([&] { EXPECT_EQ(NoteRow(4), "CT1LAST|END"); }).Key(key::kEsc);
  Open();
  EXPECT_EQ(notebook.noteEnd, 301);
  EXPECT_EQ(notebook.noteCurrent, 300);
  EXPECT_TRUE(SavedFile() == NumberedNotes(299) + NoteBytesOf("CT1LAST", "END"));
}

// Random keys on notebooks from empty to full never take an index outside 1 to 300, never
// lose an entry, and always close both popups.
TEST_F(NotebookTest, RandomKeysKeepTheNotebookSound) {
  const std::string typed = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789/ &?!";
  for (int entries : {0, 3, 296, 299, 300}) {
    SCOPED_TRACE(::testing::Message() << entries << " entries");
    // Starts each size afresh, so neither text nor cursor position carries over from the one
    // before.
    notebook = Notebook{};
    Load(NumberedNotes(entries));
    // A fixed seed for each size makes a failing run repeatable.
    std::mt19937 rng(static_cast<unsigned>(entries) + 1);
    for (int round = 0; round < 20; ++round) {
      for (int i = 0; i < 200; ++i) {
        const unsigned pick = rng() % 100;
        // Of 100 picks, 50 type a character, 15 press Enter, 7 press Tab or Backspace, 23 send an
        // extended key and 5 send any byte at all.
        if (pick < 50) {
          fe.Key(static_cast<std::uint8_t>(typed[rng() % typed.size()]));
        } else if (pick < 65) {
          fe.Key(key::kEnter);
        } else if (pick < 72) {
          fe.Key(pick % 2 ? key::kTab : key::kBackspace);
        } else if (pick < 95) {
          constexpr std::uint8_t kScans[] = {key::kUp,  key::kDown, key::kLeft, key::kRight,
                                             key::kDel, key::kHome, 0,          255};
          fe.Extended(kScans[rng() % 8]);
        } else {
          fe.Key(static_cast<std::uint8_t>(rng() % 256));
        }
      }
      // A closing Esc at the end of the script makes sure that the last opening finishes.
      fe.Key(key::kEsc);
      // A random Esc or Ctrl+Enter ends the notebook early: open it again on the keys left.
      while (fe.pending() > 0) {
        const int endBefore = notebook.noteEnd;
        // Called directly, because Open would report the keys still waiting as a failure.
        OpenNotebook(s, notebook);
        ASSERT_GE(notebook.noteEnd, endBefore);
      }
      ASSERT_TRUE(con.popups().empty());
      // 301 is the highest value allowed: 300 entries with the open line past the last record.
      ASSERT_LE(notebook.noteEnd, kNotebookSize + 1);
      ASSERT_GE(notebook.noteCurrent, 1);
      ASSERT_LE(notebook.noteCurrent, kNotebookSize);
      ASSERT_GE(notebook.noteRow, 1);
      ASSERT_LE(notebook.noteRow, 5);
    }
    // Every entry takes one whole 35-byte record, with nothing after the last.
    EXPECT_EQ(SavedFile().size(), static_cast<std::size_t>(notebook.entries()) * 35);
  }
}

}  // namespace
}  // namespace miru
