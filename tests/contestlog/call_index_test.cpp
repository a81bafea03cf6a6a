// The index of the logged calls behind the live list and the duplicate check: the same answers
// as a walk of the whole log, whatever was written and reported in between.

#include "contestlog/call_index.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "contestlog/contest_log.h"
#include "contestlog/dupe_check.h"
#include "log_fixture.h"

namespace miru {
namespace {

using testing::Contact;
using testing::MakeLog;

// The live list's rule read straight off the log.
std::vector<int> Scan(const ContestLog& log, const std::string& text, int last, int skip,
                      std::size_t limit) {
  std::vector<int> found;
  if (text.empty()) return found;
  for (int i = 1; i <= last && found.size() < limit; ++i) {
    if (i != skip && log.at(i).call.str().find(text) != std::string::npos) found.push_back(i);
  }
  return found;
}

// Calls and texts from a few characters, so that pairs and triples recur across calls and a
// text's rarest triple often holds calls without the whole text.
std::string RandomText(std::mt19937& random, std::size_t longest) {
  static const char kChars[] = "CT1AB/7";
  std::string text(random() % (longest + 1), ' ');
  for (char& c : text) c = kChars[random() % 7];
  return text;
}

TEST(CallIndex, ContainingAnswersAsAWalkOfTheLogAfterReportedWrites) {
  std::mt19937 random(1414);
  ContestLog log = MakeLog({});
  for (int i = 1; i <= 60; ++i) log.at(i).call = RandomText(random, 14);
  log.next = log.current = 61;
  for (int step = 0; step < 4000; ++step) {
    const int i = 1 + static_cast<int>(random() % static_cast<unsigned>(log.next));
    switch (random() % 6) {
      case 0:  // a call written, an older one or the entry line's
        log.at(i).call = RandomText(random, 14);
        NoteCallChanged(log, i);
        break;
      case 1:  // a whole record written
        log.at(i) = testing::MakeQso(i, Contact{RandomText(random, 14)});
        NoteCallChanged(log, i);
        break;
      case 2:  // another contact current, or the entry line
        log.current = i;
        break;
      case 3:  // the current contact's call typed at, as the editor does
        log.currentRecord().call = RandomText(random, 14);
        NoteCallChanged(log, log.current);
        break;
      case 4:  // the entry line finished
        if (log.next < 200) {
          if (log.current == log.next) ++log.current;
          ++log.next;
        }
        break;
      default:
        break;
    }
    std::string text = RandomText(random, 5);
    const std::string& call = log.at(1 + static_cast<int>(random() % 60)).call.str();
    if (random() % 3 == 0 && call.size() > 2) text = call.substr(random() % (call.size() - 2));
    const std::size_t limit = random() % 2 ? 24 : 1 + random() % 5;
    const int last = log.next - 1;
    ASSERT_EQ(ContactsContaining(log, text, last, log.current, limit),
              Scan(log, text, last, log.current, limit))
        << "step " << step << ": \"" << text << "\"";
    ASSERT_TRUE(CallIndexAgrees(log)) << "step " << step;
  }
}

// A log indexed whole at once, as a load does it, answers both searches as a walk of the log,
// and still does once some of its calls were written again and indexed one by one.
TEST(CallIndex, ALogIndexedAtOnceAnswersAsAWalkOfTheLog) {
  std::mt19937 random(1406);
  constexpr int kLogged = 500;
  ContestLog log = MakeLog({});
  for (int i = 1; i <= kLogged; ++i) log.at(i).call = RandomText(random, 14);
  log.next = log.current = kLogged + 1;
  for (int round = 0; round < 3; ++round) {
    for (int query = 0; query < 200; ++query) {
      std::string text = RandomText(random, 5);
      const std::string& call = log.at(1 + static_cast<int>(random() % kLogged)).call.str();
      if (query % 2 == 0 && call.size() > 2) text = call.substr(random() % (call.size() - 2));
      ASSERT_EQ(ContactsContaining(log, text, kLogged, log.current, 24),
                Scan(log, text, kLogged, log.current, 24))
          << "round " << round << ": \"" << text << "\"";
    }
    for (int query = 0; query < 200; ++query) {
      const FixedText<14> wanted =
          NormaliseCall(log.at(1 + static_cast<int>(random() % kLogged)).call);
      const int last = 1 + static_cast<int>(random() % kLogged);
      std::vector<int> same;
      for (int i = 1; i <= last; ++i) {
        if (!wanted.empty() && NormaliseCall(log.at(i).call) == wanted) same.push_back(i);
      }
      ASSERT_EQ(ContactsWithNormalisedCall(log.callIndex, wanted, last), same)
          << "round " << round << ": " << wanted.str() << " up to " << last;
    }
    for (int write = 0; write < 40; ++write) {
      const int i = 1 + static_cast<int>(random() % kLogged);
      log.at(i).call = RandomText(random, 14);
      NoteCallChanged(log, i);
    }
    RefreshCallIndex(log, kLogged, log.current);
  }
}

// The check a debug build makes after each refresh is a real one: a write nobody reports
// leaves the entry behind its call, and reporting it brings the entry up again.
TEST(CallIndex, AnUnreportedWriteIsToldAndAReportedOneMended) {
  ContestLog log = MakeLog({{"CT1ABC"}, {"EA1XX"}, {"DL1AA"}});
  EXPECT_EQ(ContactsContaining(log, "EA1", 3, 4, 24), std::vector<int>{2});
  log.at(2).call = "K1ABC";
  EXPECT_FALSE(CallIndexAgrees(log));
  NoteCallChanged(log, 2);
  EXPECT_EQ(ContactsContaining(log, "ABC", 3, 4, 24), (std::vector<int>{1, 2}));
  EXPECT_TRUE(ContactsContaining(log, "EA1", 3, 4, 24).empty());
  EXPECT_TRUE(CallIndexAgrees(log));
}

// The current contact's call changes with every key typed; its entry is made again only when
// another contact is current, and until then it is never listed.
TEST(CallIndex, TheCurrentContactIsLeftOutAndIndexedOnceItIsNoLongerCurrent) {
  ContestLog log = MakeLog({{"CT1ABC"}, {"EA1XX"}, {"CT2ABC"}});
  log.current = 2;
  EXPECT_EQ(ContactsContaining(log, "ABC", 3, 2, 24), (std::vector<int>{1, 3}));
  log.at(2).call = "ABCD";
  NoteCallChanged(log, 2);
  EXPECT_EQ(ContactsContaining(log, "ABC", 3, 2, 24), (std::vector<int>{1, 3}));
  EXPECT_EQ(ContactsWithNormalisedCall(log.callIndex, "ABCD", 1), std::vector<int>{});
  log.current = 4;
  EXPECT_EQ(ContactsContaining(log, "ABC", 3, 4, 24), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(ContactsWithNormalisedCall(log.callIndex, "ABCD", 3), std::vector<int>{2});
  EXPECT_EQ(ContactsContaining(log, "ABC", 3, 4, 2), (std::vector<int>{1, 2}));
}

}  // namespace
}  // namespace miru
