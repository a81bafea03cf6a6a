/*
 * Paints the parts of the main screen that stay put, at fixed coordinates and in code page 437
 * bytes. DrawTitleArea moves the console's window from area to area and does not restore it, so
 * later drawing must set its own; DrawLogFrame sets none.
 */
#include "app/main_screen.h"

#include <string>

#include "display/console/console.h"
#include "display/console/popups.h"
#include "setup/station_params.h"

namespace miru {

void DrawLogFrame(Console& con) {
  DrawDoubleBox(con, 1, 6, 61, 18, colour::kLightGrey);
  con.GotoXY(6, 6);
  for (char c : LogHeaderLine) {
    // Byte 205 is the double line between the words and takes the frame's colour. Without the cast
    // a signed char would hold -51 and never equal 205.
    con.TextColor(static_cast<std::uint8_t>(c) == 205 ? colour::kLightGrey : colour::kLightCyan);
    con.WriteChar(static_cast<std::uint8_t>(c));
  }
}

void DrawTitleArea(Console& con, std::string_view baseName, const StationParams& station) {
  con.TextBackground(colour::kCyan);
  con.SetWindow(62, 1, 80, 1);
  con.ClearWindow();
  con.Write(" TIME -");

  con.SetWindow(62, 24, 80, 25);
  con.ClearWindow();
  con.WriteLine("    Alt-H   HELP");

  con.TextBackground(colour::kRed);
  con.SetWindow(2, 1, 60, 5);
  con.ClearWindow();
  DrawDoubleBox(con, 5, 1, 54, 3, colour::kWhite);
  con.TextColor(colour::kWhite);
  con.GotoXY(8, 2);
  con.Write("PORTUGAL DAY DX CONTEST (CT USERS) ver 1.0\xE1");
  con.GotoXY(5, 4);
  con.Write("F I L E   :   " + UpperCase(baseName));
  con.GotoXY(5, 5);
  con.Write("C A L L   :   " + station.callsign.str());
  con.GotoXY(30, 4);
  con.Write("C L A S S : SOMB SSB");
  con.GotoXY(30, 5);
  con.Write("DISTRICT  : " + StripChar(station.district.view(), ' ') +
            "  \xDA\xC4\xC4\xC4MULT\xC4\xC4\xC4\xBF");
}

}  // namespace miru
