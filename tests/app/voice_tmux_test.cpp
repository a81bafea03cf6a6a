// The real miru binary in tmux with real parts: the sound card is an ALSA `file` device the
// test configures, the radio Hamlib's dummy rig in rigctld. The radio is keyed while a message
// plays and released at its end, on Esc, on SIGTERM and after the daemon was killed; the card
// gets the WAV's samples; --record-voice records from the card.

#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "logging/voice_keys.h"
#include "support/miru_files.h"
#include "support/rigctld.h"
#include "support/temp_dir.h"
#include "support/tmux_session.h"
#include "support/voice_files.h"

namespace miru {
namespace {

using namespace std::chrono_literals;
using Lines = std::vector<std::string>;
using testing::TmuxSession;

// Plays messages through the real program and watches them from outside. The fixture starts
// rigctld, writes the contest and its WAV files, then starts miru in tmux with the rig's address
// and an ALSA configuration that sends the sound to a file. Each test on it sends keys, follows
// the voice row to know how far the message is, and asks rigctld itself whether the radio is
// keyed, so the program's own word is not relied on. The recording test needs no screen or rig and
// runs the binary directly.
const std::vector<std::int16_t> kCq = testing::Tone(8000 * 2);    // 2 s
const std::vector<std::int16_t> kShort = testing::Tone(4000, 3);  // 0.5 s
// Without the spaces that end the row: VoiceRowReads compares only as many cells as the text has.
constexpr char kHint[] = "    Alt-H   HELP";

class VoiceInTmux : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(testing::TmuxInstalled()) << "tmux is missing: scripts/deps installs it";
    ASSERT_TRUE(std::filesystem::exists(testing::kMiruBinary)) << "build the miru target first";
    // Before the session, because the daemon's address goes on miru's command line.
    ASSERT_TRUE(rigctld_.Start()) << rigctld_.error() << " (libhamlib-utils: scripts/deps)";
    ASSERT_TRUE(rigctld_.Rigctl({"F", "14200000"})) << rigctld_.error();
    std::filesystem::copy_file(testing::kShippedCountryFile, dir_ / "CTCTY.DAT");
    dir_.Write("V.PAR", "CT1ABC\r\nJOAO SILVA\r\nRUA A 1\r\n\r\nLX\r\n0\r\n");
    dir_.Write("F1.WAV", testing::MonoWav(8000, kCq));
    dir_.Write("F2.WAV", testing::MonoWav(8000, kShort));
    session_.emplace(TmuxSession::Options{
        dir_.path(),
        {testing::kMiruBinary, "--rig-model", "2", "--rig-port", rigctld_.address(), "V"},
        {"TERM=tmux-256color", "ALSA_CONFIG_PATH=" + device_.config().string()}});
    // PassStartUp gives back what it missed, so an empty result is the success.
    ASSERT_FALSE(tmux().PassStartUp()) << Screen();
    // The time check flushes the keyboard as it opens: an Esc sent before that is lost.
    const auto timeCheckGone = [](const Lines& lines) {
      for (const std::string& line : lines) {
        if (line.find("GMT OK?") != std::string::npos) return false;
      }
      return true;
    };
    // A second Esc goes out only if the time check is still there after a second; sent without
    // looking, it could reach the entry line instead.
    if (!tmux().WaitUntil(timeCheckGone, 1s)) tmux().SendKeys({"Escape"});
    ASSERT_TRUE(tmux().WaitUntil(timeCheckGone)) << Screen();
    // The rig's frequency is on the screen, so the program has reached the daemon before a test
    // keys it.
    ASSERT_TRUE(tmux().WaitForText("kHz")) << Screen();
  }
  TmuxSession& tmux() { return *session_; }
  std::string Screen() {
    std::string text(1, '\n');
    return text += tmux().Capture();
  }
  ::testing::AssertionResult VoiceRowReads(const std::string& text) {
    if (tmux().WaitUntil([&](const Lines& l) {
          // For " F1  2 s" these are the row's first 8 cells; what follows them is not compared.
          return TmuxSession::Cells(l, kVoiceRow, kVoiceRowX1,
                                    kVoiceRowX1 + static_cast<int>(text.size()) - 1) == text;
        }))
      return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "row 24 is not '" << text << "'" << Screen();
  }
  // rigctl t until it says `keyed`, for a few seconds at most.
  std::optional<bool> PttBecomes(bool keyed) {
    const auto until = std::chrono::steady_clock::now() + 5s;
    std::optional<bool> ptt;
    // Ends on the wanted state, on the time limit or when rigctld gives no answer. The last
    // reading is returned, so callers compare with true or false: an empty result, no answer at
    // all, then fails either way.
    while ((ptt = rigctld_.Ptt()) && *ptt != keyed && std::chrono::steady_clock::now() < until) {
      std::this_thread::sleep_for(20ms);
    }
    return ptt;
  }
  // The file as it stands now. Each playing begins it anew, so it holds the samples of the latest
  // message only.
  std::vector<std::int16_t> Played() { return testing::SamplesOf(dir_.Read("played.raw")); }

  // The order matters: device_ is built from dir_, and as members are destroyed in reverse, the
  // session goes first, while its folder, sound device and daemon still exist.
  testing::Rigctld rigctld_;
  testing::TempDir dir_;
  testing::AlsaFileDevice device_{dir_};
  std::optional<TmuxSession> session_;
};

TEST_F(VoiceInTmux, TheRadioIsKeyedForTheWholeMessageAndTheCardGetsItsSamples) {
  tmux().SendKeys({"F1"});
  ASSERT_TRUE(VoiceRowReads(" F1  2 s"));
  EXPECT_EQ(rigctld_.Ptt(), true) << rigctld_.error();
  tmux().Type("CT1XYZ");  // typing goes on meanwhile
  ASSERT_TRUE(tmux().WaitForText("CT1XYZ")) << Screen();
  ASSERT_TRUE(VoiceRowReads(" F1  1 s"));
  EXPECT_EQ(rigctld_.Ptt(), true) << rigctld_.error();
  ASSERT_TRUE(VoiceRowReads(kHint));
  // Asked repeatedly, since the daemon may report the release a little after the hint is back.
  EXPECT_EQ(PttBecomes(false), false) << rigctld_.error();
  // Sample for sample, so neither the start nor the end of the message was cut off.
  EXPECT_EQ(Played(), kCq);

  // Esc stops it at once; the card got only the start.
  tmux().SendKeys({"F1"});
  ASSERT_TRUE(VoiceRowReads(" F1  2 s"));
  // Makes sure the radio was keyed, or the release after Esc would prove nothing.
  ASSERT_EQ(PttBecomes(true), true) << rigctld_.error();
  tmux().SendKeys({"Escape"});
  ASSERT_TRUE(VoiceRowReads(kHint));
  EXPECT_EQ(PttBecomes(false), false) << rigctld_.error();
  const std::vector<std::int16_t> cut = Played();
  EXPECT_LT(cut.size(), kCq.size());
  // What was played must be the beginning of the message, unchanged.
  EXPECT_TRUE(std::equal(cut.begin(), cut.end(), kCq.begin()));

  // Another key plays its own message.
  tmux().SendKeys({"F1"});
  ASSERT_TRUE(VoiceRowReads(" F1  2 s"));
  tmux().SendKeys({"F2"});
  // Half a second is left at most, shown rounded up as 1 s.
  ASSERT_TRUE(VoiceRowReads(" F2  1 s"));
  ASSERT_TRUE(VoiceRowReads(kHint));
  EXPECT_EQ(PttBecomes(false), false) << rigctld_.error();
  EXPECT_EQ(Played(), kShort);
}

TEST_F(VoiceInTmux, SigtermWhilePlayingReleasesTheRadio) {
  tmux().SendKeys({"F1"});
  ASSERT_TRUE(VoiceRowReads(" F1  2 s"));
  ASSERT_EQ(PttBecomes(true), true) << rigctld_.error();
  const int pid = tmux().CommandPid();
  // kill() takes 0 or a negative number for a whole group of processes, so the test must stop here
  // without a real pid.
  ASSERT_GT(pid, 0) << tmux().PaneState();
  ASSERT_EQ(::kill(pid, SIGTERM), 0);
  // A program ended by a signal is reported as 128 plus its number, 143 for SIGTERM.
  EXPECT_EQ(tmux().WaitForExit(5s), 128 + SIGTERM) << Screen();
  // Released by the program itself, before it ended: no waiting here.
  EXPECT_EQ(rigctld_.Ptt(), false) << rigctld_.error();
}

TEST_F(VoiceInTmux, AKilledRigDaemonStopsTheMessageAndTheNewOneIsNotKeyed) {
  tmux().SendKeys({"F1"});
  ASSERT_TRUE(VoiceRowReads(" F1  2 s"));
  ASSERT_EQ(PttBecomes(true), true) << rigctld_.error();
  rigctld_.Kill();
  ASSERT_TRUE(VoiceRowReads(" RIG ? - stopped"));
  // Taken once the message has stopped, to compare after the daemon is back: the rest must not be
  // played then.
  const std::size_t played = Played().size();
  EXPECT_LT(played, kCq.size());
  ASSERT_TRUE(rigctld_.Start()) << rigctld_.error();
  ASSERT_TRUE(tmux().WaitForText("14")) << Screen();
  std::this_thread::sleep_for(1500ms);  // the rig found again and polled a few times
  EXPECT_EQ(rigctld_.Ptt(), false) << rigctld_.error();
  EXPECT_EQ(Played().size(), played);

  // A new message must key the new daemon, which shows that the rig is in use again and that the
  // check above did not pass merely for want of a connection.
  tmux().SendKeys({"F2"});
  ASSERT_TRUE(VoiceRowReads(" F2  1 s"));
  EXPECT_EQ(PttBecomes(true), true) << rigctld_.error();
  EXPECT_EQ(PttBecomes(false), false) << rigctld_.error();
}

// Processes running miru --ptt-guard for the rig at this address.
int GuardsFor(const std::string& address) {
  int count = 0;
  for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
    // The arguments in cmdline are separated by zero bytes, so the two texts are searched for one
    // by one. Entries of /proc that are no process have no such file; they read as empty and do
    // not match.
    std::ifstream in(entry.path() / "cmdline", std::ios::binary);
    const std::string line(std::istreambuf_iterator<char>(in), {});
    // Both are needed: miru itself has the address on its command line, and a guard of another rig
    // has the option.
    if (line.find("--ptt-guard") != std::string::npos && line.find(address) != std::string::npos) {
      ++count;
    }
  }
  return count;
}

// Whether the guards for the rig have ended, within a few seconds.
bool GuardsGone(const std::string& address) {
  const auto until = std::chrono::steady_clock::now() + 5s;
  while (GuardsFor(address) > 0) {
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(20ms);
  }
  return true;
}

TEST_F(VoiceInTmux, KilledWhileKeyedItsGuardReleasesTheRadio) {
  EXPECT_EQ(GuardsFor(rigctld_.address()), 0);  // none before the radio is first keyed
  tmux().SendKeys({"F1"});
  ASSERT_TRUE(VoiceRowReads(" F1  2 s"));
  ASSERT_EQ(PttBecomes(true), true) << rigctld_.error();
  EXPECT_EQ(GuardsFor(rigctld_.address()), 1);
  const int pid = tmux().CommandPid();
  ASSERT_GT(pid, 0) << tmux().PaneState();
  // SIGKILL cannot be caught, so the program has no chance to release the radio and only the
  // separate guard process can.
  ASSERT_EQ(::kill(pid, SIGKILL), 0);
  EXPECT_EQ(tmux().WaitForExit(5s), 128 + SIGKILL) << Screen();
  EXPECT_EQ(PttBecomes(false), false) << rigctld_.error();
  // The guard must also end after its work, not stay on without its program.
  EXPECT_TRUE(GuardsGone(rigctld_.address()));
}

TEST_F(VoiceInTmux, AfterQuittingNoGuardStaysBehind) {
  tmux().SendKeys({"F2"});
  ASSERT_TRUE(VoiceRowReads(" F2  1 s"));
  // Sent while the short message may still be playing; however far it got, the radio must be
  // released when the program has ended.
  tmux().SendKeys({"M-x"});
  ASSERT_TRUE(tmux().WaitForText("Are you sure ?  (Y/N)")) << Screen();
  tmux().SendKeys({"y"});
  ASSERT_EQ(tmux().WaitForExit(5s), 0) << tmux().PaneState();
  EXPECT_EQ(rigctld_.Ptt(), false) << rigctld_.error();
  EXPECT_TRUE(GuardsGone(rigctld_.address()));
}

TEST(VoiceRecording, RecordVoiceWritesTheCardsSamplesIntoTheKeysFile) {
  testing::TempDir dir;
  testing::AlsaFileDevice device(dir);
  // Two seconds at 16000 samples a second, twice the limit given below, so the recording has to
  // stop by itself.
  const std::vector<std::int16_t> voice = testing::Tone(16000 * 2, 5);
  dir.Write("recorded.raw", testing::SampleBytes(voice));
  // Made here because --record-voice does not create the folder, as the last part of the test
  // shows.
  std::filesystem::create_directory(dir / "voice");
  const testing::ProcessResult result =
      testing::RunProcess({testing::kMiruBinary, "--record-voice", "F3", "--voice-dir",
                           (dir / "voice").string(), "--record-limit", "1"},
                          {"ALSA_CONFIG_PATH=" + device.config().string()});
  ASSERT_EQ(result.status, 0) << result.output;
  EXPECT_NE(result.output.find("Recording F3.WAV for up to 1 s"), std::string::npos)
      << result.output;
  EXPECT_NE(result.output.find("F3.WAV: 1.0 s recorded"), std::string::npos) << result.output;
  const std::string wav = dir.Read("voice/F3.WAV");
  ASSERT_GT(wav.size(), 44u);
  EXPECT_EQ(wav.substr(0, 4), "RIFF");
  // The last 32000 bytes are 16000 samples of 2 bytes, the one second allowed. Counting from the
  // end keeps the test free of the header's exact length.
  EXPECT_EQ(testing::SamplesOf(wav.substr(wav.size() - 2 * 16000)),
            std::vector<std::int16_t>(voice.begin(), voice.begin() + 16000));
  // F3.WAV alone: no other file may be left beside it.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir / "voice"),
                          std::filesystem::directory_iterator()),
            1);

  // A folder that does not exist is refused with status 1 and not created.
  const testing::ProcessResult refused = testing::RunProcess(
      {testing::kMiruBinary, "--record-voice", "F3", "--voice-dir", (dir / "none").string()});
  EXPECT_EQ(refused.status, 1) << refused.output;
  EXPECT_FALSE(std::filesystem::exists(dir / "none"));
}

}  // namespace
}  // namespace miru
