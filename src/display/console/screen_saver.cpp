#include "display/console/screen_saver.h"

#include <algorithm>

#include "display/console/console.h"
#include "display/screen/screen.h"

namespace miru {

namespace {

constexpr int kLastCell = kScreenCells - 1;
constexpr int kColours = 14;  // 1 to 14: never black, never white
constexpr std::uint32_t kWaitBaseMs = 140, kWaitTopMs = 2500;

}  // namespace

int RandomFrom1To(SaverRandom& random, int n) {
  return 1 + static_cast<int>(random() % static_cast<SaverRandom::result_type>(std::max(n, 1)));
}

void RunScreenSaver(Console& con, std::string_view text, SaverRandom& random) {
  const Screen saved = con.screen();
  text = text.substr(0, std::min(text.size(), kSaverTextMax));
  const int length = static_cast<int>(text.size());

  // p is the cell just before the text's first character, counted from 0.
  int p = 0;
  std::uint8_t attr = 0;
  bool first = true;
  do {
    if (first || p > kScreenCells) {
      p = RandomFrom1To(random, kScreenWidth - 1 - length);
      attr = static_cast<std::uint8_t>(RandomFrom1To(random, kColours));
      first = false;
    }
    // Asked for at every frame, so that each one is presented, and all its rows with it.
    Screen& screen = con.screen();
    screen.changedRows = Screen::kAllRows;
    auto& cells = screen.cells;
    // Blacked out, the characters stay where they were.
    for (int i = 0; i <= std::min(p, kLastCell); ++i) cells[static_cast<std::size_t>(i)].attr = 0;
    for (int k = 1; k <= length && p + k <= kLastCell; ++k) {
      cells[static_cast<std::size_t>(p + k)] =
          Cell{static_cast<std::uint8_t>(text[static_cast<std::size_t>(k - 1)]), attr};
    }
    for (int i = p + length + 1; i <= kLastCell; ++i) cells[static_cast<std::size_t>(i)].attr = 0;
    // The text lingers on the top row, then falls steadily.
    con.Wait((kWaitTopMs / static_cast<std::uint32_t>(p) + kWaitBaseMs) * 1000);
    p += kScreenWidth;
  } while (!con.KeyPressed());

  con.screen() = saved;
  con.NormVideo();
}

}  // namespace miru
