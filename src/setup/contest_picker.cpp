#include "setup/contest_picker.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "display/console/console.h"
#include "display/console/popups.h"

namespace miru {

namespace {

constexpr int kNamesPerRow = 5;
constexpr int kMaxNameRows = 11;  // the popup's height; a page holds one row more
constexpr int kPageRows = 12;
constexpr int kColumnStep = 14;
constexpr std::uint8_t kNameAttr = 14;  // yellow on black
// A DOS base name has at most 8 characters; a longer one from this file system is cut short of
// the next column so that the list stays readable.
constexpr std::size_t kMaxShownName = kColumnStep - 1;
constexpr std::size_t kMaxBaseName = 8;
constexpr std::size_t kNameCharsLooked = 12;

// printf formatting into a text of whatever length it needs.
template <typename... Args>
std::string Formatted(const char* format, Args... args) {
  const int length = std::snprintf(nullptr, 0, format, args...);
  if (length <= 0) return {};
  std::string text(static_cast<std::size_t>(length) + 1, '\0');
  std::snprintf(text.data(), text.size(), format, args...);
  text.pop_back();
  return text;
}

void WaitForKey(Console& con) {
  if (con.ReadKey() == 0) con.ReadKey();  // an extended key goes whole
}

}  // namespace

int PickContestFile(Console& con, int x1, int y1, int x2, int /*unusedY2*/, std::string_view mask,
                    std::uint8_t titleAttr, std::uint8_t frameAttr) {
  const std::size_t count = con.machine().FindFiles(mask).size();
  const int rows = static_cast<int>(
      std::min<std::size_t>((count + kNamesPerRow - 1) / kNamesPerRow, kMaxNameRows));

  OpenPopup(con, x1, y1, x2, y1 + rows + 2, " ARCHIVED CONTEST FILES ", titleAttr, frameAttr);
  con.ClearWindow();

  // The directory is read again: the list shows what is there now.
  int k = 0;
  int row = 1;
  for (const std::string& name : con.machine().FindFiles(mask)) {
    if (name.empty() || name.front() == '.') continue;
    std::string base = name.substr(0, name.find('.'));
    if (base.size() > kMaxShownName) base.resize(kMaxShownName);
    WriteTextAt(con, kColumnStep * k + 3, row, base, kNameAttr);
    if (++k < kNamesPerRow) continue;
    k = 0;
    if (row < kPageRows) {
      ++row;
    } else {
      // The full page stays until a key is pressed.
      row = 1;
      WaitForKey(con);
      con.ClearWindow();
    }
  }

  const double kiloBytes = static_cast<double>(con.machine().FreeDiskBytes() / 1000);
  WriteTextAt(con, 2, rows + 1, RealToText(kiloBytes, 8, 0) + " kB free",
              static_cast<std::uint8_t>(frameAttr + 2));
  return y1 + rows + 3;
}

bool IsValidFileName(std::string_view name) {
  if (name.empty()) return false;
  constexpr std::string_view kRefused = " ()*+,./:;<=>?[\\]";
  const std::string_view looked = name.substr(0, std::min(name.size(), kNameCharsLooked));
  return looked.find_first_of(kRefused) == std::string_view::npos;
}

std::string RealToText(double value, int width, int decimals) {
  width = std::clamp(width, 0, 255);
  decimals = std::clamp(decimals, 0, 255);
  if (!std::isfinite(value)) return Formatted("%*f", width, value);
  if (decimals >= width) {
    // A sign or a blank, one digit, the point, the mantissa digits and a four-character
    // exponent fill the field; at least one mantissa digit is kept.
    std::string text = Formatted("%.*E", std::max(1, width - 7), value);
    if (!std::signbit(value)) text.insert(text.begin(), ' ');
    if (static_cast<int>(text.size()) < width) text.insert(0, width - text.size(), ' ');
    return text;
  }
  if (decimals == 0) {
    double rounded = std::round(value);  // halves away from zero, as Round does
    if (rounded == 0) rounded = 0;       // no "-0"
    return Formatted("%*.0f", width, rounded);
  }
  return Formatted("%*.*f", width, decimals, value);
}

std::optional<std::string> BaseNameFromArgument(std::string_view arg) {
  std::string name = UpperCase(arg.substr(0, std::min(arg.size(), kMaxBaseName)));
  if (!IsValidFileName(name)) return std::nullopt;
  return name;
}

}  // namespace miru
