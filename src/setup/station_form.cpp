/*
 * Runs the full-screen form for the station data and saves the accepted result to the PAR file.
 * EditStationParams draws the frame and labels once, then loops: InputTextField edits one text,
 * and the key that ended it is looked up in kFields to choose the next step. Edits live in a local
 * array until the accept prompt is answered with Ctrl+Enter; only then are they copied to params
 * and written out.
 */
#include "setup/station_form.h"

#include <array>
#include <string>

#include "contestlog/band_tables.h"
#include "display/console/console.h"
#include "display/console/input_field.h"
#include "display/console/popups.h"
#include "display/machine/runtime_error.h"
#include "setup/par_file.h"

namespace miru {

namespace {

constexpr int kFieldColumn = 26;
constexpr int kFrameRight = 79;

// These values index both kFields and the texts array, and moving down is a plain increment, so
// all three must keep the same order.
enum FieldIndex { kCallsign, kOperator, kHomeAddress, kPortableAddress, kDistrict, kFieldCount };

// Where a field's exit key leads.
enum class Move {
  kStay,           // the same field again
  kNext,           // the field below
  kNextIfFilled,   // the field below, once the field holds something
  kTop,            // flush the keyboard, back to the callsign
  kTestDistrict,   // the district test, then the accept prompt
  kAcceptUntested  // the accept prompt without the test
};

struct FormField {
  int row;
  int width;
  Move enter, tab, up, down;
};

// The moves stand in the order Enter, Tab, Up, Down. An empty callsign holds back Enter and Down,
// while Tab and Up pass it. The district row must never hold kNext or kNextIfFilled, as the
// increment would run past the last field.
constexpr std::array<FormField, kFieldCount> kFields = {{
    {5, 14, Move::kNextIfFilled, Move::kNext, Move::kNext, Move::kNextIfFilled},
    {9, 35, Move::kNext, Move::kStay, Move::kStay, Move::kNext},
    {11, 35, Move::kNext, Move::kStay, Move::kStay, Move::kNext},
    {13, 35, Move::kNext, Move::kNext, Move::kNext, Move::kNext},
    {15, 2, Move::kTestDistrict, Move::kAcceptUntested, Move::kTop, Move::kTop},
}};

// Any exit code not named here counts as Down; Esc never arrives, because the caller handles it
// first.
Move MoveFor(const FormField& field, std::uint8_t exit) {
  switch (exit) {
    case field_exit::kEnter:
      return field.enter;
    case field_exit::kTab:
      return field.tab;
    case field_exit::kUp:
      return field.up;
    default:
      return field.down;
  }
}

void PutChar(Console& con, int x, int y, std::uint8_t ch) {
  con.GotoXY(x, y);
  con.WriteChar(ch);
}

// Only the left corner is positioned; the rest relies on the cursor advancing, with 77 line
// characters in columns 2 to 78 and the right corner in column 79.
void FrameRow(Console& con, int row, std::uint8_t left, std::uint8_t right) {
  PutChar(con, 1, row, left);
  for (int x = 2; x < kFrameRight; ++x) con.WriteChar(205);
  con.WriteChar(right);
}

void ShowDistrictList(Console& con) {
  con.WriteAt(2, 22, "List of valid district abbreviations :");
  con.GotoXY(2, 23);
  // Entry 0 of the table is left out of the list.
  for (std::size_t i = 1; i < DistrictAbbrevTable.size(); ++i) {
    con.Write(DistrictAbbrevTable[i].view());
    con.Write(",");
  }
}

// True when the operator accepts with Ctrl+Enter; any other keystroke goes back to the form.
bool AcceptPrompt(Console& con) {
  con.WriteAt(10, 20, "          Ctrl/Enter to accept above...");
  const std::uint8_t ch = con.ReadKey();
  if (ch == 0) {
    con.ReadKey();  // the scan code belongs to the same keystroke
    return false;
  }
  return ch == key::kCtrlEnter;
}

}  // namespace

void DrawStationFormFrame(Console& con) {
  con.TextColor(colour::kBlue);
  con.TextBackground(colour::kBlack);
  FrameRow(con, 1, 201, 187);
  for (int row = 2; row <= 20; ++row) {
    PutChar(con, 1, row, 186);
    PutChar(con, kFrameRight, row, 186);
  }
  FrameRow(con, 3, 204, 185);
  FrameRow(con, 21, 200, 188);
}

void EditStationParams(Console& con, Machine& machine, StationParams& params,
                       std::string_view baseName, std::uint32_t workedTicks) {
  con.SetWindow(1, 1, kScreenWidth, kScreenHeight);
  // The form is drawn on black whatever the screen before it used.
  con.TextBackground(colour::kBlack);
  con.ClearWindow();
  DrawStationFormFrame(con);

  con.TextColor(colour::kLightCyan);
  con.WriteAt(12, 2, "P O R T U G A L  D A Y  D X  C O N T E S T  ver. 1.0\xE1");

  con.TextColor(colour::kWhite);
  con.WriteAt(5, 5, "C  A  L  L      :");
  con.WriteAt(5, 7, "MODE            :    SSB");
  con.WriteAt(5, 9, "OPERATOR        :");
  con.WriteAt(5, 11, "HOME ADRESS     :");
  con.WriteAt(5, 13, "PORTABLE ADRESS :");
  con.WriteAt(5, 15, "DISTRICT        :");

  const std::string parName = std::string(baseName) + ".PAR";
  const std::string logName = std::string(baseName) + ".LOG";
  con.TextColor(colour::kLightRed);
  con.WriteAt(5, 18, "FILE NAME  :  " + logName + "  &  " + parName);

  // Working copies: leaving with Esc keeps the caller's params as they were.
  std::array<std::string, kFieldCount> texts = {
      params.callsign.str(), params.operatorName.str(), params.homeAddress.str(),
      params.portableAddress.str(), params.district.str()};
  bool formChanged = false;
  // Starting true sends the first pass through the keyboard flush as well, so keys typed ahead do
  // not land in the callsign.
  bool toTop = true;
  int field = kCallsign;

  for (;;) {
    if (toTop) {
      FlushKeyboard(con);
      con.TextColor(colour::kLightGrey);
      field = kCallsign;
      toTop = false;
    }
    const FormField& f = kFields[field];
    const std::uint8_t exit =
        InputTextField(con, kFieldColumn, f.row, f.width, texts[field], formChanged);
    if (exit == field_exit::kEsc) throw ProgramExit{0, ""};

    bool prompt = false;
    switch (MoveFor(f, exit)) {
      case Move::kStay:
        break;
      case Move::kNext:
        ++field;
        break;
      case Move::kNextIfFilled:
        if (!texts[field].empty()) ++field;
        break;
      case Move::kTop:
        toTop = true;
        break;
      case Move::kTestDistrict:
        if (IsDistrictAbbrev(texts[kDistrict])) {
          prompt = true;
        } else {
          // The list goes on rows 22 and 23, below the frame. The field index does not move, so
          // the emptied district is asked for again.
          ShowDistrictList(con);
          texts[kDistrict].clear();
        }
        break;
      case Move::kAcceptUntested:
        con.WriteAt(kFieldColumn, f.row, texts[kDistrict]);
        prompt = true;
        break;
    }
    if (!prompt) continue;
    // A refusal loses no typing: the texts stay and editing resumes at the callsign.
    if (!AcceptPrompt(con)) {
      toTop = true;
      continue;
    }

    params.callsign = texts[kCallsign];
    params.operatorName = texts[kOperator];
    params.homeAddress = texts[kHomeAddress];
    params.portableAddress = texts[kPortableAddress];
    params.district = texts[kDistrict];
    // The file is replaced whole, so the caller's worked ticks must be passed along or the saved
    // counter would be lost.
    SaveStationParams(machine.PathOf(parName), params, workedTicks);
    return;
  }
}

}  // namespace miru
