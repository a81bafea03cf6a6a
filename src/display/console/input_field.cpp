#include "display/console/input_field.h"

#include "display/console/console.h"

namespace miru {

namespace {

constexpr std::uint8_t kExtendedEsc = 10;  // an extended code that closes a field like Esc

bool IsFieldChar(std::uint8_t ch) {
  return (ch >= '0' && ch <= '9') || (ch >= 'A' && ch <= 'Z') || ch == '/' || ch == ' ';
}

std::uint8_t Upper(std::uint8_t ch) {
  return (ch >= 'a' && ch <= 'z') ? static_cast<std::uint8_t>(ch - 'a' + 'A') : ch;
}

struct Field {
  Console& con;
  int column;
  int row;
  int width;

  void Blank() {
    con.GotoXY(column, row);
    for (int i = 0; i < width; ++i) con.WriteChar(' ');
  }
  void Show(const std::string& text) {
    con.GotoXY(column, row);
    con.Write(text);
  }
  void PlaceCursor(int position) { con.GotoXY(column + position - 1, row); }
};

}  // namespace

std::uint8_t InputTextField(Console& con, int column, int row, int width, std::string& text,
                            bool& formChanged) {
  if (text.size() > kMaxFormText) text.resize(kMaxFormText);
  Field field{con, column, row, width};
  int position = 1;

  if (text.empty()) {
    field.Blank();
  } else {
    field.Show(text);
  }
  // The cursor starts on the first cell even over a text, so typing replaces it from there.
  field.PlaceCursor(position);

  for (;;) {
    const std::uint8_t ch = con.ReadKey();
    if (ch == 0) {
      switch (con.ReadKey()) {
        case key::kUp:
          return field_exit::kUp;
        case key::kDown:
          return field_exit::kDown;
        case kExtendedEsc:
          return field_exit::kEsc;
        case key::kDel:
          if (static_cast<std::size_t>(position) <= text.size()) text.erase(position - 1, 1);
          field.Show(text);
          con.WriteChar(' ');
          field.PlaceCursor(position);
          break;
        case key::kLeft:
          if (position > 1) field.PlaceCursor(--position);
          break;
        case key::kRight:
          if (position < width) field.PlaceCursor(++position);
          break;
        default:
          break;
      }
      continue;
    }

    const std::uint8_t up = Upper(ch);
    if (up == key::kEnter) return field_exit::kEnter;
    if (up == key::kTab) return field_exit::kTab;
    if (up == key::kEsc) return field_exit::kEsc;
    if (up == key::kBackspace) {
      // Removes the last character wherever the cursor is, as the form has always done.
      if (!text.empty()) text.pop_back();
      field.Blank();
      field.Show(text);
      position = static_cast<int>(text.size()) + 1;
      field.PlaceCursor(position);
      continue;
    }
    if (IsFieldChar(up) && static_cast<int>(text.size()) < width) {
      formChanged = true;
      const auto at = static_cast<std::size_t>(position - 1);
      // Past the end of the text the character is appended, leaving no gap in the text.
      if (at < text.size()) {
        text[at] = static_cast<char>(up);
      } else {
        text.push_back(static_cast<char>(up));
      }
      if (text.size() > kMaxFormText) text.resize(kMaxFormText);
      field.Show(text);
      field.PlaceCursor(++position);
    }
  }
}

}  // namespace miru
