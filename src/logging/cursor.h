#pragma once
// The text cursor's shapes: a thin line in overwrite mode, a full block in insert mode, and
// none while the log window scrolls or a search runs.

namespace miru {

class Console;

void SetOverwriteCursor(Console& con);
void SetInsertCursor(Console& con);
void HideCursor(Console& con);
// The shape that tells the operator which editing mode is on.
void SetModeCursor(Console& con, bool insertMode);

}  // namespace miru
