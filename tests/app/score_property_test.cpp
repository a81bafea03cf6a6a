// Seeded random sessions of the operator's keys through the real program: at every key the
// program waits for, the statistics panel and the claimed score must be what the load rule
// gives for the LOG file the quit would write, and for the LOG file on disk, which must be
// that same file. A failure names its seed; MIRU_SEED=N runs that seed alone.

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <deque>
#include <random>
#include <string>
#include <vector>

#include "contestlog/contest_log.h"
#include "display/console/console.h"
#include "logging/score_agreement.h"
#include "logging/statistics.h"
#include "support/miru_files.h"
#include "support/program_driver.h"

namespace miru {
namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr int kSeeds = 4, kActionsPerSeed = 1500;
#else
constexpr int kSeeds = 12, kActionsPerSeed = 1500;
#endif

// Calls of a few countries, with their duplicates, CT stations, a portable and an unknown.
constexpr std::array kCalls = {"EA1AA",   "EA3QQ",  "DL1AA", "DL2BB", "F5XX",  "G4AA",
                               "CT1ABC",  "CT2XYZ", "I2AA",  "W1AW",  "EA8AB", "CT3FN",
                               "DL1AA/P", "QQ9ZZ",  "EA1AA", "JA1AA"};
constexpr std::array kExchanges = {"1", "12", "123", "LX", "PT", "BR", "XY", "L", "LXA", ""};

std::string PanelRowOf(const BandBook& book, BandIndex b) {
  auto right = [](long value, std::size_t width) {
    std::string text = std::to_string(value);
    return std::string(width > text.size() ? width - text.size() : 0, ' ') + text;
  };
  const auto i = static_cast<std::size_t>(b);
  return BandTable[i].str() + " " + right(book.totals[i].qsoCount, 3) + " " +
         right(MultCount(book.lists[i]), 3) + " " + right(book.totals[i].pointTotal, 5);
}

// One seed's session: keys chosen as the operator's actions, a check after every key.
class KeySession {
 public:
  explicit KeySession(unsigned seed) : seed_(seed), rng_(seed) {
    d_.dir.Write("T.PAR", testing::kParFileNotWorked);
    d_.PassStartUp();
  }

  // Empty when every check held; otherwise the first failure with the keys that led to it.
  std::string Run() {
    for (int i = 0; i < kActionsPerSeed; ++i) AddAction();
    d_.Start({"T"});
    if (failure_.empty() && d_.status) failure_ = "the program ended: " + d_.program->exitMessage();
    if (failure_.empty() && d_.keys.pending() != 0) failure_ = "keys left over";
    return failure_;
  }
  int checks() const { return checks_; }
  int logged() { return d_.program ? d_.session().log.next - 1 : 0; }

 private:
  void Key(std::uint8_t ch, const std::string& name) {
    d_.keys.Key(ch);
    Check(name);
  }
  void Extended(std::uint8_t scan, const std::string& name) {
    d_.keys.Extended(scan);
    Check(name);
  }
  void Type(std::string_view text) {
    for (char c : text) Key(static_cast<std::uint8_t>(c), std::string(1, c));
  }
  int Pick(int n) { return static_cast<int>(rng_() % static_cast<unsigned>(n)); }

  void AddAction() {
    const int pick = Pick(100);
    if (pick < 14) {
      Type(kCalls[static_cast<std::size_t>(Pick(kCalls.size()))]);
    } else if (pick < 40) {
      Key(key::kEnter, "Enter");
    } else if (pick < 48) {
      Type(kExchanges[static_cast<std::size_t>(Pick(kExchanges.size()))]);
    } else if (pick < 51) {
      Type(Pick(2) ? "5" : "7");
    } else if (pick < 54) {
      Key(key::kTab, "Tab");
    } else if (pick < 57) {
      Key(' ', "Space");
    } else if (pick < 61) {
      Key(key::kBackspace, "Backspace");
    } else if (pick < 66) {
      Extended(Pick(2) ? key::kAltF1 : key::kAltF2, "Alt-F1/F2");
    } else if (pick < 70) {
      Key(key::kCtrlP, "Ctrl-P");
      for (int n = Pick(4); n > 0; --n) Extended(Pick(3) ? key::kDown : key::kUp, "Up/Down");
      Key(key::kEsc, "Esc");
    } else if (pick < 72) {
      Extended(key::kAltH, "Alt-H");
      Key(key::kEsc, "Esc");
    } else if (pick < 74) {
      Extended(key::kAltF, "Alt-F");
      if (Pick(2)) {
        Type("1530");
        Key(key::kEnter, "Enter");
        Key(key::kEnter, "Enter");
      } else {
        Key(key::kEsc, "Esc");
      }
    } else if (pick < 84) {
      Extended(Pick(3) ? key::kUp : key::kDown, "Up/Down");
    } else if (pick < 86) {
      static constexpr std::array kMoves = {key::kCtrlHome, key::kCtrlEnd, key::kPgUp,
                                            key::kPgDn,     key::kAltB,    key::kAltE};
      Extended(kMoves[static_cast<std::size_t>(Pick(kMoves.size()))], "a move");
    } else if (pick < 89) {
      Extended(key::kAltW, "Alt-W");
    } else if (pick < 92) {
      Extended(key::kInsert, "Insert");
    } else if (pick < 94) {
      Extended(key::kAltP, "Alt-P");
    } else if (pick < 96) {
      Extended(key::kAltX, "Alt-X");
      Key('N', "N");
    } else if (pick < 98) {
      Extended(key::kHome, "Home");
    } else {
      d_.keys.Pause(std::chrono::seconds(Pick(120)));
    }
  }

  // The checks, after the key named: the panel and the totals of the last refresh against the
  // LOG the quit would write and the one on disk, and the panel on the screen when it shows.
  void Check(const std::string& name) {
    recent_.push_back(name);
    if (recent_.size() > 24) recent_.pop_front();
    const int step = ++keys_;
    d_.keys.Then([this, step] {
      if (!failure_.empty()) return;
      ++checks_;
      const miru::Session& s = d_.session();
      const std::vector<std::uint8_t> quit = StoredLogBytes(s.log);
      std::string problem = ScoreDisagreement(quit, s.book, s.totals);
      const std::string disk = d_.dir.Exists("T.LOG") ? d_.dir.Read("T.LOG") : std::string();
      if (problem.empty() && std::string(quit.begin(), quit.end()) != disk) {
        problem = "the LOG file on disk is not the one the quit would write";
      }
      if (problem.empty() && d_.dir.Exists("T.JNL")) problem = "a journal left behind";
      if (problem.empty() && d_.Row(kStatsY1 + 1, 67, 76) == "STATISTICS") {
        for (BandIndex b = 2; b <= kBandCount && problem.empty(); ++b) {
          const std::string shown = d_.Row(kStatsY1 + b + 4, 63, 79);
          if (shown != PanelRowOf(s.book, b)) problem = "the panel shows \"" + shown + "\"";
        }
      }
      if (problem.empty()) return;
      std::string keys;
      for (const std::string& k : recent_) keys += k + " ";
      failure_ = "seed " + std::to_string(seed_) +
                 " (replay with MIRU_SEED=" + std::to_string(seed_) + "), key " +
                 std::to_string(step) + ": " + problem + "\n  keys before it: " + keys;
      throw ScriptEnded();
    });
  }

  unsigned seed_;
  std::mt19937 rng_;
  testing::ProgramDriver d_;
  std::deque<std::string> recent_;
  std::string failure_;
  int keys_ = 0;
  int checks_ = 0;
};

TEST(ScoreProperty, ThePanelIsTheLogsScoreAtEveryKey) {
  std::vector<unsigned> seeds;
  if (const char* one = std::getenv("MIRU_SEED")) {
    seeds.push_back(static_cast<unsigned>(std::strtoul(one, nullptr, 10)));
  } else {
    for (int i = 1; i <= kSeeds; ++i) seeds.push_back(static_cast<unsigned>(i));
  }
  for (unsigned seed : seeds) {
    KeySession session(seed);
    const std::string failure = session.Run();
    ASSERT_EQ(failure, "");
    // A session that logged nothing would have checked nothing worth checking.
    EXPECT_GT(session.logged(), 5) << "seed " << seed;
    EXPECT_GT(session.checks(), kActionsPerSeed) << "seed " << seed;
  }
}

}  // namespace
}  // namespace miru
