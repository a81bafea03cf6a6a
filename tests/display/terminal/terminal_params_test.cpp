// Moves formatted without terminfo must be terminfo's own bytes, on every terminal the
// painter may meet; a form it does not know falls back to terminfo.

#include "display/terminal/terminal_params.h"

#include <gtest/gtest.h>

#include <string>

// Last: terminfo's header defines a macro for every capability name.
#include <term.h>

namespace miru {
namespace {

std::string Cap(const char* name) {
  char* s = ::tigetstr(const_cast<char*>(name));
  if (s == nullptr || s == reinterpret_cast<char*>(-1)) return {};
  return s;
}

TEST(ParamCap, EveryTerminalsMovesAreTerminfosBytes) {
  const char* terms[] = {"xterm-256color", "xterm", "linux", "vt100", "vt220", "screen",
                         "tmux-256color",  "ansi",  "rxvt",  "sun",   "cons25"};
  for (const char* term : terms) {
    int err = 0;
    ASSERT_EQ(::setupterm(term, -1, &err), 0) << term;
    for (const char* name : {"hpa", "vpa", "cub", "cuf", "cuu", "cud", "ech", "setaf"}) {
      const std::string cap = Cap(name);
      const ParamCap p(cap, 1);
      for (int a = 0; a <= 300; ++a) {
        std::string mine;
        p.Append(mine, a);
        ASSERT_EQ(mine, Param(cap, a)) << term << " " << name << " " << a;
        ASSERT_EQ(p.Length(a), mine.size()) << term << " " << name << " " << a;
      }
    }
    const std::string cup = Cap("cup");
    const ParamCap p(cup, 2);
    for (int row = 0; row <= 120; ++row) {
      for (int column = 0; column <= 260; column += 7) {
        std::string mine;
        p.Append(mine, row, column);
        ASSERT_EQ(mine, Param(cup, row, column)) << term << " cup " << row << "," << column;
        ASSERT_EQ(p.Length(row, column), mine.size()) << term;
      }
    }
    del_curterm(cur_term);
  }
}

TEST(ParamCap, KnowsTheDecimalFormsAndFallsBackForOthers) {
  struct Case {
    const char* cap;
    int params;
    bool direct;
  };
  const Case cases[] = {
      {"\x1b[%i%p1%d;%p2%dH", 2, true},  // ANSI cup, one-based
      {"\x1b[%p1%dG", 1, true},          // zero-based
      {"\x1b[%i%p1%dd", 1, true},
      {"\x1b=%p1%' '%+%c%p2%' '%+%c", 2, false},  // characters, not digits (VT52 style)
      {"\x1b[%p1%{8}%<%t3%p1%d%e38;5;%p1%d%;m", 1, false},
      {"\x1b[%p2%d;%p1%dR", 2, false},  // the column first
      // Decimal, but more text around the numbers than the direct form puts together.
      {"\x1b[0m\x1b[0m\x1b[0m\x1b[0m\x1b[0m\x1b[0m\x1b[0m\x1b[0m\x1b[0m\x1b[%i%p1%d;%p2%dH", 2,
       false},
      {"\x1b[%p1%dX\x1b[0m\x1b[0m\x1b[0m\x1b[0m\x1b[0m\x1b[0m\x1b[0m\x1b[0m\x1b[0m", 1, false},
  };
  for (const Case& c : cases) {
    const ParamCap p(c.cap, c.params);
    EXPECT_EQ(p.direct(), c.direct) << c.cap;
    for (int a : {0, 5, 9, 10, 99, 100}) {
      std::string mine;
      if (c.params == 1) {
        p.Append(mine, a);
        EXPECT_EQ(mine, Param(c.cap, a)) << c.cap;
        EXPECT_EQ(p.Length(a), mine.size()) << c.cap;
      } else {
        p.Append(mine, a, 99 - a);
        EXPECT_EQ(mine, Param(c.cap, a, 99 - a)) << c.cap;
        EXPECT_EQ(p.Length(a, 99 - a), mine.size()) << c.cap;
      }
    }
  }
  EXPECT_EQ(ParamCap("", 1).Length(3), 0u);
}

}  // namespace
}  // namespace miru
