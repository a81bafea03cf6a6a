#include "app/rig_startup.h"

#include <algorithm>
#include <string>
#include <vector>

#include "display/console/console.h"
#include "display/console/popups.h"
#include "display/machine/runtime_error.h"
#include "display/screen/word_wrap.h"

namespace miru {
namespace {

constexpr int kX1 = 5, kY1 = 9, kX2 = 76, kY2 = 14;
constexpr std::size_t kTextWidth = kX2 - kX1 - 3;
// The popup grows down, then up, to the screen's last free row, for a reason of many lines.
constexpr int kLowestY2 = 24;
constexpr int kHighestY1 = 2;

// Y or N; every other key is no answer and is asked for again.
bool GoOnWithoutRig(Console& con, const std::string& error) {
  std::vector<std::string> reason = WrapWords(error, kTextWidth);
  if (reason.empty()) reason.emplace_back();
  const int room = kLowestY2 - kHighestY1 - (kY2 - kY1);  // the lines beyond the first
  if (static_cast<int>(reason.size()) > room + 1) reason.resize(static_cast<std::size_t>(room + 1));
  const int more = static_cast<int>(reason.size()) - 1;
  const int y2 = std::min(kY2 + more, kLowestY2);
  const int y1 = kY1 - (kY2 + more - y2);
  OpenPopup(con, kX1, y1, kX2, y2, " RIG ", 12, 14);
  con.ClearWindow();
  con.TextColor(colour::kWhite);
  con.WriteAt(2, 1, "The rig could not be opened:");
  for (std::size_t i = 0; i < reason.size(); ++i)
    con.WriteAt(2, 2 + static_cast<int>(i), reason[i]);
  con.WriteAt(2, 4 + more, "Go on without the rig? (Y/N) ");
  for (;;) {
    const std::uint8_t answer = con.ReadKey();
    if (answer == 0) {
      con.ReadKey();  // an extended key is no answer
      continue;
    }
    if (answer == 'Y' || answer == 'y' || answer == 'N' || answer == 'n' || answer == key::kEsc) {
      ClosePopup(con);
      return answer == 'Y' || answer == 'y';
    }
  }
}

}  // namespace

std::unique_ptr<Rig> OpenRigAtStartUp(Console& con, const RigOptions& options,
                                      const RigOpener& open) {
  if (options.model == 0) return nullptr;
  // Opening waits for a silent radio; the operator sees why nothing happens meanwhile.
  con.WriteAt(1, 1, "Opening the rig (Hamlib model " + std::to_string(options.model) + ")...");
  con.Refresh();
  RigOpening opening = open(options);
  con.ClearWindow();
  if (opening.rig) return std::move(opening.rig);
  if (GoOnWithoutRig(con, opening.error)) return nullptr;
  throw ProgramExit{1, "miru: the rig could not be opened: " + opening.error};
}

}  // namespace miru
