/*
 * Shows a fixed table of help lines in a full-screen popup and scrolls through it. ShowHelp keeps
 * the index of the top line and redraws the page through DrawHelpPage after each key until Esc.
 * That index stays between 0 and kHelpLastTop, which keeps DrawHelpPage's unchecked reads inside
 * HelpLines. The cursor shape is changed before the popup opens and put back after it closes.
 */
#include "display/console/help_pages.h"

#include "display/console/console.h"
#include "display/console/popups.h"

namespace miru {

namespace {

constexpr std::uint8_t kTitleAttr = 11, kFrameAttr = 12;
constexpr int kTextColumn = 6;
// A start scan line past the cell shows no cursor.
constexpr std::uint8_t kHiddenShape = 32;

void DrawHelpPage(Console& con, int top) {
  con.ClearWindow();
  for (int i = 1; i <= kHelpRowsShown; ++i) {
    // Rows count from 1 and the table from 0: with top at 14, row 23 reads index 14 + 23 - 1 = 36,
    // the last line.
    const std::string_view line = HelpLines[static_cast<std::size_t>(top + i - 1)];
    if (line.empty()) continue;
    con.TextColor(HelpLineColour(line));
    con.WriteAt(kTextColumn, i, line);
  }
}

}  // namespace

// Characters 24 and 25 are the up and down arrows of code page 437.
const std::array<std::string_view, kHelpLineCount> HelpLines = {
    "IMPORTANT! Be sure that you have STACK=8,512 in your CONFIG.SYS file",
    "  C O M M A N D S               PAGE 1          ESC,PgUp,PgDn,\x18,\x19",
    " =================",
    "MEM             -  memory available",
    "MULT            -  multipliers WKD list",
    "DISTR           -  CT districts list",
    "LOG/RES         -  LOG to RES convertion",
    "ADIF            -  LOG to ADIF convertion",
    "PRINTLOG        -  log-printing + convertion to CABRILLO format",
    "HELP (Alt-H)    -  help",
    "TIME (Alt-T)    -  set sys. time / date",
    "QUIT (Alt-X)    -  save log and quit",
    "PRINTLOG procedure creates file with the same name",
    "but with .FIL ext.(i.e  QQ1QQQ.FIL)",
    "LOG/RES conversion create file with the same name but with .RES ext.",
    "(i.e.  QQ1QQQ.RES)",
    "  K E Y S                        PAGE 2          ESC,PgUp,PgDn,\x18,\x19",
    " =========",
    "PgUp,PgDn          -  page  UP / DOWN",
    "Alt-F1, Alt-F2     -  band UP/DOWN",
    "Alt-I              -  write mode (INSERT/OVERWRITE)",
    "Alt-F / Alt-T      -  DATE and TIME edit / set sys TIME /DATE",
    "Alt-F8,Alt-W,F11   -  wipe QSO",
    "Ctr-Home,Ctr-End   -  cursor scroll to BEGINING / END of the log",
    "Home,End           -  cursor jump to BEGINING / END of the field",
    "SPACE              -  cursor jump from CALL <-> NRR and back again",
    "Alt-P              -  partial call check",
    "Alt-B,Alt-E        -  jump to BEGINING / END of the log",
    "Alt-1              -  jump to #QSO",
    "Tab                -  back to the previous field",
    "Alt-S              -  search CALL and LOC field in the log",
    "Ctr-P              -  change points for QSO (use \x18,\x19,ESC)",
    "Alt-N              -  notebook, (Ctr-Ent = copy record to log)",
    "Ctr-N              -  save notebook to file",
    "Alt-M              -  scren save",
    "",
    "",
};

int HelpLineColour(std::string_view line) {
  // The empty test comes first because front() on an empty view is undefined.
  return !line.empty() && line.front() == ' ' ? colour::kLightCyan : colour::kYellow;
}

void ShowHelp(Console& con) {
  // Kept here because the popup saves the cursor's position but not its shape.
  const std::uint8_t shapeStart = con.cursorStart(), shapeEnd = con.cursorEnd();
  con.SetCursorShape(kHiddenShape, kHiddenShape);
  con.TextBackground(colour::kBlue);
  OpenPopup(con, 1, 1, kScreenWidth, kScreenHeight, " H E L P ", kTitleAttr, kFrameAttr);
  int top = 0;
  for (;;) {
    DrawHelpPage(con, top);
    const std::uint8_t ch = con.ReadKey();
    if (ch == key::kEsc) break;
    // An extended key arrives as 0 followed by its code, so a nonzero character is ignored and
    // only a 0 leads to the second read.
    if (ch != 0) continue;
    switch (con.ReadKey()) {
      case key::kUp:
        if (top > 0) --top;
        break;
      case key::kDown:
        if (top < kHelpLastTop) ++top;
        break;
      case key::kPgDn:
        top = kHelpLastTop;
        break;
      case key::kPgUp:
        top = 0;
        break;
      default:
        break;
    }
  }
  ClosePopup(con);
  con.SetCursorShape(shapeStart, shapeEnd);
}

}  // namespace miru
