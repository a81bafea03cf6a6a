#pragma once
// Small logs for the contest log tests: records with the fields that matter, and a console on
// the headless front end.

#include <initializer_list>
#include <string_view>

#include "contestlog/band_book.h"
#include "contestlog/contest_log.h"
#include "contestlog/log_view.h"
#include "display/console/console.h"
#include "display/machine/fake_machine.h"
#include "display/terminal/headless_front_end.h"
#include "support/temp_dir.h"

namespace miru::testing {

struct Contact {
  std::string_view call;
  std::string_view band = "20 ";
  std::string_view exchange = "";
  std::string_view country = "";
  std::uint8_t points = 1;
};

inline QsoRecord MakeQso(int index, const Contact& c) {
  QsoRecord qso;
  qso.number = ContactNumberText(index);
  qso.date = "140626";
  qso.time = "1203";
  qso.band = c.band;
  qso.call = c.call;
  qso.reportSent = "59";
  qso.reportReceived = "59";
  qso.exchangeReceived = c.exchange;
  qso.countryPrefix = c.country;
  qso.points = c.points;
  return qso;
}

// A log of the given contacts with the entry line current.
inline ContestLog MakeLog(std::initializer_list<Contact> contacts) {
  ContestLog log;
  AllocateLog(log, std::uint64_t{kMaxCapacity} * kBytesPerContact);
  int index = 0;
  for (const Contact& c : contacts) {
    ++index;
    log.at(index) = MakeQso(index, c);
  }
  log.next = index + 1;
  log.current = log.next;
  return log;
}

// A console on the headless front end, with the log window current as the entry loop has it.
struct ScreenFixture {
  TempDir dir;
  FakeMachine machine{dir.path()};
  HeadlessFrontEnd frontEnd{machine};
  Console con{frontEnd, machine};
  LogView view;

  ScreenFixture() { SelectLogWindow(con); }
  LogScreen logScreen() { return LogScreen{con, view}; }
  // Text of a log window row (1..11), window columns from..to.
  std::string LogRowText(int row, int from, int to) const {
    return ScreenText(con.screen(), kLogWindowY1 + row - 1, kLogWindowX1 + from - 1,
                      kLogWindowX1 + to - 1);
  }
};

}  // namespace miru::testing
