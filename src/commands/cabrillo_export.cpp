/*
 * Builds the whole 2.0 log as one string in memory and hands it to ReplaceFile. CabrilloText
 * writes the header pairs, then a CabrilloQsoLine for each logged contact in log order, then the
 * closing line. A QSO line is CabrilloQsoData with the transmitter column added, and its columns
 * come from the frequency, mode and date converters below. Everything is read from the
 * ExportInput, which is not changed.
 */
#include "commands/cabrillo_export.h"

#include <array>

#include "display/console/popups.h"
#include "display/machine/dos_file.h"
#include "logging/statistics.h"

namespace miru {
namespace {

struct FrequencyRow {
  std::string_view band;
  std::string_view alias;  // the same band written as a frequency
  std::string_view frequency;
};

// Band and alias carry their trailing blank because the lookup compares without trimming: "80"
// alone finds no row. Each frequency is five characters wide, which keeps the columns after it in
// place.
constexpr std::array<FrequencyRow, 9> kFrequencies = {{
    {"160", "1.8", " 1800"},
    {"80 ", "3.5", " 3500"},
    {"40 ", "7.0", " 7000"},
    {"20 ", "14 ", "14000"},
    {"15 ", "21 ", "21000"},
    {"10 ", "28 ", "28000"},
    {"50 ", "50 ", "50000"},
    {"144", "144", "144.0"},
    {"432", "432", "432.0"},
}};

constexpr std::size_t kCallColumn = 13;

// A call longer than its column is written whole and pushes the rest of the line right: cut,
// it would name another station.
std::string CallColumn(std::string_view call) {
  return PadRight(StripChar(call, ' '), kCallColumn);
}

}  // namespace

std::string CabrilloDate(std::string_view stored) {
  const DateParts date = PartsOfDate(stored);
  // The stored order is day, month, year: "061026" splits into 06, 10 and 26 and comes out as
  // 2026-10-06.
  return std::string(CenturyOf(date.year)) + JoinDate(date.year, date.month, date.day, '-');
}

std::string CabrilloQsoData(const ExportInput& in, const QsoRecord& qso) {
  std::string line = "QSO: ";
  line += CabrilloFrequency(qso.band);
  line += ' ';
  // The mode is fixed and not read from the contact, so this column is PH on every line.
  line += CabrilloMode("SSB");
  line += ' ';
  line += CabrilloDate(qso.date);
  line += ' ';
  line += qso.time;
  line += ' ';
  line += CallColumn(in.station.callsign);
  line += ' ';
  line += qso.reportSent;
  line += ' ';
  line += in.station.district;
  line += "    ";
  line += CallColumn(qso.call);
  line += ' ';
  line += qso.reportReceived;
  line += ' ';
  // At most four characters of the received exchange are used, set to the right: "7" gets three
  // blanks before it.
  line += PadLeft(StripChar(Part(qso.exchangeReceived, 0, 4), ' '), 4);
  return line;
}

std::string CabrilloQsoLine(const ExportInput& in, const QsoRecord& qso) {
  return CabrilloQsoData(in, qso) + " 0";
}

std::string_view CabrilloFrequency(std::string_view band) {
  for (const FrequencyRow& row : kFrequencies) {
    if (band == row.band || band == row.alias) return row.frequency;
  }
  return "     ";
}

std::string_view CabrilloMode(std::string_view mode) {
  // The empty test has to come first, since front() on an empty view is undefined.
  return !mode.empty() && mode.front() == 'S' ? "PH" : "CW";
}

std::string CabrilloText(const ExportInput& in) {
  // The header table holds only views, so these three texts must be named strings that live until
  // the lines are written.
  const std::string power = std::to_string(in.print.power);
  const std::string score = std::to_string(ClaimedScore(in.totals));
  const std::string version = " ver " + std::string(kVersionText);
  const std::array<std::array<std::string_view, 2>, 14> header = {{
      {"START-OF-LOG: 2.0", ""},
      {"CALLSIGN: ", in.station.callsign},
      {"CATEGORY: SOMB SSB", ""},
      {"CLAIMED-SCORE: ", score},
      {"CLUB: ", in.print.club},
      {"CONTEST: MIRU-Contest", ""},
      {"NAME: ", in.station.operatorName},
      {"ADDRESS: ", in.station.homeAddress},
      {"ADDRESS: ", ""},
      {"OPERATORS: ", in.print.operators},
      {"SOAPBOX: RIG:", in.print.rig},
      {"SOAPBOX: PWR:", power},
      {"SOAPBOX: ANT:", in.print.antenna},
      {"SOAPBOX: SW:MIRU Contest(CT)", version},
  }};
  std::string out;
  for (const auto& [text, value] : header) AddLine(out, std::string(text) + std::string(value));
  // Contacts count from 1, and logged() is the last one, so the entry line stays out of the file.
  for (int i = 1; i <= in.log.logged(); ++i) AddLine(out, CabrilloQsoLine(in, in.log.at(i)));
  AddLine(out, "END-OF-LOG:");
  return out;
}

void ExportCabrillo(const ExportInput& in, const std::filesystem::path& path) {
  ReplaceFile(path, CabrilloText(in), "ExportCabrillo");
}

}  // namespace miru
