// The voice keyer in the program, on a fake sound card and a fake rig: F-keys play their
// message with the radio keyed for exactly the playing, the help hint's row shows the key and
// the seconds left, typing goes on meanwhile, and every way a playing ends releases the radio.

#include <gtest/gtest.h>
#include <signal.h>

#include <memory>
#include <string>

#include "display/console/console.h"
#include "logging/voice_keys.h"
#include "rig/fake_rig.h"
#include "support/miru_files.h"
#include "support/program_driver.h"
#include "support/voice_files.h"
#include "voice/fake_player.h"

namespace miru {
namespace {

using namespace std::chrono_literals;

// Runs the program in-process against a fake player and, where a test asks for one, a fake rig. A
// test first queues a whole script of keys, pauses and checks on the driver; nothing happens until
// Run or Start plays it, and each check in a Then runs at its own place among the keys. The checks
// compare three views of the same moment: the clips the player was given, whether the rig is
// keyed, and the text and colour of the voice row. Files, options and the rig must therefore be
// set up before the start.
constexpr char kHint[] = "    Alt-H   HELP   ";
constexpr int kEntryRow = 7;
// 20000 samples at 8000 a second; the odd half second shows how the countdown rounds.
const std::vector<std::int16_t> kCq = testing::Tone(8000 * 5 / 2);   // 2.5 s
const std::vector<std::int16_t> kExchange = testing::Tone(8000, 2);  // 1 s

// A contest with messages on F1 and F2 only, so the other F-keys stand for keys without a file. A
// test may add or remove files until it calls Run.
struct VoiceContest : testing::ProgramDriver {
  FakePlayer* player = nullptr;  // owned by the program

  VoiceContest() {
    dir.Write("T.PAR", testing::kParFileNotWorked);
    dir.Write("F1.WAV", testing::MonoWav(8000, kCq));
    dir.Write("F2.WAV", testing::MonoWav(8000, kExchange));
    // The program gets the ownership and the test keeps a plain pointer. It is null until the
    // program makes its player, so use it only inside a Then or after the start, and not once the
    // program is gone.
    makePlayer = [this](const std::string&) {
      auto fake = std::make_unique<FakePlayer>();
      player = fake.get();
      return fake;
    };
  }
  void WithRig() { UseFakeRig(); }
  // For scripts that leave the program running: a status would mean that it ended early. Tests
  // that quit or send a signal call Start themselves.
  void Run() {
    Start({"T"});
    ASSERT_FALSE(status) << program->exitMessage();
  }
  // Counts up from the code of F1, so F(10) is kF1 + 9; the sum is an int and needs the cast back
  // to a key code.
  HeadlessFrontEnd& F(int n) { return keys.Extended(static_cast<std::uint8_t>(key::kF1 + n - 1)); }
  // A key wait passes, the key-wait hook with it.
  void Settle() { keys.Pause(60ms); }
  std::string VoiceRow() { return Row(kVoiceRow, kVoiceRowX1, kVoiceRowX2); }
  // The call field is 14 cells wide, hence the trailing spaces in the expected texts.
  std::string Call() { return Row(kEntryRow, 15, 28); }
};

std::string Padded(std::string text) {
  // Fills up to the row's width, so a comparison also proves that nothing of an earlier, longer
  // text is left.
  text.resize(kVoiceRowWidth, ' ');
  return text;
}

TEST(VoiceProgram, AnFKeyPlaysItsMessageWithTheRadioKeyedAndTheRowCountingDown) {
  VoiceContest d;
  d.WithRig();
  d.PassStartUp();
  std::uint8_t hintAttr = 0;
  // Read while the program runs, before the first message, so that the end of the test can compare
  // with the colours really drawn.
  d.keys.Then([&] { hintAttr = d.Attr(kVoiceRowX1, kVoiceRow); });
  d.F(1);
  d.Settle();
  d.keys.Then([&] {
    ASSERT_EQ(d.player->clips().size(), 1u);
    EXPECT_EQ(d.player->clips()[0].samples, kCq);
    EXPECT_TRUE(d.rig->keyed());
    // 2.5 s are left and the row says 3: part seconds are rounded up.
    EXPECT_EQ(d.VoiceRow(), Padded(" F1  3 s"));
    EXPECT_EQ(d.Attr(kVoiceRowX1, kVoiceRow), kVoiceOnAirAttr);
    // Plays 12000 of the 20000 samples; the 8000 left are the 1 s expected below.
    d.player->Advance(8000 * 3 / 2);
  });
  // Typing goes on while the message plays.
  d.keys.Type("CT1XYZ");
  d.Settle();
  d.keys.Then([&] {
    EXPECT_EQ(d.VoiceRow(), Padded(" F1  1 s"));
    EXPECT_EQ(d.Call(), "CT1XYZ        ");
    EXPECT_TRUE(d.rig->keyed());
    d.player->End();
  });
  d.Settle();
  d.keys.Then([&] {
    EXPECT_FALSE(d.rig->keyed());
    EXPECT_EQ(d.VoiceRow(), kHint);
    // Both ends of the row, as the message's colour must be gone from its whole width.
    EXPECT_EQ(d.Attr(kVoiceRowX1, kVoiceRow), hintAttr);
    EXPECT_EQ(d.Attr(kVoiceRowX2, kVoiceRow), hintAttr);
  });
  d.Run();
}

TEST(VoiceProgram, AnotherFKeySwitchesAndEscStopsInEveryFieldOfTheEntryLine) {
  VoiceContest d;
  d.WithRig();
  d.PassStartUp();
  d.F(1);
  d.keys.Type("CT1XYZ");
  d.F(2);
  d.Settle();
  d.keys.Then([&] {
    // The list keeps the clips already stopped, so F1's is still the first and the count tells how
    // many were started.
    ASSERT_EQ(d.player->clips().size(), 2u);
    EXPECT_EQ(d.player->clips()[1].samples, kExchange);
    EXPECT_EQ(d.VoiceRow(), Padded(" F2  1 s"));
    EXPECT_TRUE(d.rig->keyed());
  });
  d.keys.Key(key::kEsc);
  d.Settle();
  d.keys.Then([&] {
    EXPECT_FALSE(d.player->Playback().playing);
    EXPECT_FALSE(d.rig->keyed());
    EXPECT_EQ(d.VoiceRow(), kHint);
    EXPECT_EQ(d.Call(), "CT1XYZ        ");  // Esc leaves the call as it was
  });
  // In the exchange field.
  d.keys.Key(key::kEnter).Key(key::kEnter).Key(key::kEnter);
  d.F(2);
  d.keys.Key(key::kEsc);
  d.Settle();
  d.keys.Then([&] {
    EXPECT_EQ(d.player->clips().size(), 3u);
    EXPECT_FALSE(d.player->Playback().playing);
    EXPECT_FALSE(d.rig->keyed());
  });
  d.Run();
}

TEST(VoiceProgram, AMessageThatCannotBePlayedIsANoticeAndKeysNothing) {
  VoiceContest d;
  d.WithRig();
  d.dir.Write("F4.WAV", "not a sound file");
  d.dir.Write("F5.WAV", testing::WavBytes(1, 8000, 16, ""));
  const struct {
    int key;
    const char* notice;
  } cases[] = {{3, " F3.WAV missing"},
               {4, " F4.WAV not WAV"},
               {5, " F5.WAV empty"},
               {10, " F10.WAV missing"}};
  d.PassStartUp();
  // No clip and no PTT call may have come from any case so far, since both counts run on through
  // the loop.
  for (const auto& c : cases) {
    d.F(c.key);
    d.Settle();
    // The case is copied because the check runs in Run, after this loop has ended.
    d.keys.Then([&d, c] {
      EXPECT_EQ(d.VoiceRow(), Padded(c.notice)) << c.key;
      EXPECT_EQ(d.Attr(kVoiceRowX1, kVoiceRow), kVoiceNoticeAttr);
      EXPECT_EQ(d.player->clips().size(), 0u);
      EXPECT_EQ(d.rig->pttCalls(), 0);
    });
  }
  // The notice goes after about two seconds.
  d.keys.Pause(2100ms);
  d.keys.Then([&] { EXPECT_EQ(d.VoiceRow(), kHint); });
  // A key whose file cannot be played stops the message that plays.
  d.F(1);
  // F3 has no file, yet pressing it must end F1's message and release the rig.
  d.F(3);
  d.Settle();
  d.keys.Then([&] {
    EXPECT_FALSE(d.player->Playback().playing);
    EXPECT_FALSE(d.rig->keyed());
  });
  d.Run();
}

TEST(VoiceProgram, WithoutAnyMessageTheFKeysDoNothingAtAll) {
  VoiceContest d;
  d.WithRig();
  std::filesystem::remove(d.dir / "F1.WAV");
  std::filesystem::remove(d.dir / "F2.WAV");
  d.PassStartUp();
  // A call in the field, so that an Esc that changed it would show in the comparison.
  d.keys.Type("CT1");
  d.Settle();
  Screen before;
  d.keys.Then([&] { before = d.screen(); });
  for (int n = 1; n <= kVoiceKeys; ++n) d.F(n);
  d.keys.Key(key::kEsc);
  d.Settle();
  d.keys.Then([&] {
    // The whole screen, so even a notice about a missing file would fail here. Such notices come
    // only when at least one message exists.
    EXPECT_TRUE(d.screen() == before);
    EXPECT_EQ(d.rig->pttCalls(), 0);
  });
  d.Run();
}

TEST(VoiceProgram, ARigThatStopsAnsweringStopsTheMessageAndASilentOneGetsNone) {
  VoiceContest d;
  d.WithRig();
  d.PassStartUp();
  d.F(1);
  d.Settle();
  d.keys.Then([&] {
    EXPECT_TRUE(d.rig->keyed());
    d.rig->Silence();
  });
  d.Settle();
  d.keys.Then([&] {
    EXPECT_FALSE(d.player->Playback().playing);
    EXPECT_FALSE(d.rig->keyed());
    EXPECT_EQ(d.VoiceRow(), Padded(" RIG ? - stopped"));
  });
  d.F(2);
  d.Settle();
  d.keys.Then([&] {
    // Still the one clip of F1: with the rig silent, F2 must not reach the player at all.
    EXPECT_EQ(d.player->clips().size(), 1u);
    EXPECT_FALSE(d.rig->keyed());
    EXPECT_EQ(d.VoiceRow(), Padded(" RIG ? - not sent"));
  });
  d.Run();
}

TEST(VoiceProgram, ASoundCardThatFailsReleasesTheRadio) {
  VoiceContest d;
  d.WithRig();
  d.PassStartUp();
  d.F(2);
  d.Settle();
  d.keys.Then([&] { d.player->Fail("Cannot open sound device default: busy"); });
  d.Settle();
  d.keys.Then([&] {
    EXPECT_FALSE(d.rig->keyed());
    EXPECT_EQ(d.VoiceRow(), Padded(" Sound device ?"));
  });
  d.Run();
}

TEST(VoiceProgram, TheEndOfAMessageReleasesTheRadioAlsoWhereTheKeyWaitDoesNotRun) {
  VoiceContest d;
  d.WithRig();
  d.PassStartUp();
  d.F(2);
  d.keys.Extended(key::kAltM);  // the screen saver looks for keys without the key wait
  d.keys.Pause(200ms);
  d.keys.Then([&] {
    EXPECT_TRUE(d.rig->keyed());
    d.player->End();
    // Checked in the same step as the end, with no key wait between, so the release has to come
    // from the playing's end itself.
    EXPECT_FALSE(d.rig->keyed());
  });
  d.keys.Key(' ');
  d.Run();
}

TEST(VoiceProgram, WithoutARigTheMessagePlaysAndNothingIsKeyed) {
  VoiceContest d;
  d.PassStartUp();
  d.F(2);
  d.Settle();
  d.keys.Then([&] {
    EXPECT_EQ(d.player->clips().size(), 1u);
    EXPECT_EQ(d.VoiceRow(), Padded(" F2  1 s"));
    EXPECT_EQ(d.Attr(kVoiceRowX1, kVoiceRow), kVoicePlayAttr);
  });
  d.Run();
}

TEST(VoiceProgram, AutoCqRepeatsFOneAfterItsPauseUntilAKeyIsTyped) {
  VoiceContest d;
  d.WithRig();
  // The pauses below lie on both sides of these 4 s: 60 + 3500 ms is too early for a repeat, and
  // 600 ms more makes 4160 ms.
  d.voiceOptions.cqRepeatSeconds = 4;
  d.PassStartUp();
  d.F(1);
  d.Settle();
  d.keys.Then([&] { d.player->End(); });
  d.Settle();
  d.keys.Pause(3500ms);
  d.keys.Then([&] {
    EXPECT_EQ(d.player->clips().size(), 1u);  // still listening
    EXPECT_FALSE(d.rig->keyed());
  });
  d.keys.Pause(600ms);
  d.keys.Then([&] {
    ASSERT_EQ(d.player->clips().size(), 2u);
    EXPECT_EQ(d.player->clips()[1].samples, kCq);
    EXPECT_TRUE(d.rig->keyed());
    d.player->End();
  });
  d.Settle();
  // An answer: the call typed in the pause ends the calling.
  d.keys.Type("E");
  // Longer than the 4 s, so a repeat still pending would have added a third clip.
  d.keys.Pause(5s);
  d.keys.Then([&] {
    EXPECT_EQ(d.player->clips().size(), 2u);
    EXPECT_FALSE(d.rig->keyed());
  });
  // F2 while F1 repeats also ends the calling.
  d.F(1);
  d.Settle();
  d.keys.Then([&] { d.player->End(); });
  d.F(2);
  d.Settle();
  d.keys.Then([&] { d.player->End(); });
  d.keys.Pause(5s);
  // Two from before, then F1 and F2; a fifth would be F1 calling again.
  d.keys.Then([&] { EXPECT_EQ(d.player->clips().size(), 4u); });
  d.Run();
}

TEST(VoiceProgram, QuittingAndAnEndingSignalWhilePlayingReleaseTheRadio) {
  {
    VoiceContest d;
    d.WithRig();
    d.PassStartUp();
    d.F(1);
    d.keys.Extended(key::kAltX).Key('Y');
    // Not Run, which takes any status for a failure; here 0 is the result wanted.
    d.Start({"T"});
    ASSERT_EQ(d.status, 0);
    EXPECT_FALSE(d.rig->keyed());
    EXPECT_FALSE(d.player->Playback().playing);
  }
  {
    VoiceContest d;
    d.WithRig();
    d.PassStartUp();
    d.F(1);
    d.Settle();
    d.keys.Then([&] { EXPECT_TRUE(d.rig->keyed()); });
    d.keys.Signal(SIGTERM);
    d.Start({"T"});
    ASSERT_EQ(d.endedBySignal, SIGTERM);
    EXPECT_FALSE(d.rig->keyed());
    EXPECT_FALSE(d.player->Playback().playing);
  }
}

}  // namespace
}  // namespace miru
