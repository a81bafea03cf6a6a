/*
 * Runs contact entry as a state machine: each step edits or checks one part of the current record
 * and returns the step to run next. A plain pass takes the call, both reports and the exchange,
 * checks the exchange and finishes the contact, then starts again on the following record. When
 * the entry line was reached without its call step, the exchange step runs that step first, so a
 * new contact is resolved and scored before it is finished. The steps share the current contact
 * and its window row.
 */
#include "logging/entry_loop.h"

#include <string>

#include "contestlog/dupe_check.h"
#include "countries/resolve.h"
#include "display/console/popups.h"
#include "logging/clock.h"
#include "logging/contact_frequency.h"
#include "logging/editors.h"
#include "logging/log_window.h"
#include "logging/partial_calls.h"
#include "logging/session.h"
#include "logging/statistics.h"
#include "logging/worked_time_save.h"

namespace miru {
namespace {

enum class Step { Line, Call, ReportSent, ReportReceived, Exchange, ExchangeCheck, Finish };

// Shown when the entry line would be one contact beyond the log's slots.
constexpr std::string_view kLogFullMessage = "Log full - no more contacts";

void WriteField(Session& s, int column, std::string_view text) {
  WriteAtCurrentRow(s.con, s.view, column, text);
}

// The extra blank wipes the cell after the text, so "59" written over an older "599" leaves no
// stray 9.
void WriteFieldAndBlank(Session& s, int column, std::string_view text) {
  WriteField(s, column, std::string(text) + " ");
}

void WritePoints(Session& s, const QsoRecord& qso) {
  WriteField(s, 44, std::to_string(qso.points));
}

// The entry line is the slot at next, one past the last logged contact. Any lower index is a
// logged contact being edited.
bool OnEntryLine(const Session& s) { return s.log.current == s.log.next; }

// A magenta notice over the information window, 3 cells longer than its text.
void ShowNotice(Session& s, int row, int lastColumn, const std::string& text) {
  Console& con = s.con;
  con.SetWindow(18, row, lastColumn, row);
  con.TextBackground(colour::kMagenta);
  con.TextColor(colour::kWhite);
  con.ClearWindow();
  con.Write(text);
  // Field columns and rows count from the log window, so it must be current again before the next
  // field is written.
  SelectLogWindow(con);
}

void ShowNewCountry(Session& s, const QsoRecord& qso) {
  const int length = static_cast<int>(qso.countryPrefix.size());
  ShowNotice(s, 19, 41 + length,
             "  " + qso.countryPrefix.str() + "new multipl. on " + qso.band.str());
}

void ShowNewDistrict(Session& s, const QsoRecord& qso) {
  const int length = static_cast<int>(qso.district.size());
  ShowNotice(s, 25, 43 + length, "  " + qso.district.str() + "  new multipl. on " + qso.band.str());
}

// Every slot holds a contact: the entry line could never be stored, so it is refused and its
// call emptied.
// Which entry line had its call resolved and checked, with what call. The report fields can
// bring the entry line back without its call step (Down from an older contact); such a call
// must not be finished unscored.
struct CheckedCall {
  // Contacts count from 1, so 0 matches no record until the first call has been checked.
  int index = 0;
  FixedText<14> call;
  bool Holds(const Session& s) const {
    // Both parts must agree: the index fails once the loop moves to the next contact, and the call
    // fails when it was retyped after the check.
    return index == s.log.current && call == s.log.at(s.log.current).call;
  }
};

bool RefusedAsFull(Session& s) {
  // Only the entry line needs a new slot, so older contacts can still be edited in a full log.
  if (!OnEntryLine(s) || !s.log.full()) return false;
  s.log.currentRecord().call.Clear();
  NoteCallChanged(s.log, s.log.current);
  ShowMessageLine(s.con, 19, kLogFullMessage);
  return true;
}

Step LineStep(Session& s, EditorExitCode& callExit) {
  QsoRecord& qso = s.log.currentRecord();
  if (OnEntryLine(s)) {
    // Set on each pass, so the entry line follows a change of the current band, while an older
    // contact keeps the band it was logged with. The reports are filled only when empty, which
    // keeps a typed one.
    qso.band = BandTable[static_cast<std::size_t>(s.currentBand)].view();
    if (qso.reportSent.empty()) qso.reportSent = "59";
    if (qso.reportReceived.empty()) qso.reportReceived = "59";
  }
  WriteFieldAndBlank(s, 4, qso.number);
  WriteFieldAndBlank(s, 9, qso.time);
  WriteFieldAndBlank(s, 29, qso.band);
  WriteFieldAndBlank(s, 32, qso.reportSent);
  WriteFieldAndBlank(s, 36, qso.reportReceived);

  callExit = EditCallField(s, 14, s.view.currentRow, 14, s.log.currentRecord().call);
  // The record is looked up again because browsing keys in the call editor can make another
  // contact current.
  WriteField(s, 14, s.log.currentRecord().call);
  switch (callExit) {
    case ExitNext:
    case ExitBack:
    case ExitSwap:
      return Step::Call;
    case ExitQuit:
      s.hooks.confirmQuit();
      return Step::Line;
    case ExitPartialCheck:
      PartialCallCheck(s, s.log.currentRecord().call);
      return Step::Line;
    // The remaining codes, such as paging or wiping, run this step again, which redraws the fields
    // from whichever record is now current.
    default:
      return Step::Line;
  }
}

Step CallStep(Session& s, EditorExitCode callExit, CheckedCall& checked) {
  // The call text is offered to the command hook first. A word it accepts is emptied from the
  // field and never resolved as a call.
  const bool command = s.hooks.runCommand && s.hooks.runCommand(s.log.currentRecord().call);
  QsoRecord& qso = s.log.currentRecord();
  WriteField(s, 29, qso.band);
  if (command) {
    qso.call.Clear();
    NoteCallChanged(s.log, s.log.current);
    return Step::Line;
  }
  if (RefusedAsFull(s)) return Step::Line;

  ResolveInto(IndexedPrefixes(s.prefixes), qso);
  // Remembered so that the exchange step does not repeat this work for the same call on the same
  // line.
  checked = CheckedCall{s.log.current, qso.call};
  if (OnEntryLine(s)) {
    MarkNeededBands(s.book, qso.countryPrefix);
    qso.band = BandTable[static_cast<std::size_t>(s.currentBand)].view();
  }
  // Contact 1 has no earlier contact to compare with, so both checks are skipped.
  if (s.log.current > 1) {
    s.editor.duplicate = CheckDupe(s.con, s.log, s.book, s.view, qso.call, qso.band);
    // Has to be zeroed before Finish, which adds these points to the band total.
    if (s.editor.duplicate) qso.points = 0;
    WritePoints(s, qso);
    // CheckOnly looks without counting; a new contact's multiplier is added in Finish. When the
    // country is no multiplier, the entry line drops its prefix, since a kept prefix marks the
    // contact that earned it.
    if (CheckCountryMult(s.book, s.log, s.log.current, qso.countryPrefix, MultAction::CheckOnly)) {
      ShowNewCountry(s, qso);
    } else if (OnEntryLine(s)) {
      qso.countryPrefix.Clear();
    }
  }
  switch (callExit) {
    // Leaving backwards wraps round to the last report, and a swap skips both reports.
    case ExitBack:
      return Step::ReportReceived;
    case ExitSwap:
      return Step::Exchange;
    default:
      return Step::ReportSent;
  }
}

Step ReportSentStep(Session& s) {
  const EditorExitCode code =
      EditReportField(s, 32, s.view.currentRow, 3, s.log.currentRecord().reportSent);
  WriteFieldAndBlank(s, 32, s.log.currentRecord().reportSent);
  switch (code) {
    case ExitNext:
    case ExitSwap:
      return Step::ReportReceived;
    case ExitBack:
    case ExitWiped:
      return Step::Line;
    case ExitQuit:
      s.hooks.confirmQuit();
      return Step::ReportSent;
    default:
      return Step::ReportSent;
  }
}

Step ReportReceivedStep(Session& s) {
  const EditorExitCode code =
      EditReportField(s, 36, s.view.currentRow, 3, s.log.currentRecord().reportReceived);
  WriteFieldAndBlank(s, 36, s.log.currentRecord().reportReceived);
  switch (code) {
    case ExitNext:
    case ExitSwap:
      return Step::Exchange;
    case ExitBack:
    case ExitRedisplay:
      return Step::ReportSent;
    case ExitWiped:
      return Step::Line;
    case ExitQuit:
      s.hooks.confirmQuit();
      return Step::ReportReceived;
    default:
      return Step::ReportReceived;
  }
}

Step ExchangeStep(Session& s, CheckedCall& checked) {
  const EditorExitCode code =
      EditExchangeField(s, 39, s.view.currentRow, 4, s.log.currentRecord().exchangeReceived);
  // Without a call there is nothing to score or store, so whatever the exit code, entry goes back
  // to the line step.
  if (s.log.currentRecord().call.empty()) return Step::Line;
  switch (code) {
    case ExitNext:
      // The report fields can move to the entry line without passing its call step.
      if (RefusedAsFull(s)) return Step::Line;
      if (OnEntryLine(s) && !checked.Holds(s)) {
        // Do now what leaving the call field would have done; a command word still runs.
        if (CallStep(s, ExitSwap, checked) != Step::Exchange) return Step::Line;
      }
      return Step::ExchangeCheck;
    case ExitBack:
      return Step::ReportReceived;
    case ExitSwap:
    case ExitWiped:
      return Step::Line;
    case ExitQuit:
      s.hooks.confirmQuit();
      return Step::Exchange;
    default:
      return Step::Exchange;
  }
}

Step ExchangeCheck(Session& s) {
  QsoRecord& qso = s.log.currentRecord();
  if (qso.exchangeReceived.empty()) return Step::Finish;
  if (StartsWithDigit(qso.exchangeReceived)) {
    std::string serial = qso.exchangeReceived.str();
    // Serials are padded to three characters: "7" becomes "007" and "14" becomes "014", while
    // "1234" stays as typed.
    if (serial.size() < 3) serial.insert(serial.begin(), 3 - serial.size(), '0');
    qso.exchangeReceived = serial;
    return Step::Finish;
  }
  if (!IsDistrictAbbrev(qso.exchangeReceived)) {
    // Text that is neither a serial nor a known district is emptied and asked for again; an empty
    // exchange is accepted above.
    qso.exchangeReceived.Clear();
    return Step::Exchange;
  }
  if ((s.currentBand == 2 || s.currentBand == 3) &&
      AddDistrictMult(s.book, s.log, s.log.current, qso.exchangeReceived, ShowOnScreen::Yes,
                      s.logScreen())) {
    ShowNewDistrict(s, qso);
  }
  return Step::Finish;
}

Step Finish(Session& s) {
  const int index = s.log.current;
  // Taken before current and next move on, because the rest of the step depends on it.
  const bool isNew = OnEntryLine(s);
  QsoRecord& qso = s.log.at(index);
  WriteField(s, 39, qso.exchangeReceived);
  qso.number = ContactNumberText(index);
  WriteField(s, 4, qso.number);

  BandTotals& totals = s.book.totals[static_cast<std::size_t>(s.currentBand)];
  // Time, date and band are stamped only on a new contact, and before WriteQso stores the record.
  // An edited contact keeps its own.
  if (isNew) {
    qso.time = QsoTimeText(s.machine);
    qso.date = QsoDateText(s.machine);
    qso.band = BandTable[static_cast<std::size_t>(s.currentBand)].view();
    totals.pointTotal += qso.points;
    WriteField(s, 9, qso.time);
  }
  s.con.GotoXY(46, s.view.currentRow);
  if (isNew) {
    ++totals.qsoCount;
    if (CheckCountryMult(s.book, s.log, index, qso.countryPrefix, MultAction::Add)) {
      s.con.Write(qso.countryPrefix);
    } else {
      s.con.Write(std::string(6, ' '));
    }
  } else {
    // An edited contact is already in the totals, so adding it again would count it twice; the log
    // is recounted instead.
    RecountLog(s.book, s.log, index, ResolverFor(IndexedPrefixes(s.prefixes)), s.logScreen());
  }
  WritePoints(s, qso);
  // Read before LineEnd, which scrolls the window when the cursor is on the last row.
  const bool scrolls = s.view.currentRow == kLogRows;
  s.con.LineEnd();

  if (isNew) {
    WriteQso(s.log, index, s.logPath());
  } else {
    StoreChangedContacts(s.log, s.logFiles());
  }
  KeepContactFrequency(s, index, isNew);
  SaveWorkedTimeIfDue(s);
  // next has not advanced yet, so the last argument is the number of logged contacts: with next at
  // 5, it is 5 after a new contact and 4 after an edit.
  RefreshStatistics(s.con, s.book, s.totals, s.currentBand, s.log.next, s.clock.workedTicks,
                    static_cast<std::uint16_t>(isNew ? s.log.next : s.log.next - 1));

  s.log.current = index + 1;
  // Only a new contact pushes next on: finishing 5 with next at 5 makes both 6, while editing 3
  // moves current to 4 and leaves next at 5.
  if (s.log.current > s.log.next) s.log.next = s.log.current;
  // Row 9 becomes 10, row 10 becomes 11, and row 11 stays because the window scrolled instead.
  s.view.currentRow = s.view.currentRow >= kLogRows - 1 ? kLogRows : s.view.currentRow + 1;
  // After an edited contact the window may have scrolled a logged contact onto a blank row:
  // draw it whole, not just the fields the line step rewrites.
  if (scrolls && s.log.current < s.log.next) DrawLogRow(s.con, s.log, s.log.current, kLogRows);
  s.editor.duplicate = false;
  return Step::Line;
}

}  // namespace

// callExit and checked live here because they outlast a step: the line step sets callExit for the
// call step, and the exchange step compares against checked.
void RunEntryLoop(Session& s) {
  Step step = Step::Line;
  EditorExitCode callExit = ExitNone;
  CheckedCall checked;
  for (;;) {
    switch (step) {
      case Step::Line:
        step = LineStep(s, callExit);
        break;
      case Step::Call:
        step = CallStep(s, callExit, checked);
        break;
      case Step::ReportSent:
        step = ReportSentStep(s);
        break;
      case Step::ReportReceived:
        step = ReportReceivedStep(s);
        break;
      case Step::Exchange:
        step = ExchangeStep(s, checked);
        break;
      case Step::ExchangeCheck:
        step = ExchangeCheck(s);
        break;
      case Step::Finish:
        step = Finish(s);
        break;
    }
  }
}

}  // namespace miru
