#include "logging/voice_keys.h"

#include <system_error>
#include <utility>

#include "display/console/console.h"
#include "logging/session.h"
#include "rig/rig.h"
#include "voice/voice_clip.h"
#include "voice/voice_player.h"

namespace miru {
namespace {

constexpr double kTicksPerSecond = 1193182.0 / 65536.0;
constexpr std::uint64_t kNoticeTicks = 36;  // about two seconds

std::uint64_t TicksOf(int seconds) {
  return static_cast<std::uint64_t>(seconds * kTicksPerSecond + 0.5);
}

bool AnyMessage(const std::filesystem::path& folder) {
  std::error_code error;
  for (int key = 1; key <= kVoiceKeys; ++key) {
    if (std::filesystem::exists(folder / VoiceFileName(key), error)) return true;
  }
  return false;
}

std::string ProblemText(int key, ClipProblem problem) {
  const std::string name = VoiceFileName(key);
  switch (problem) {
    case ClipProblem::kMissing:
      return name + " missing";
    case ClipProblem::kEmpty:
      return name + " empty";
    case ClipProblem::kBadRate:
      return name + " bad rate";
    case ClipProblem::kTooLong:
      return name + " too long";
    case ClipProblem::kNotBuiltIn:
      return "No sound built in";
    case ClipProblem::kNoLibrary:
      return "libsndfile missing";
    case ClipProblem::kNotWav:
    case ClipProblem::kNone:
      break;
  }
  return name + " not WAV";
}

VoiceRowCells RowOf(std::string_view text, std::uint8_t attr) {
  VoiceRowCells cells;
  cells.fill(Cell{' ', attr});
  for (std::size_t i = 0; i < text.size() && i < cells.size(); ++i) {
    cells[i] = Cell{static_cast<std::uint8_t>(text[i]), attr};
  }
  return cells;
}

// " F1  12 s": the key and the whole seconds still to play, rounded up.
VoiceRowCells PlayingRow(const VoiceKeyerState& v, const VoicePlayback& playback) {
  const std::int64_t rate = playback.rate > 0 ? playback.rate : 1;
  const std::int64_t seconds = (playback.framesLeft + rate - 1) / rate;
  std::string text(" F");
  text += std::to_string(v.playingKey);
  text += "  ";
  text += std::to_string(seconds);
  text += " s";
  return RowOf(text, v.keyed ? kVoiceOnAirAttr : kVoicePlayAttr);
}

// Written straight into the screen cells, as the clock and the rig's row are. Nothing is
// written before the keyer first has something to show, nor when the row already shows it.
void DrawRow(Session& s) {
  VoiceKeyerState& v = s.voice;
  Console& con = s.con;
  const bool showing = v.playingKey != 0 || !v.notice.empty();
  if (!showing && !v.rowUsed) return;
  if (con.popups().Covers(kVoiceRowX1, kVoiceRowX2, kVoiceRow)) return;
  const Screen& shown = std::as_const(con).screen();
  if (!v.rowUsed) {
    for (std::size_t i = 0; i < kVoiceRowWidth; ++i) {
      v.hint[i] = shown.at(kVoiceRowX1 + static_cast<int>(i), kVoiceRow);
    }
  }
  VoiceRowCells cells = v.hint;
  if (v.playingKey != 0) {
    cells = PlayingRow(v, v.player->Playback());
  } else if (!v.notice.empty()) {
    cells = RowOf(" " + v.notice, kVoiceNoticeAttr);
  }
  v.rowUsed = showing;
  bool same = true;
  for (std::size_t i = 0; i < cells.size() && same; ++i) {
    same = shown.at(kVoiceRowX1 + static_cast<int>(i), kVoiceRow) == cells[i];
  }
  if (same) return;
  Screen& screen = con.screen();
  for (std::size_t i = 0; i < cells.size(); ++i) {
    screen.at(kVoiceRowX1 + static_cast<int>(i), kVoiceRow) = cells[i];
  }
}

void Notice(Session& s, std::string text) {
  s.voice.notice = std::move(text);
  s.voice.noticeUntil = s.machine.PeriodicTicks() + kNoticeTicks;
  DrawRow(s);
}

void Release(VoiceKeyerState& v) {
  if (v.keyed && v.ptt) v.ptt->SetPtt(false);
  v.keyed = false;
  v.playingKey = 0;
}

// Plays the key's message; false, with a notice, when it cannot be played.
bool Start(Session& s, int key) {
  VoiceKeyerState& v = s.voice;
  ClipLoad load = LoadVoiceClip(v.folder / VoiceFileName(key));
  if (load.problem == ClipProblem::kNone && !v.player) load.problem = ClipProblem::kNotBuiltIn;
  if (load.problem != ClipProblem::kNone) {
    Notice(s, ProblemText(key, load.problem));
    return false;
  }
  // A radio that does not answer might take the PTT command late, after the message.
  if (v.ptt && !v.ptt->Snapshot().answering) {
    Notice(s, "RIG ? - not sent");
    return false;
  }
  // The end releases the radio from the player's thread too: the program's flow may be held
  // where the key wait does not run (the screen saver, a long write).
  Rig* ptt = v.ptt;
  v.player->Play(std::move(*load.clip), [ptt] {
    if (ptt) ptt->SetPtt(false);
  });
  v.play = v.player->Playback().plays;
  v.playingKey = key;
  v.notice.clear();
  if (v.ptt) {
    v.ptt->SetPtt(true);
    v.keyed = true;
  }
  DrawRow(s);
  return true;
}

}  // namespace

std::string VoiceFileName(int key) {
  std::string name(1, 'F');
  name += std::to_string(key);
  return name + ".WAV";
}

void PlayVoiceKey(Session& s, int key) {
  VoiceKeyerState& v = s.voice;
  if (!v.folderGiven && v.playingKey == 0 && !AnyMessage(v.folder)) return;
  if (v.player) v.player->Stop();
  Release(v);
  v.repeatAt.reset();
  v.repeating = Start(s, key) && key == 1 && v.cqRepeatSeconds > 0;
  if (v.playingKey == 0) DrawRow(s);
}

void StopVoice(Session& s) {
  VoiceKeyerState& v = s.voice;
  v.repeating = false;
  v.repeatAt.reset();
  if (v.playingKey == 0) return;
  v.player->Stop();
  Release(v);
  DrawRow(s);
}

void NoteKeyForVoice(Session& s) {
  s.voice.repeating = false;
  s.voice.repeatAt.reset();
}

bool VoiceKeyerIdle(const VoiceKeyerState& v) {
  return v.playingKey == 0 && v.notice.empty() && !v.rowUsed && !v.repeatAt;
}

void PollVoice(Session& s) {
  VoiceKeyerState& v = s.voice;
  if (VoiceKeyerIdle(v)) return;
  const std::uint64_t now = s.machine.PeriodicTicks();
  if (v.playingKey != 0) {
    const VoicePlayback playback = v.player->Playback();
    if (playback.plays == v.play && !playback.playing) {
      const int key = v.playingKey;
      Release(v);
      if (!playback.error.empty()) {
        v.repeating = false;
        Notice(s, "Sound device ?");
      } else if (key == 1 && v.repeating) {
        v.repeatAt = now + TicksOf(v.cqRepeatSeconds);
      }
    } else if (v.keyed && !v.ptt->Snapshot().answering) {
      // Sending on with a radio that is not heard from could leave it keyed unseen.
      v.player->Stop();
      Release(v);
      v.repeating = false;
      Notice(s, "RIG ? - stopped");
    }
  }
  if (v.repeatAt && now >= *v.repeatAt) {
    v.repeatAt.reset();
    v.repeating = Start(s, 1);
  }
  if (!v.notice.empty() && now >= v.noticeUntil) v.notice.clear();
  DrawRow(s);
}

void ReleaseVoice(VoiceKeyerState& v) {
  if (v.player) v.player->Stop();
  Release(v);
  v.repeating = false;
  v.repeatAt.reset();
}

}  // namespace miru
