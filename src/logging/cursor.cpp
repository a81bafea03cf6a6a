#include "logging/cursor.h"

#include "display/console/console.h"

namespace miru {

namespace {
// Start and end scan lines; a start line of 32 is past the cell, so nothing is shown.
constexpr std::uint8_t kOverwriteStart = 30, kOverwriteEnd = 31;
constexpr std::uint8_t kInsertStart = 0, kInsertEnd = 31;
constexpr std::uint8_t kHiddenStart = 32, kHiddenEnd = 32;
}  // namespace

void SetOverwriteCursor(Console& con) { con.SetCursorShape(kOverwriteStart, kOverwriteEnd); }

void SetInsertCursor(Console& con) { con.SetCursorShape(kInsertStart, kInsertEnd); }

void HideCursor(Console& con) { con.SetCursorShape(kHiddenStart, kHiddenEnd); }

void SetModeCursor(Console& con, bool insertMode) {
  if (insertMode) {
    SetInsertCursor(con);
  } else {
    SetOverwriteCursor(con);
  }
}

}  // namespace miru
