#pragma once
// The voice keyer on the main screen: F1 to F10 play the messages F1.WAV to F10.WAV of the
// voice folder, with the radio keyed through the rig for the whole playing. The help hint's
// row shows the key and the seconds left, or a short notice. Polled from the key wait, like
// the rig, so the screen is only ever touched by the program's own flow.

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "display/screen/screen.h"

namespace miru {

class Rig;
class VoicePlayer;
struct Session;

// Row 24 from column 62, where "Alt-H   HELP" stands.
inline constexpr int kVoiceRowX1 = 62, kVoiceRowX2 = 80, kVoiceRow = 24;
inline constexpr std::size_t kVoiceRowWidth = kVoiceRowX2 - kVoiceRowX1 + 1;
inline constexpr std::uint8_t kVoiceOnAirAttr = 0x4F;   // white on red: the radio is keyed
inline constexpr std::uint8_t kVoicePlayAttr = 0x3F;    // as the help hint: white on cyan
inline constexpr std::uint8_t kVoiceNoticeAttr = 0x5F;  // white on magenta, as other notices
inline constexpr int kVoiceKeys = 10;

using VoiceRowCells = std::array<Cell, kVoiceRowWidth>;

struct VoiceKeyerState {
  VoicePlayer* player = nullptr;  // none: miru was built without sound
  Rig* ptt = nullptr;             // none: nothing is keyed, the radio's VOX does it
  std::filesystem::path folder;   // where F1.WAV ... F10.WAV are
  // Given on the command line: the keys answer even before a message is recorded. Otherwise
  // they stay silent, as without a keyer, until the folder holds a message.
  bool folderGiven = false;
  int cqRepeatSeconds = 0;  // F1 starts again this long after it ended; 0: never

  int playingKey = 0;      // 1 to 10 while a message plays
  std::uint64_t play = 0;  // the player's count of the playing under way
  bool keyed = false;
  bool repeating = false;                 // F1 comes back until a key is typed
  std::optional<std::uint64_t> repeatAt;  // periodic tick of the next F1
  std::string notice;
  std::uint64_t noticeUntil = 0;  // periodic tick
  bool rowUsed = false;           // the row shows something other than the hint
  VoiceRowCells hint{};           // the row's cells before the keyer first wrote it
};

// F1 is 1, F10 is 10.
void PlayVoiceKey(Session& s, int key);
// Stops the message and releases the radio: Esc in the entry line's fields.
void StopVoice(Session& s);
// Every typed key ends the repetition of F1 (the message under way plays on).
void NoteKeyForVoice(Session& s);
// Nothing plays, waits to play again or shows on the row: the key-wait hook has nothing to do.
bool VoiceKeyerIdle(const VoiceKeyerState& voice);
// The key-wait hook: the end of a message releases the radio, a rig that stops answering
// stops the message, the row shows what plays.
void PollVoice(Session& s);
// At the end of the program, however it ends: nothing plays and the radio is released. The
// screen is left alone.
void ReleaseVoice(VoiceKeyerState& voice);

// The file of a key: "F1.WAV" ... "F10.WAV".
std::string VoiceFileName(int key);

}  // namespace miru
