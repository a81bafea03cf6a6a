#include "logging/editors.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string>

#include "contestlog/contest_log.h"
#include "contestlog/dupe_check.h"
#include "contestlog/log_view.h"
#include "contestlog/scp_database.h"
#include "display/console/console.h"
#include "display/console/popups.h"
#include "logging/band_change.h"
#include "logging/change_points.h"
#include "logging/clock.h"
#include "logging/cursor.h"
#include "logging/find_qso.h"
#include "logging/jump_to_qso.h"
#include "logging/log_window.h"
#include "logging/partial_calls.h"
#include "logging/session.h"
#include "logging/stored_contact.h"
#include "logging/voice_keys.h"

namespace miru {

namespace {

constexpr int kPointsColumn = 44;
constexpr int kExchangeColumn = 39;
constexpr std::string_view kDefaultReport = "59";

// When a key of the tables below may act; a key whose condition fails does nothing at all.
enum class When : std::uint8_t {
  Always,
  AboveFirst,  // current above contact 1
  Logged,      // a logged contact, not the entry line
  EntryLine,
};

using KeyAction = void (*)(Session&);

struct KeyBinding {
  std::uint8_t code;
  When when;
  KeyAction action;     // nullptr: the operation lives elsewhere, only the exit code is given
  EditorExitCode exit;  // ExitNone: the editor keeps running
};

bool Holds(When when, const ContestLog& log) {
  switch (when) {
    case When::Always:
      return true;
    case When::AboveFirst:
      return log.current > 1;
    case When::Logged:
      return log.current < log.next;
    case When::EntryLine:
      return log.current == log.next;
  }
  return false;
}

// What an operation run from the editor may change and must give back: window, cursor,
// colours and cursor shape.
struct KeptCursor {
  explicit KeptCursor(Console& console)
      : con(console),
        state(SaveWindowState(console)),
        shapeStart(console.cursorStart()),
        shapeEnd(console.cursorEnd()) {}
  void Restore() {
    RestoreWindowState(con, state);
    con.SetCursorShape(shapeStart, shapeEnd);
  }
  Console& con;
  WindowState state;
  std::uint8_t shapeStart, shapeEnd;
};

void DupeCheckAction(Session& s) {
  KeptCursor kept(s.con);
  const QsoRecord& qso = s.log.currentRecord();
  s.editor.duplicate = CheckDupe(s.con, s.log, s.book, s.view, qso.call, qso.band);
  kept.Restore();
}

void WipeAction(Session& s) { WipeEntryLine(s, s.log.current); }

void SystemTimeAction(Session& s) {
  ConfirmSystemTime(s.con, s.machine);
  SelectLogWindow(s.con);
}

void QsoDateTimeAction(Session& s) {
  // The time and date change on the contact as stored, and are stored at once.
  PutBackCurrentContact(s);
  EditQsoDateTime(s.con, s.log.currentRecord());
  SelectLogWindow(s.con);
  StoreChangedContacts(s.log, s.logFiles());
}

void HelpAction(Session& s) {
  if (!s.hooks.showHelp) return;
  s.hooks.showHelp();
  SelectLogWindow(s.con);
}

void NotebookAction(Session& s) {
  if (!s.hooks.openNotebook) return;
  s.hooks.openNotebook();
  SelectLogWindow(s.con);
}

void SaveNotebookAction(Session& s) {
  if (!s.hooks.saveNotebook) return;
  KeptCursor kept(s.con);
  s.hooks.saveNotebook();
  kept.Restore();
}

void BackupAction(Session& s) {
  if (!s.hooks.backupToDriveA) return;
  KeptCursor kept(s.con);
  s.hooks.backupToDriveA();
  kept.Restore();
}

void ScreenSaverAction(Session& s) {
  if (!s.hooks.runScreenSaver) return;
  KeptCursor kept(s.con);
  // Time spent in the screen saver is not worked time.
  s.clock.countWorkedTime = false;
  s.hooks.runScreenSaver(ScreenSaverText(s.station.callsign));
  s.clock.countWorkedTime = true;
  kept.Restore();
  s.con.TextBackground(colour::kGreen);
  s.con.TextColor(colour::kWhite);
}

void PointsAction(Session& s) { ChangePoints(s, s.log.current); }

void ScpPageAction(Session& s) {
  const std::string_view call = s.log.currentRecord().call.view();
  if (!ScpKnown(s.scp) || call.size() < kScpMinText) return;
  // A first page that shows every call has no second one.
  if (!s.editor.scpSecondPage && !s.editor.scpMore) return;
  s.editor.scpSecondPage = !s.editor.scpSecondPage;
  LivePartialList(s, call);
}

template <std::uint8_t Scan>
void BandAction(Session& s) {
  ChangeBand(s, Scan);
}

// Character keys of the call editor besides editing, Enter, Tab and Space.
constexpr std::array kCallCharKeys = {
    KeyBinding{key::kCtrlEnter, When::Always, &BackupAction, ExitNone},
    KeyBinding{key::kCtrlN, When::Always, &SaveNotebookAction, ExitNone},
    KeyBinding{key::kCtrlP, When::Logged, &PointsAction, ExitNone},
};

// Extended keys of the call editor besides the editing keys. Those without an action here
// (partial check, quit) end the editor for the entry loop to run them.
constexpr std::array kCallExtendedKeys = {
    KeyBinding{key::kInsert, When::Always, &DupeCheckAction, ExitNone},
    KeyBinding{key::kUp, When::AboveFirst, &StepUp, ExitRedisplay},
    KeyBinding{key::kDown, When::Logged, &StepDown, ExitRedisplay},
    KeyBinding{key::kPgUp, When::AboveFirst, &PageUp, ExitPaged},
    KeyBinding{key::kPgDn, When::Logged, &PageDown, ExitPaged},
    KeyBinding{key::kCtrlHome, When::AboveFirst, &ScrollToFirst, ExitRedisplay},
    KeyBinding{key::kCtrlEnd, When::Logged, &ScrollToLast, ExitRedisplay},
    KeyBinding{key::kAltB, When::Always, &JumpToFirst, ExitRedisplay},
    KeyBinding{key::kAltE, When::Always, &JumpToLast, ExitRedisplay},
    KeyBinding{key::kAlt1, When::Always, &JumpToQso, ExitRedisplay},
    KeyBinding{key::kAltS, When::Always, &FindQso, ExitRedisplay},
    KeyBinding{key::kAltP, When::Always, nullptr, ExitPartialCheck},
    KeyBinding{key::kAltF1, When::Always, &BandAction<key::kAltF1>, ExitPaged},
    KeyBinding{key::kAltF2, When::Always, &BandAction<key::kAltF2>, ExitPaged},
    KeyBinding{key::kCtrlPgUp, When::Always, &BandAction<key::kCtrlPgUp>, ExitPaged},
    KeyBinding{key::kCtrlPgDn, When::Always, &BandAction<key::kCtrlPgDn>, ExitPaged},
    KeyBinding{key::kCtrlF1, When::Always, &BandAction<key::kCtrlF1>, ExitPaged},
    KeyBinding{key::kCtrlF2, When::Always, &BandAction<key::kCtrlF2>, ExitPaged},
    KeyBinding{key::kCtrlF3, When::Always, &BandAction<key::kCtrlF3>, ExitPaged},
    KeyBinding{key::kCtrlF4, When::Always, &BandAction<key::kCtrlF4>, ExitPaged},
    KeyBinding{key::kAltF8, When::EntryLine, &WipeAction, ExitWiped},
    KeyBinding{key::kAltW, When::EntryLine, &WipeAction, ExitWiped},
    KeyBinding{key::kF11, When::EntryLine, &WipeAction, ExitWiped},
    KeyBinding{key::kAltT, When::Always, &SystemTimeAction, ExitRedisplay},
    KeyBinding{key::kAltF, When::Logged, &QsoDateTimeAction, ExitRedisplay},
    // Back to the call field: leaving it as Tab does would resolve the contact again.
    KeyBinding{key::kAltH, When::Always, &HelpAction, ExitRedisplay},
    KeyBinding{key::kAltN, When::Always, &NotebookAction, ExitRedisplay},
    KeyBinding{key::kAltM, When::Always, &ScreenSaverAction, ExitNone},
    KeyBinding{key::kAltX, When::Always, nullptr, ExitQuit},
    KeyBinding{key::kAltC, When::Always, &ScpPageAction, ExitNone},
};

// Extended keys of the report and exchange editors besides the editing keys: the same moves
// as the call editor, all ending with a redisplay.
constexpr std::array kFieldExtendedKeys = {
    KeyBinding{key::kUp, When::AboveFirst, &StepUp, ExitRedisplay},
    KeyBinding{key::kDown, When::Logged, &StepDown, ExitRedisplay},
    KeyBinding{key::kPgUp, When::AboveFirst, &PageUp, ExitRedisplay},
    KeyBinding{key::kPgDn, When::Logged, &PageDown, ExitRedisplay},
    KeyBinding{key::kCtrlHome, When::AboveFirst, &ScrollToFirst, ExitRedisplay},
    KeyBinding{key::kCtrlEnd, When::Logged, &ScrollToLast, ExitRedisplay},
    KeyBinding{key::kAltF8, When::EntryLine, &WipeAction, ExitWiped},
    KeyBinding{key::kAltW, When::EntryLine, &WipeAction, ExitWiped},
    KeyBinding{key::kF11, When::EntryLine, &WipeAction, ExitWiped},
    KeyBinding{key::kAltX, When::Always, nullptr, ExitQuit},
};

template <std::size_t K>
const KeyBinding* Find(const std::array<KeyBinding, K>& table, std::uint8_t code) {
  for (const KeyBinding& binding : table) {
    if (binding.code == code) return &binding;
  }
  return nullptr;
}

enum class FieldKind : std::uint8_t { Call, Report, Exchange };

char UpCase(std::uint8_t ch) {
  if (ch >= 'a' && ch <= 'z') ch = static_cast<std::uint8_t>(ch - 'a' + 'A');
  return static_cast<char>(ch);
}

bool IsDigit(char ch) { return ch >= '0' && ch <= '9'; }
bool IsLetter(char ch) { return ch >= 'A' && ch <= 'Z'; }

template <std::size_t N>
class FieldEditor {
 public:
  FieldEditor(Session& s, FieldKind kind, int column, int& row, int width, FixedText<N>& text)
      : s_(s), kind_(kind), column_(column), row_(row), width_(width), text_(text) {}

  EditorExitCode Run() {
    Start();
    while (exit_ == ExitNone) {
      // Only here may the rig move the entry line's band, as only here do the band keys.
      s_.editor.entryCallWaits = kind_ == FieldKind::Call && s_.log.current == s_.log.next;
      const std::uint8_t ch = s_.con.ReadKey();
      s_.editor.entryCallWaits = false;
      NoteKeyForVoice(s_);
      if (ch == 0) {
        HandleExtended(s_.con.ReadKey());
      } else {
        HandleChar(UpCase(ch));
      }
      if (kind_ == FieldKind::Call) {
        if (LivePartialListDue(s_.editor, s_.log, text_.view(), ScpKnown(s_.scp))) {
          // A changed text's list starts on its first page.
          s_.editor.scpSecondPage = false;
          LivePartialList(s_, text_.view());
        }
        s_.editor.callTyped = false;
      }
    }
    return exit_;
  }

 private:
  int& position() { return s_.editor.position; }
  int length() const { return static_cast<int>(text_.size()); }

  void PlaceCursor() { s_.con.GotoXY(column_ + position() - 1, row_); }

  void WriteText(std::string_view trailing = {}) {
    s_.con.GotoXY(column_, row_);
    s_.con.Write(text_.view());
    s_.con.Write(trailing);
  }

  void WriteBlanks(int count) {
    s_.con.GotoXY(column_, row_);
    s_.con.Write(std::string(static_cast<std::size_t>(std::max(count, 0)), ' '));
  }

  void Start() {
    exit_ = ExitNone;
    position() = 1;
    if (kind_ == FieldKind::Call) {
      s_.editor.duplicate = false;
      s_.editor.scpSecondPage = false;
    }
    if (text_.empty()) {
      WriteBlanks(width_);
    } else if (kind_ == FieldKind::Report) {
      // On the strength digit of a report such as "59", ready to be overwritten.
      position() = 2;
      WriteText();
    } else {
      position() = length() + 1;
      WriteText(std::string(static_cast<std::size_t>(std::max(1, width_ - length() - 2)), ' '));
    }
    PlaceCursor();
  }

  void CallChanged() {
    if (kind_ != FieldKind::Call) return;
    s_.editor.callTyped = true;
    NoteCallChanged(s_.log, s_.log.current);
  }

  bool Accepts(char ch) const {
    switch (kind_) {
      case FieldKind::Call:
        return IsDigit(ch) || IsLetter(ch) || ch == '/' || ch == '-';
      case FieldKind::Report:
        return IsDigit(ch);
      case FieldKind::Exchange:
        return IsDigit(ch) || IsLetter(ch);
    }
    return false;
  }

  void Type(char ch) {
    // A full call takes nothing more even in overwrite mode; the other fields are limited by
    // where the cursor stands.
    const bool room = kind_ == FieldKind::Call ? length() < width_ : position() <= width_;
    if (!room) return;
    if (kind_ == FieldKind::Call && ch == '-') ch = '/';
    CallChanged();
    std::string text = text_.str();
    const auto at = static_cast<std::size_t>(position() - 1);
    if (!s_.editor.insertMode && at < text.size()) text.erase(at, 1);
    text.insert(std::min(at, text.size()), 1, ch);
    text_ = text;
    WriteText();
    ++position();
    PlaceCursor();
  }

  void Backspace() {
    // The last character goes, wherever the cursor stands.
    std::string text = text_.str();
    if (!text.empty()) text.pop_back();
    text_ = text;
    CallChanged();
    WriteBlanks(width_);
    WriteText();
    position() = length() + 1;
    PlaceCursor();
  }

  void Delete() {
    std::string text = text_.str();
    const auto at = static_cast<std::size_t>(position() - 1);
    if (at < text.size()) text.erase(at, 1);
    text_ = text;
    CallChanged();
    WriteText(" ");
    PlaceCursor();
  }

  void Left() {
    if (position() > 1) --position();
    PlaceCursor();
  }

  void Right() {
    const int last = kind_ == FieldKind::Call ? length() + 1 : width_;
    if (position() < last) ++position();
    PlaceCursor();
  }

  void End() {
    if (kind_ == FieldKind::Call) {
      position() = length() + 1;
    } else {
      position() = std::max(length(), 1);
    }
    PlaceCursor();
  }

  void ToggleInsertMode() {
    s_.editor.insertMode = !s_.editor.insertMode;
    SetModeCursor(s_.con, s_.editor.insertMode);
  }

  // The editing keys, the same in every editor; false for any other key.
  bool HandleEditingKey(std::uint8_t scan) {
    switch (scan) {
      case key::kHome:
        // The start position is set afresh by the next editor anyway; the entry loop's
        // redisplay gives the visible effect.
        position() = 1;
        exit_ = ExitRedisplay;
        return true;
      case key::kEnd:
        End();
        return true;
      case key::kLeft:
        Left();
        return true;
      case key::kRight:
        Right();
        return true;
      case key::kDel:
        Delete();
        return true;
      case key::kAltI:
        ToggleInsertMode();
        return true;
      default:
        return false;
    }
  }

  void Apply(const KeyBinding* binding) {
    if (binding == nullptr || !Holds(binding->when, s_.log)) return;
    const int from = s_.log.current;
    if (binding->action != nullptr) binding->action(s_);
    // A contact left without being finished keeps what is stored of it.
    if (s_.log.current != from) PutBackLeftContact(s_, from);
    exit_ = binding->exit;
  }

  void HandleExtended(std::uint8_t scan) {
    if (HandleEditingKey(scan)) return;
    if (scan >= key::kF1 && scan <= key::kF10) {
      PlayVoiceKey(s_, scan - key::kF1 + 1);
      return;
    }
    if (kind_ == FieldKind::Call) {
      Apply(Find(kCallExtendedKeys, scan));
    } else {
      Apply(Find(kFieldExtendedKeys, scan));
    }
  }

  void HandleChar(char ch) {
    switch (static_cast<std::uint8_t>(ch)) {
      case key::kEnter:
        exit_ = ExitNext;
        return;
      case key::kTab:
        exit_ = ExitBack;
        return;
      case key::kSpace:
        exit_ = ExitSwap;
        return;
      case key::kBackspace:
        Backspace();
        return;
      case key::kEsc:
        StopVoice(s_);
        return;
      default:
        break;
    }
    if (kind_ == FieldKind::Call) {
      if (const KeyBinding* binding = Find(kCallCharKeys, static_cast<std::uint8_t>(ch))) {
        Apply(binding);
        return;
      }
    }
    if (kind_ == FieldKind::Exchange && ch == '+') {
      exit_ = ExitNext;
      return;
    }
    if (Accepts(ch)) Type(ch);
  }

  Session& s_;
  FieldKind kind_;
  int column_;
  int& row_;
  int width_;
  FixedText<N>& text_;
  EditorExitCode exit_ = ExitNone;
};

}  // namespace

EditorExitCode EditCallField(Session& s, int column, int& row, int width, FixedText<14>& text) {
  return FieldEditor<14>(s, FieldKind::Call, column, row, width, text).Run();
}

EditorExitCode EditReportField(Session& s, int column, int& row, int width, FixedText<3>& text) {
  return FieldEditor<3>(s, FieldKind::Report, column, row, width, text).Run();
}

EditorExitCode EditExchangeField(Session& s, int column, int& row, int width, FixedText<4>& text) {
  return FieldEditor<4>(s, FieldKind::Exchange, column, row, width, text).Run();
}

void WipeEntryLine(Session& s, int index) {
  QsoRecord& qso = s.log.at(index);
  qso.points = 0;
  WriteAtCurrentRow(s.con, s.view, kPointsColumn, "0");
  qso.date.Clear();
  qso.time.Clear();
  qso.call.Clear();
  NoteCallChanged(s.log, index);
  qso.exchangeReceived.Clear();
  qso.reportSent = kDefaultReport;
  qso.reportReceived = kDefaultReport;
  WriteAtCurrentRow(s.con, s.view, kExchangeColumn, "    ");
}

bool LivePartialListDue(const EditorState& editor, const ContestLog& log, std::string_view call,
                        bool scpKnown) {
  return editor.callTyped && (log.next > 1 || scpKnown) && call.size() > 1;
}

std::string ScreenSaverText(std::string_view stationCallsign) {
  std::string text = "MIRU(CT) ver 1.0\xE1  op.";
  text += stationCallsign;
  return text;
}

}  // namespace miru
