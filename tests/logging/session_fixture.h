#pragma once
// A logging session on the headless front end with the log window current, and a log of
// contacts whose calls carry their numbers, so that any row tells what it shows.

#include <gtest/gtest.h>

#include <string>

#include "contestlog/contest_log.h"
#include "contestlog/log_view.h"
#include "display/console/console.h"
#include "display/machine/fake_machine.h"
#include "display/terminal/headless_front_end.h"
#include "logging/log_window.h"
#include "logging/session.h"
#include "support/temp_dir.h"

namespace miru::testing {

class SessionTest : public ::testing::Test {
 protected:
  SessionTest() {
    AllocateLog(s.log, 1 << 20);
    SelectLogWindow(con);
    con.ClearWindow();
  }

  // Contacts 1..n on 20 m, calls EA1XX, EA2XX, ...; the entry line n + 1 with its reports.
  void Fill(int n) {
    for (int i = 1; i <= n; ++i) {
      QsoRecord& qso = s.log.at(i);
      qso.time = "1200";
      qso.call = "EA" + std::to_string(i) + "XX";
      qso.band = "20 ";
      qso.reportSent = "59";
      qso.reportReceived = "59";
      qso.exchangeReceived = "001";
      qso.points = 1;
    }
    s.log.next = n + 1;
    QsoRecord& entry = s.log.at(n + 1);
    entry.band = "20 ";
    entry.reportSent = "59";
    entry.reportReceived = "59";
  }

  // The window as the entry loop leaves it: contact `current` on `row`.
  void Show(int current, int row) {
    s.log.current = current;
    s.view.currentRow = row;
    for (int k = 1; k <= kLogRows; ++k) DrawLogRow(con, s.log, current - row + k, k);
  }

  TempDir dir;
  FakeMachine machine{dir.path()};
  HeadlessFrontEnd fe{machine};
  Console con{fe, machine};
  Session s{con, machine};
};

}  // namespace miru::testing
