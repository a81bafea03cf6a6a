// Strange keys: long random key sequences from the operator's whole key set, and beyond it,
// must never break the program or the LOG file.

#include <gtest/gtest.h>

#include <array>
#include <random>

#include "display/console/console.h"
#include "support/program_driver.h"

namespace miru {
namespace {

constexpr std::array<std::uint8_t, 48> kExtended = {key::kUp,
                                                    key::kDown,
                                                    key::kLeft,
                                                    key::kRight,
                                                    key::kHome,
                                                    key::kEnd,
                                                    key::kPgUp,
                                                    key::kPgDn,
                                                    key::kInsert,
                                                    key::kDel,
                                                    key::kCtrlHome,
                                                    key::kCtrlEnd,
                                                    key::kCtrlPgUp,
                                                    key::kCtrlPgDn,
                                                    key::kF11,
                                                    key::kCtrlF1,
                                                    key::kCtrlF2,
                                                    key::kCtrlF3,
                                                    key::kCtrlF4,
                                                    key::kAltF1,
                                                    key::kAltF2,
                                                    key::kAltF8,
                                                    key::kAlt1,
                                                    key::kAltB,
                                                    key::kAltE,
                                                    key::kAltS,
                                                    key::kAltP,
                                                    key::kAltT,
                                                    key::kAltF,
                                                    key::kAltH,
                                                    key::kAltN,
                                                    key::kAltM,
                                                    key::kAltI,
                                                    key::kAltW,
                                                    key::kAltX,
                                                    1,
                                                    3,
                                                    15,
                                                    59,
                                                    68,
                                                    100,
                                                    133,
                                                    140,
                                                    200,
                                                    255,
                                                    0,
                                                    key::kUp,
                                                    key::kDown};

TEST(RandomKeys, NeverBreakTheProgramOrTheLogFile) {
  for (unsigned seed = 1; seed <= 12; ++seed) {
    SCOPED_TRACE(::testing::Message() << "seed " << seed);
    testing::ProgramDriver d;
    d.dir.Write("T.PAR", "CT1ABC\r\nJOAO\r\n\r\n\r\nLX\r\n0\r\n");
    // Every third run on a log of 8 slots, which the keys fill.
    const int capacity = seed % 3 == 0 ? 8 : kMaxCapacity;
    d.machine.set_largest_free_block(std::uint64_t{kBytesPerContact} * capacity);
    d.PassStartUp();
    std::mt19937 rng(seed);
    const std::string typed = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789/-59 LXPT";
    for (int i = 0; i < 6000; ++i) {
      const unsigned pick = rng() % 100;
      if (pick < 55) {
        d.keys.Key(static_cast<std::uint8_t>(typed[rng() % typed.size()]));
      } else if (pick < 75) {
        d.keys.Key(key::kEnter);
      } else if (pick < 80) {
        d.keys.Key(pick % 2 ? key::kTab : key::kBackspace);
      } else if (pick < 82) {
        d.keys.Key(static_cast<std::uint8_t>(rng() % 256));  // any byte, Esc and controls too
      } else if (pick < 98) {
        const std::uint8_t scan = kExtended[rng() % kExtended.size()];
        // Quitting would end the run early: answer the question with No.
        d.keys.Extended(scan);
        if (scan == key::kAltX) d.keys.Key('n');
        // The notebook would take the keys until an Esc; its own suite gives it random keys.
        if (scan == key::kAltN) d.keys.Key(key::kEsc);
        // The help stays until Esc, which random keys hardly ever give.
        if (scan == key::kAltH) d.keys.Key(key::kEsc);
      } else {
        d.keys.Pause(std::chrono::milliseconds(rng() % 2000));
      }
    }
    d.Start({"T"});
    if (d.status) continue;  // the word QUIT typed and answered: a normal end

    const Session& s = d.session();
    EXPECT_EQ(d.keys.pending(), 0u);  // every key was taken, none left the program stuck
    EXPECT_GT(s.log.next, std::min(10, capacity));  // and contacts were logged along the way
    EXPECT_LE(s.log.next, capacity + 1);
    ASSERT_GE(s.log.current, 1);
    ASSERT_LE(s.log.current, s.log.next);
    ASSERT_GE(s.view.currentRow, 1);
    ASSERT_LE(s.view.currentRow, 11);
    // Every finished new contact is in the file, and nothing else.
    const std::string log = d.dir.Exists("T.LOG") ? d.dir.Read("T.LOG") : std::string();
    EXPECT_EQ(log.size(), static_cast<std::size_t>(s.log.next - 1) * kQsoRecordSize);
    for (int i = 1; i < s.log.next; ++i) {
      const QsoRecord stored =
          DecodeQso(reinterpret_cast<const std::uint8_t*>(log.data()) + (i - 1) * kQsoRecordSize);
      EXPECT_EQ(stored.number, ContactNumberText(i)) << i;
      EXPECT_FALSE(stored.call.empty()) << i;
    }
  }
}

}  // namespace
}  // namespace miru
