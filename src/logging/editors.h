#pragma once
// The line editors of the entry line: the call, the two signal reports and the received
// exchange. Each changes its field of the current record in place at every accepted key and
// ends with the code that tells the entry loop what comes next. The call editor is also the
// program's command keyboard: browsing, help, notebook, time and quit keys are caught there.

#include <cstdint>
#include <string>
#include <string_view>

#include "display/machine/fixed_text.h"

namespace miru {

struct ContestLog;
struct EditorState;
struct Session;

enum EditorExitCode : std::uint8_t {
  ExitNext = 0,
  ExitBack = 1,
  ExitSwap = 2,
  ExitRedisplay = 3,
  ExitPartialCheck = 6,
  ExitPaged = 8,
  ExitWiped = 9,
  ExitQuit = 254,
  ExitNone = 255,  // only while an editor runs; no editor ends with it
};

// column: the field's first cell in the log window; row: the current row, read at every write;
// width: the cells the editor owns. The field is the record's own text.
EditorExitCode EditCallField(Session& s, int column, int& row, int width, FixedText<14>& text);
EditorExitCode EditReportField(Session& s, int column, int& row, int width, FixedText<3>& text);
EditorExitCode EditExchangeField(Session& s, int column, int& row, int width, FixedText<4>& text);

// Empties the entry line at index for a fresh start: no call, time, date or exchange, both
// reports "59", 0 points. Number, band, country and district stay; nothing is written to the
// LOG file.
void WipeEntryLine(Session& s, int index);

// Whether the key just handled by the call editor calls for the live list of matching calls:
// the call text changed, is longer than one character, and the log holds a contact or there is
// a MASTER.SCP.
bool LivePartialListDue(const EditorState& editor, const ContestLog& log, std::string_view call,
                        bool scpKnown = false);

// "MIRU(CT) ver 1.0ß  op." and the station's callsign: the screen saver's status text.
std::string ScreenSaverText(std::string_view stationCallsign);

}  // namespace miru
