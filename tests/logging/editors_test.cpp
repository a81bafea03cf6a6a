/*
 * Drives the call, report and exchange editors of the log window with scripted keys and checks the
 * exit code, the record, the screen cells and the cursor. An editor changes the current contact in
 * place and returns a code when a key ends it; if the script runs out first, ScriptEnded is
 * thrown, which lets a test look at an editor in the middle of its work. Insert mode, the
 * duplicate mark and the current contact live in the session, so one editor call affects the next
 * within a test.
 */
#include "logging/editors.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "contestlog/contest_log.h"
#include "contestlog/log_view.h"
#include "display/console/console.h"
#include "display/console/popups.h"
#include "display/machine/fake_machine.h"
#include "display/terminal/headless_front_end.h"
#include "logging/log_window.h"
#include "logging/session.h"
#include "session_fixture.h"

namespace miru {
namespace {

using namespace std::chrono_literals;

// Columns count from 1 inside the log window. With the widths passed below the call covers 14 to
// 27, the report 32 to 34 and the exchange 39 to 42.
constexpr int kCallColumn = 14, kSentColumn = 32, kReceivedColumn = 36, kExchangeColumn = 39;

class EditorTest : public testing::SessionTest {
 protected:
  // Contacts 1 to 5 are logged and number 6, on row 6, is the entry line.
  EditorTest() {
    Fill(5);
    Show(6, 6);
  }
  // Needed after a test changes the record directly, as that does not touch the screen.
  void RedrawFromRow() { Show(s.log.current, s.view.currentRow); }

  QsoRecord& record() { return s.log.currentRecord(); }

  // The editor gets the record's own text, so typed characters are in the record before any Enter;
  // tests that let the script run out read them there.
  EditorExitCode Call() {
    return EditCallField(s, kCallColumn, s.view.currentRow, 14, record().call);
  }
  EditorExitCode Sent() {
    return EditReportField(s, kSentColumn, s.view.currentRow, 3, record().reportSent);
  }
  EditorExitCode Exchange() {
    return EditExchangeField(s, kExchangeColumn, s.view.currentRow, 4, record().exchangeReceived);
  }

  // Runs an editor until it wants a key the script lacks: it was still running.
  template <typename Editor>
  void ExpectStillRunning(Editor editor) {
    EXPECT_THROW(editor(), ScriptEnded);
  }

  // Window columns from..to of the current row.
  std::string Cells(int from, int to) const {
    // Both counts start at 1, hence the - 1: row 6 of the window is screen row kLogWindowY1 + 5.
    const int row = kLogWindowY1 + s.view.currentRow - 1;
    return ScreenText(con.screen(), row, kLogWindowX1 + from - 1, kLogWindowX1 + to - 1);
  }

  void ExpectCursorAt(int column) const {
    // WhereX and WhereY are relative to the current window, so the window has to be known as the
    // log window first.
    EXPECT_EQ(con.windowX1(), kLogWindowX1);
    EXPECT_EQ(con.windowY1(), kLogWindowY1);
    EXPECT_EQ(con.WhereX(), column);
    EXPECT_EQ(con.WhereY(), s.view.currentRow);
  }

  void Lefts(int count) {
    for (int i = 0; i < count; ++i) fe.Extended(key::kLeft);
  }
};

TEST_F(EditorTest, CallIsStoredInCapitalsWithSlashForMinus) {
  fe.Type("ct1-abc").Key(key::kEnter);
  EXPECT_EQ(Call(), ExitNext);
  EXPECT_EQ(record().call, "CT1/ABC");
  EXPECT_EQ(Cells(kCallColumn, kCallColumn + 7), "CT1/ABC ");
}

TEST_F(EditorTest, CallRefusesCharactersOutsideItsSet) {
  fe.Type("EA.3,*#").Key(key::kEnter);
  EXPECT_EQ(Call(), ExitNext);
  EXPECT_EQ(record().call, "EA3");
}

TEST_F(EditorTest, FullCallTakesNoMoreCharacterInEitherModeUntilOneIsDeleted) {
  fe.Type("ABCDEFGHIJKLMN");
  Lefts(14);
  // X is refused in overwrite mode and Y in insert mode, even at the first cell. Backspace then
  // removes N and leaves the cursor after M, so Z becomes the fourteenth character.
  fe.Type("X").Extended(key::kAltI).Type("Y").Key(key::kBackspace).Type("Z").Key(key::kEnter);
  EXPECT_EQ(Call(), ExitNext);
  EXPECT_EQ(record().call, "ABCDEFGHIJKLMZ");
}

TEST_F(EditorTest, BackspaceRemovesTheLastCharacterWhereverTheCursorIs) {
  fe.Type("CT1ABC");
  Lefts(6);
  fe.Key(key::kBackspace);
  ExpectStillRunning([&] { return Call(); });
  EXPECT_EQ(record().call, "CT1AB");
  EXPECT_EQ(Cells(kCallColumn, kCallColumn + 6), "CT1AB  ");
  // The cursor stood on the first C and moves to the end of the shortened text.
  ExpectCursorAt(kCallColumn + 5);
}

TEST_F(EditorTest, DelRemovesTheCharacterUnderTheCursor) {
  fe.Type("CT1ABC");
  Lefts(6);
  fe.Extended(key::kDel);
  ExpectStillRunning([&] { return Call(); });
  EXPECT_EQ(record().call, "T1ABC");
  EXPECT_EQ(Cells(kCallColumn, kCallColumn + 6), "T1ABC  ");
  // Del closes the gap from the right and keeps the cursor on its cell.
  ExpectCursorAt(kCallColumn);
}

TEST_F(EditorTest, InsertModeInsertsAndShowsABlockCursorAcrossEditors) {
  fe.Type("CT1BC");
  Lefts(2);
  fe.Extended(key::kAltI).Type("A").Key(key::kEnter);
  EXPECT_EQ(Call(), ExitNext);
  EXPECT_EQ(record().call, "CT1ABC");
  EXPECT_TRUE(s.editor.insertMode);
  EXPECT_EQ(con.cursorStart(), 0);
  EXPECT_EQ(con.cursorEnd(), 31);

  // The mode outlives the editor: the report editor inserts too, before its second digit.
  fe.Type("7").Extended(key::kAltI).Key(key::kEnter);
  EXPECT_EQ(Sent(), ExitNext);
  // The report was 59 and its editor starts on the 9: inserting gives 579, where overwriting would
  // give 57.
  EXPECT_EQ(record().reportSent, "579");
  EXPECT_FALSE(s.editor.insertMode);
  EXPECT_EQ(con.cursorStart(), 30);
}

TEST_F(EditorTest, CallEditorStartsAfterTheTextAndClearsAnOldDuplicateMarking) {
  record().call = "CT1ABC";
  // After the call comes a gap and five block characters, which the editor must blank at its
  // start; xyz just behind them must survive.
  WriteTextAt(con, kCallColumn, s.view.currentRow, "CT1ABC \xDB\xDB\xDB\xDB\xDBxyz", 0x2C);
  s.editor.duplicate = true;
  ExpectStillRunning([&] { return Call(); });
  EXPECT_EQ(Cells(kCallColumn, kCallColumn + 14), "CT1ABC      xyz");
  ExpectCursorAt(kCallColumn + 6);
  EXPECT_FALSE(s.editor.duplicate);
}

TEST_F(EditorTest, ReportStartsOnTheStrengthDigit) {
  fe.Type("7").Key(key::kEnter);
  EXPECT_EQ(Sent(), ExitNext);
  EXPECT_EQ(record().reportSent, "57");
  EXPECT_EQ(Cells(kSentColumn, kSentColumn + 2), "57 ");
}

TEST_F(EditorTest, ReportRightStopsAtTheThirdCellWhereADigitIsAppended) {
  fe.Extended(key::kRight).Extended(key::kRight).Extended(key::kRight);
  ExpectStillRunning([&] { return Sent(); });
  ExpectCursorAt(kSentColumn + 2);

  // The first run typed nothing, so the report is still 59. The second starts on the 9 again,
  // Right stops at the empty third cell, and 5 makes 595.
  fe.Extended(key::kRight).Extended(key::kRight).Type("5").Key(key::kEnter);
  EXPECT_EQ(Sent(), ExitNext);
  EXPECT_EQ(record().reportSent, "595");
}

TEST_F(EditorTest, ReportTakesDigitsOnlyAndNoMoreThanItsWidth) {
  record().reportSent.Clear();
  // Letters are skipped, which leaves 5, 9, 9 and 9; the last one no longer fits in three cells.
  fe.Type("5a9x99").Key(key::kEnter);
  EXPECT_EQ(Sent(), ExitNext);
  EXPECT_EQ(record().reportSent, "599");
}

TEST_F(EditorTest, EndOnAnEmptyFieldStaysOnItsFirstCell) {
  record().reportSent.Clear();
  fe.Extended(key::kEnd);
  ExpectStillRunning([&] { return Sent(); });
  ExpectCursorAt(kSentColumn);

  fe.Extended(key::kEnd);
  ExpectStillRunning([&] { return Exchange(); });
  ExpectCursorAt(kExchangeColumn);
}

TEST_F(EditorTest, ExchangeTakesLettersAndDigitsInCapitals) {
  fe.Type("lx-1").Key(key::kEnter);
  EXPECT_EQ(Exchange(), ExitNext);
  EXPECT_EQ(record().exchangeReceived, "LX1");

  record().exchangeReceived = "0123";
  fe.Type("9");  // the cursor after a full exchange is beyond the field
  ExpectStillRunning([&] { return Exchange(); });
  EXPECT_EQ(record().exchangeReceived, "0123");
  ExpectCursorAt(kExchangeColumn + 4);
}

TEST_F(EditorTest, HomeEndsEveryEditorWithARedisplay) {
  fe.Extended(key::kHome);
  EXPECT_EQ(Call(), ExitRedisplay);
  fe.Extended(key::kHome);
  EXPECT_EQ(Sent(), ExitRedisplay);
  fe.Extended(key::kHome);
  EXPECT_EQ(Exchange(), ExitRedisplay);
}

// One key and the code it must produce in each editor; extended selects Extended(code) over
// Key(code) for the script.
struct ExitCase {
  const char* name;
  bool extended;
  std::uint8_t code;
  EditorExitCode call, report, exchange;
};

// On a logged contact in the middle of the log, so that every move is allowed.
TEST_F(EditorTest, KeysEndTheEditorsWithTheirCodes) {
  Fill(30);
  constexpr EditorExitCode kRuns = ExitNone;  // the editor keeps running
  // Moves end all three editors, but only the call editor reports PgUp and PgDn as ExitPaged; the
  // others ask for a redisplay. Apart from Alt-X, the Alt keys listed here act in the call editor
  // alone, and plus ends only the exchange editor.
  const ExitCase cases[] = {
      {"Enter", false, key::kEnter, ExitNext, ExitNext, ExitNext},
      {"Tab", false, key::kTab, ExitBack, ExitBack, ExitBack},
      {"Space", false, key::kSpace, ExitSwap, ExitSwap, ExitSwap},
      {"Plus", false, '+', kRuns, kRuns, ExitNext},
      {"Up", true, key::kUp, ExitRedisplay, ExitRedisplay, ExitRedisplay},
      {"Down", true, key::kDown, ExitRedisplay, ExitRedisplay, ExitRedisplay},
      {"PgUp", true, key::kPgUp, ExitPaged, ExitRedisplay, ExitRedisplay},
      {"PgDn", true, key::kPgDn, ExitPaged, ExitRedisplay, ExitRedisplay},
      {"CtrlHome", true, key::kCtrlHome, ExitRedisplay, ExitRedisplay, ExitRedisplay},
      {"CtrlEnd", true, key::kCtrlEnd, ExitRedisplay, ExitRedisplay, ExitRedisplay},
      {"AltB", true, key::kAltB, ExitRedisplay, kRuns, kRuns},
      {"AltE", true, key::kAltE, ExitRedisplay, kRuns, kRuns},
      {"Alt1", true, key::kAlt1, ExitRedisplay, kRuns, kRuns},
      {"AltS", true, key::kAltS, ExitRedisplay, kRuns, kRuns},
      {"AltN", true, key::kAltN, ExitRedisplay, kRuns, kRuns},
      {"AltP", true, key::kAltP, ExitPartialCheck, kRuns, kRuns},
      {"AltF1", true, key::kAltF1, ExitPaged, kRuns, kRuns},
      {"AltF2", true, key::kAltF2, ExitPaged, kRuns, kRuns},
      {"CtrlPgUp", true, key::kCtrlPgUp, ExitPaged, kRuns, kRuns},
      {"CtrlPgDn", true, key::kCtrlPgDn, ExitPaged, kRuns, kRuns},
      {"CtrlF1", true, key::kCtrlF1, ExitPaged, kRuns, kRuns},
      {"CtrlF4", true, key::kCtrlF4, ExitPaged, kRuns, kRuns},
      {"AltH", true, key::kAltH, ExitRedisplay, kRuns, kRuns},
      {"AltX", true, key::kAltX, ExitQuit, ExitQuit, ExitQuit},
      {"CtrlP", false, key::kCtrlP, kRuns, kRuns, kRuns},
      {"F1", true, 59, kRuns, kRuns, kRuns},
      {"Letter", false, 'Q', kRuns, kRuns, kRuns},
  };
  for (const ExitCase& c : cases) {
    SCOPED_TRACE(c.name);
    const EditorExitCode expected[] = {c.call, c.report, c.exchange};
    for (int editor = 0; editor < 3; ++editor) {
      SCOPED_TRACE(editor);
      // The keys move the current contact or change its text, so position and call are set anew
      // for each run, in this order because record() follows the current contact.
      Show(15, 6);
      record().call = "EA15XX";
      if (c.extended) {
        fe.Extended(c.code);
        // FIND and JUMP TO ask for a line first.
        if (editor == 0 && (c.code == key::kAlt1 || c.code == key::kAltS)) fe.Key(key::kEnter);
      } else {
        fe.Key(c.code);
      }
      auto run = [&] { return editor == 0 ? Call() : editor == 1 ? Sent() : Exchange(); };
      if (expected[editor] == kRuns) {
        ExpectStillRunning(run);
      } else {
        EXPECT_EQ(run(), expected[editor]);
      }
      // Drops a key the editor did not read, so it cannot end the next editor.
      FlushKeyboard(con);
    }
  }
}

TEST_F(EditorTest, MovesInTheEditorsChangeTheCurrentContact) {
  Fill(30);
  Show(31, 11);
  fe.Extended(key::kUp);
  EXPECT_EQ(Call(), ExitRedisplay);
  EXPECT_EQ(s.log.current, 30);
  EXPECT_EQ(s.view.currentRow, 10);

  // A page up goes back 11 contacts, 30 - 11 = 19, and puts the contact on row 1.
  fe.Extended(key::kPgUp);
  EXPECT_EQ(Exchange(), ExitRedisplay);
  EXPECT_EQ(s.log.current, 19);
  EXPECT_EQ(s.view.currentRow, 1);

  fe.Extended(key::kAltE);
  EXPECT_EQ(Call(), ExitRedisplay);
  EXPECT_EQ(s.log.current, 31);
  EXPECT_EQ(s.view.currentRow, 11);
}

struct IdleCase {
  const char* name;
  int current;
  int row;
  std::uint8_t scan;
};

TEST_F(EditorTest, MovesWithoutRoomDoNothingAndLeaveTheEditorRunning) {
  // The keys split by place: wiping needs the entry line, correcting a time needs a logged
  // contact, and a move needs somewhere to go.
  const IdleCase cases[] = {
      {"Up on contact 1", 1, 1, key::kUp},
      {"PgUp on contact 1", 1, 1, key::kPgUp},
      {"Ctrl-Home on contact 1", 1, 1, key::kCtrlHome},
      {"Down on the entry line", 6, 6, key::kDown},
      {"PgDn on the entry line", 6, 6, key::kPgDn},
      {"Ctrl-End on the entry line", 6, 6, key::kCtrlEnd},
      {"Alt-F on the entry line", 6, 6, key::kAltF},
      {"Alt-F8 on a logged contact", 3, 3, key::kAltF8},
      {"Alt-W on a logged contact", 3, 3, key::kAltW},
      {"F11 on a logged contact", 3, 3, key::kF11},
      {"Alt-B with 5 contacts", 3, 3, key::kAltB},
  };
  for (const IdleCase& c : cases) {
    SCOPED_TRACE(c.name);
    Show(c.current, c.row);
    const QsoRecord before = record();
    const Screen screenBefore = con.screen();
    fe.Extended(c.scan);
    if (c.scan == key::kAltB) {
      EXPECT_EQ(Call(), ExitRedisplay);  // it ends the editor, but the jump does nothing
    } else {
      ExpectStillRunning([&] { return Call(); });
    }
    EXPECT_EQ(s.log.current, c.current);
    EXPECT_EQ(s.view.currentRow, c.row);
    EXPECT_EQ(EncodeQso(record()), EncodeQso(before));
    EXPECT_EQ(con.screen(), screenBefore);
  }
}

TEST_F(EditorTest, WipeOnTheEntryLineEmptiesItForAFreshStart) {
  QsoRecord& entry = record();
  entry.call = "CT1ABC";
  entry.time = "1234";
  entry.date = "140626";
  entry.reportSent = "57";
  entry.reportReceived = "55";
  entry.exchangeReceived = "LX";
  entry.points = 3;
  entry.countryPrefix = "CT";
  entry.district = "LX";
  RedrawFromRow();
  const QsoRecord before = entry;

  const std::uint8_t wipes[] = {key::kAltF8, key::kAltW, key::kF11};
  fe.Extended(key::kAltF8);
  EXPECT_EQ(Call(), ExitWiped);
  EXPECT_TRUE(entry.call.empty());
  EXPECT_TRUE(entry.time.empty());
  EXPECT_TRUE(entry.date.empty());
  EXPECT_TRUE(entry.exchangeReceived.empty());
  // Reports return to 59 instead of being emptied, and number, band, prefix and district survive
  // the wipe.
  EXPECT_EQ(entry.reportSent, "59");
  EXPECT_EQ(entry.reportReceived, "59");
  EXPECT_EQ(entry.points, 0);
  EXPECT_EQ(entry.number, before.number);
  EXPECT_EQ(entry.band, before.band);
  EXPECT_EQ(entry.countryPrefix, before.countryPrefix);
  EXPECT_EQ(entry.district, before.district);
  // Columns 39 to 44: the four exchange cells and the one after them are blank, and the points
  // show as 0 in the last.
  EXPECT_EQ(Cells(kExchangeColumn, 44), "     0");
  EXPECT_FALSE(dir.Exists("TEST.LOG"));

  // The report and exchange editors wipe too, with any of the three keys.
  for (std::uint8_t wipe : wipes) {
    entry.call = "CT1ABC";
    fe.Extended(wipe);
    EXPECT_EQ(Sent(), ExitWiped);
    EXPECT_TRUE(entry.call.empty());
    entry.call = "CT1ABC";
    fe.Extended(wipe);
    EXPECT_EQ(Exchange(), ExitWiped);
    EXPECT_TRUE(entry.call.empty());
  }
}

TEST_F(EditorTest, InsertChecksForADupeAndKeepsTheEditorWhereItWas) {
  fe.Type("EA3XX");
  Lefts(2);
  // Insert is the key for the duplicate check and not for insert mode, which is Alt-I. The cursor
  // stands on the first X and has to be back there afterwards, with the log window's colours.
  fe.Extended(key::kInsert);
  ExpectStillRunning([&] { return Call(); });
  EXPECT_TRUE(s.editor.duplicate);
  ExpectCursorAt(kCallColumn + 3);
  EXPECT_EQ(con.textAttr(), MakeAttr(colour::kWhite, colour::kGreen));
  // The earlier contact is listed in the information window below the log.
  EXPECT_NE(DumpText(con.screen()).find("EA3XX 59 59001"), std::string::npos);

  // Typing goes on at the cursor.
  record().call.Clear();
  fe.Type("EA3XX");
  Lefts(2);
  // Overwrite mode is still on, so Y replaces the first X: EA3XX becomes EA3YX.
  fe.Extended(key::kInsert).Type("Y").Key(key::kEnter);
  EXPECT_EQ(Call(), ExitNext);
  EXPECT_EQ(record().call, "EA3YX");
}

// An operation of a layer above that leaves the screen as such operations may: another
// window, the cursor elsewhere, other colours and cursor shape.
void Disturb(Console& con) {
  con.SetWindow(1, 1, 80, 25);
  con.GotoXY(70, 20);
  con.TextBackground(colour::kBlack);
  con.TextColor(colour::kYellow);
  // A start line of 32 instead of 30 shows whether the editor gives the cursor its own shape
  // again.
  con.SetCursorShape(32, 32);
}

TEST_F(EditorTest, OperationsThatKeepTheEditorRunningPutTheCursorBack) {
  std::vector<std::string> ran;
  // Starts as true, so the check for false also proves that the hook ran and saw counting switched
  // off.
  bool countedDuringSaver = true;
  s.station.callsign = "CT1XYZ";
  s.hooks.backupToDriveA = [&] {
    ran.push_back("backup");
    Disturb(con);
  };
  s.hooks.saveNotebook = [&] {
    ran.push_back("save notebook");
    Disturb(con);
  };
  s.hooks.runScreenSaver = [&](std::string_view status) {
    ran.push_back(std::string(status));
    countedDuringSaver = s.clock.countWorkedTime;
    Disturb(con);
  };
  fe.Type("CT1AB").Extended(key::kLeft);
  // Ctrl-Enter, Ctrl-N and Alt-M run the backup, the notebook save and the screen saver in that
  // order, each disturbing the console before the next key is read.
  fe.Key(key::kCtrlEnter).Key(key::kCtrlN).Extended(key::kAltM);
  ExpectStillRunning([&] { return Call(); });

  EXPECT_EQ(ran, (std::vector<std::string>{"backup", "save notebook",
                                           "MIRU(CT) ver 1.0\xE1  op.CT1XYZ"}));
  EXPECT_FALSE(countedDuringSaver);
  EXPECT_TRUE(s.clock.countWorkedTime);
  ExpectCursorAt(kCallColumn + 4);
  EXPECT_EQ(con.textAttr(), MakeAttr(colour::kWhite, colour::kGreen));
  EXPECT_EQ(con.cursorStart(), 30);
}

TEST_F(EditorTest, HelpAndNotebookEndTheCallEditorWithTheLogWindowCurrent) {
  int help = 0, notebook = 0;
  s.hooks.showHelp = [&] {
    ++help;
    Disturb(con);
  };
  s.hooks.openNotebook = [&] {
    ++notebook;
    Disturb(con);
  };
  fe.Extended(key::kAltH);
  // Unlike the operations above, these end the editor, and the log window must already be selected
  // when it returns.
  EXPECT_EQ(Call(), ExitRedisplay);
  EXPECT_EQ(help, 1);
  EXPECT_EQ(con.windowX1(), kLogWindowX1);
  EXPECT_EQ(con.windowY2(), kLogWindowY2);
  EXPECT_EQ(con.textAttr(), MakeAttr(colour::kWhite, colour::kGreen));

  fe.Extended(key::kAltN);
  EXPECT_EQ(Call(), ExitRedisplay);
  EXPECT_EQ(notebook, 1);
  EXPECT_EQ(con.windowY1(), kLogWindowY1);
  EXPECT_EQ(con.textAttr(), MakeAttr(colour::kWhite, colour::kGreen));
}

TEST_F(EditorTest, TimeKeysOpenTheirDialogs) {
  fe.Extended(key::kAltT);
  ExpectStillRunning([&] { return Call(); });
  EXPECT_NE(DumpText(con.screen()).find("GMT OK?"), std::string::npos);
  while (!con.popups().empty()) ClosePopup(con);
  // The script ran out inside the dialog, so its popup stayed open; with that closed by hand, the
  // log window has to be selected again before the next editor starts.
  SelectLogWindow(con);

  fe.Extended(key::kAltT).Key(key::kEsc);
  EXPECT_EQ(Call(), ExitRedisplay);
  EXPECT_TRUE(con.popups().empty());
  EXPECT_EQ(con.windowY1(), kLogWindowY1);

  // On a logged contact Alt-F corrects its time.
  Show(3, 3);
  // Enter stores the time at once, so the Esc that leaves the date does not take 1305 back.
  fe.Extended(key::kAltF).Type("1305").Key(key::kEnter).Key(key::kEsc);
  EXPECT_EQ(Call(), ExitRedisplay);
  EXPECT_EQ(record().time, "1305");
  EXPECT_TRUE(con.popups().empty());
  EXPECT_EQ(con.textAttr(), MakeAttr(colour::kWhite, colour::kGreen));
}

TEST(LivePartialListDueTest, OnlyForAChangedCallOfTwoCharactersInALogWithContacts) {
  struct Case {
    bool callTyped;
    int next;
    const char* call;
    bool due;
  };
  // next is 1 in a log without contacts. Each refused case fails a single condition: the length,
  // the contacts, the typing and again the length.
  const Case cases[] = {
      {true, 2, "EA", true},   {true, 2, "E", false}, {true, 1, "EA", false},
      {false, 2, "EA", false}, {true, 50, "", false},
  };
  for (const Case& c : cases) {
    EditorState editor;
    editor.callTyped = c.callTyped;
    ContestLog log;
    log.next = c.next;
    EXPECT_EQ(LivePartialListDue(editor, log, c.call), c.due)
        << c.callTyped << " " << c.next << " " << c.call;
  }
}

TEST_F(EditorTest, CallTypedLastsOneKey) {
  // The flag set by a typed letter must be gone once Left has been handled.
  fe.Type("EA").Extended(key::kLeft);
  ExpectStillRunning([&] { return Call(); });
  EXPECT_FALSE(s.editor.callTyped);
}

}  // namespace
}  // namespace miru
