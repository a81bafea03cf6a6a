// The popup stack and the rectangle operations it is built on. Frames, titles and saved cells
// go straight into screen memory; only the window changes go through the console.

#include "display/console/popups.h"

#include <algorithm>
#include <new>

#include "display/console/console.h"
#include "display/machine/runtime_error.h"

namespace miru {

namespace {

constexpr std::size_t kMaxTitle = 63;

// Screen cell of a window-relative position; callers have checked it lies in the window.
Cell& WindowCell(Console& con, int x, int y) {
  return con.screen().at(con.windowX1() + x - 1, con.windowY1() + y - 1);
}

bool InWindow(const Console& con, int x, int y) {
  return x >= 1 && x <= con.windowWidth() && y >= 1 && y <= con.windowHeight();
}

}  // namespace

WindowState SaveWindowState(const Console& con) {
  WindowState state;
  state.x1 = static_cast<std::uint8_t>(con.windowX1());
  state.y1 = static_cast<std::uint8_t>(con.windowY1());
  state.x2 = static_cast<std::uint8_t>(con.windowX2());
  state.y2 = static_cast<std::uint8_t>(con.windowY2());
  state.cursorX = static_cast<std::uint8_t>(con.WhereX());
  state.cursorY = static_cast<std::uint8_t>(con.WhereY());
  state.attr = con.textAttr();
  return state;
}

void RestoreWindowState(Console& con, const WindowState& state) {
  con.SetWindow(state.x1, state.y1, state.x2, state.y2);
  con.GotoXY(state.cursorX, state.cursorY);
  con.SetTextAttr(state.attr);
}

void WriteTextAt(Console& con, int x, int y, std::string_view text, std::uint8_t attr) {
  if (!InWindow(con, x, y)) return;
  const std::size_t room = static_cast<std::size_t>(con.windowWidth() - x + 1);
  const std::size_t n = std::min(text.size(), room);
  Cell* cell = &WindowCell(con, x, y);
  for (std::size_t i = 0; i < n; ++i) {
    cell[i] = Cell{static_cast<std::uint8_t>(text[i]), attr};
  }
}

void WriteCharsAt(Console& con, int x, int y, int count, std::uint8_t ch, std::uint8_t attr) {
  if (count <= 0 || !InWindow(con, x, y)) return;
  const int n = std::min(count, con.windowWidth() - x + 1);
  Cell* cell = &WindowCell(con, x, y);
  for (int i = 0; i < n; ++i) cell[i] = Cell{ch, attr};
}

std::size_t WindowCellsSize(const Console& con) {
  return static_cast<std::size_t>(con.windowWidth()) * con.windowHeight() * 2;
}

std::vector<Cell> ReadWindowCells(const Console& con) {
  std::vector<Cell> cells;
  cells.reserve(WindowCellsSize(con) / 2);
  for (int row = con.windowY1(); row <= con.windowY2(); ++row) {
    for (int column = con.windowX1(); column <= con.windowX2(); ++column) {
      cells.push_back(con.screen().at(column, row));
    }
  }
  return cells;
}

void WriteWindowCells(Console& con, const std::vector<Cell>& cells) {
  // A buffer shorter than the window fills only its first cells; extra cells are ignored.
  std::size_t i = 0;
  for (int row = con.windowY1(); row <= con.windowY2(); ++row) {
    for (int column = con.windowX1(); column <= con.windowX2(); ++column) {
      if (i == cells.size()) return;
      con.screen().at(column, row) = cells[i++];
    }
  }
}

void FrameWindow(Console& con, std::string_view title, const FrameSet& frame,
                 std::uint8_t titleAttr, std::uint8_t frameAttr) {
  const int w = con.windowWidth();
  const int h = con.windowHeight();

  WriteCharsAt(con, 1, 1, 1, frame[0], frameAttr);
  WriteCharsAt(con, 2, 1, w - 2, frame[1], frameAttr);
  WriteCharsAt(con, w, 1, 1, frame[2], frameAttr);

  const std::size_t room = static_cast<std::size_t>(std::max(w - 2, 0));
  const std::string_view shown = title.substr(0, std::min(title.size(), room));
  if (!shown.empty()) {
    const int length = static_cast<int>(shown.size());
    WriteTextAt(con, (w - length) / 2 + 1, 1, shown, titleAttr);
  }

  for (int y = 2; y <= h - 1; ++y) {
    WriteCharsAt(con, 1, y, 1, frame[3], frameAttr);
    WriteCharsAt(con, w, y, 1, frame[4], frameAttr);
  }

  // A one-row window has no bottom row of its own; drawing one would wipe the title.
  if (h > 1) {
    WriteCharsAt(con, 1, h, 1, frame[5], frameAttr);
    WriteCharsAt(con, 2, h, w - 2, frame[6], frameAttr);
    WriteCharsAt(con, w, h, 1, frame[7], frameAttr);
  }

  // A frame too small to hold an interior leaves the window as it was.
  if (w > 2 && h > 2) {
    con.SetWindow(con.windowX1() + 1, con.windowY1() + 1, con.windowX2() - 1, con.windowY2() - 1);
  }
}

void SetPopupActive(Console& con, bool active) {
  PopupStack& stack = con.popups();
  if (stack.empty()) return;
  const PopupWindow& top = stack.windows.back();

  // The redraw borrows the popup's rectangle as the window; the caller keeps its own.
  const WindowState state = SaveWindowState(con);
  con.SetWindow(top.x1, top.y1, top.x2, top.y2);
  if (active) {
    FrameWindow(con, top.title, kDoubleFrame, top.titleAttr, top.frameAttr);
  } else {
    FrameWindow(con, top.title, kSingleFrame, top.frameAttr, top.frameAttr);
  }
  RestoreWindowState(con, state);
}

void OpenPopup(Console& con, int x1, int y1, int x2, int y2, std::string_view title,
               std::uint8_t titleAttr, std::uint8_t frameAttr) {
  // A rectangle reaching off the screen or with crossed corners is pulled onto the screen, so
  // that the cells saved are always exactly the cells drawn over.
  x1 = std::clamp(x1, 1, kScreenWidth);
  y1 = std::clamp(y1, 1, kScreenHeight);
  x2 = std::clamp(x2, x1, kScreenWidth);
  y2 = std::clamp(y2, y1, kScreenHeight);

  SetPopupActive(con, false);

  try {
    PopupWindow popup;
    popup.saved = SaveWindowState(con);
    popup.title = std::string(title.substr(0, std::min(title.size(), kMaxTitle)));
    popup.titleAttr = titleAttr;
    popup.frameAttr = frameAttr;
    popup.x1 = static_cast<std::uint8_t>(x1);
    popup.y1 = static_cast<std::uint8_t>(y1);
    popup.x2 = static_cast<std::uint8_t>(x2);
    popup.y2 = static_cast<std::uint8_t>(y2);

    con.SetWindow(x1, y1, x2, y2);
    popup.savedCells = ReadWindowCells(con);
    con.popups().windows.push_back(std::move(popup));
  } catch (const std::bad_alloc&) {
    RaiseRuntimeError(dos::kHeapOverflow, "OpenPopup");
  }

  const PopupWindow& top = con.popups().windows.back();
  FrameWindow(con, top.title, kDoubleFrame, top.titleAttr, top.frameAttr);
}

void ClosePopup(Console& con) {
  PopupStack& stack = con.popups();
  if (stack.empty()) return;
  PopupWindow popup = std::move(stack.windows.back());
  stack.windows.pop_back();

  // The popup's own rectangle, whatever window its owner left current.
  std::size_t i = 0;
  for (int row = popup.y1; row <= popup.y2; ++row) {
    for (int column = popup.x1; column <= popup.x2; ++column) {
      if (i == popup.savedCells.size()) break;
      con.screen().at(column, row) = popup.savedCells[i++];
    }
  }
  RestoreWindowState(con, popup.saved);

  SetPopupActive(con, true);
}

}  // namespace miru
