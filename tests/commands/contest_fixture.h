#pragma once
// A small contest for the export tests: contacts on all six bands, a new district with and
// without a new country, a dupe, an empty exchange, a call with strokes of the full 14
// characters, a contact of 1999; the book built from it as loading a LOG file builds it.

#include <string>
#include <string_view>
#include <vector>

#include "commands/export_input.h"
#include "contestlog/band_book.h"
#include "contestlog/contest_log.h"
#include "logging/statistics.h"
#include "setup/print_details.h"
#include "setup/station_params.h"

namespace miru::testing {

struct ContactSpec {
  std::string date, time, band, call, exchange, country;
  std::uint8_t points;
  std::string reportSent = "59";
  std::string reportReceived = "59";
};

// Contacts 1..9 of the small contest; totals over 80 to 10 m: 8 multipliers, 15 points.
inline const std::vector<ContactSpec> kSmallContest = {
    {"100626", "1200", "160", "EA1ABC", "001", "EA   ", 1},
    {"100626", "1201", "80 ", "CT1XYZ", "LX", "CT   ", 3},  // new country and district
    {"100626", "1202", "80 ", "CT4AAA", "PT", "CT   ", 3},  // new district only
    {"100626", "1203", "40 ", "DL1AA/P", "012", "DL   ", 2},
    {"100626", "1204", "20 ", "VP2EE/DL1ABC/P", "123", "VP2E ", 3},
    {"100626", "1205", "20 ", "F5XYZ", "005", "F    ", 2},
    {"100626", "1206", "20 ", "F5XYZ", "007", "F    ", 0},  // the dupe
    {"150699", "2359", "15 ", "W1AW", "", "K    ", 1},
    {"100626", "1208", "10 ", "JA1XX", "1234", "JA   ", 1},
};

// A log, its book and the station, as the program holds them after loading the contest.
struct ContestFixture {
  ContestLog log;
  BandBook book;
  StationParams station;
  PrintDetails print;
  DosDate today{14, 6, 2026};

  explicit ContestFixture(const std::vector<ContactSpec>& contacts = kSmallContest,
                          std::string_view entryBand = "20 ") {
    AllocateLog(log, 1 << 20);
    for (const ContactSpec& c : contacts) Add(c);
    SetEntryBand(entryBand);
    station.callsign = "CT1ABC";
    station.operatorName = "JOAO SILVA";
    station.homeAddress = "RUA A 1, LISBOA";
    station.district = "LX";
    print.rig = "FT-1000";
    print.power = 100;
    print.antenna = "DIPOLE";
    print.operators = "CT1ABC CT2XYZ";
    print.club = "REP";
    print.linesPerPage = 30;
  }

  // Appends a contact and counts it with the load rule.
  QsoRecord& Add(const ContactSpec& c) {
    const int i = log.next;
    QsoRecord& qso = log.at(i);
    qso.number = ContactNumberText(i);
    qso.date = c.date;
    qso.time = c.time;
    qso.band = c.band;
    qso.call = c.call;
    qso.reportSent = c.reportSent;
    qso.reportReceived = c.reportReceived;
    qso.exchangeReceived = c.exchange;
    qso.countryPrefix = c.country;
    qso.points = c.points;
    log.next = i + 1;
    ApplyLoadRule(book, log, i);
    return qso;
  }

  void SetEntryBand(std::string_view band) {
    if (log.next <= log.capacity) log.at(log.next).band = band;
  }

  ExportInput input() const {
    return ExportInput{log, book, ScoreTotalsOf(book), station, print, today};
  }
};

// Text lines joined with CR LF after each.
inline std::string CrLf(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

}  // namespace miru::testing
