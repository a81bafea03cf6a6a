#include "commands/cabrillo3_export.h"

#include <array>
#include <utility>
#include <vector>

#include "commands/cabrillo_export.h"
#include "display/console/popups.h"
#include "display/machine/dos_file.h"
#include "logging/statistics.h"

namespace miru {
namespace {

constexpr std::size_t kMaxContestText = 32;

// The letters of code page 437 from 128 on that have a plain form; the rest become '?'.
constexpr std::array<std::pair<unsigned char, std::string_view>, 36> kPlainLetters = {{
    {0x80, "C"},  {0x81, "u"}, {0x82, "e"}, {0x83, "a"}, {0x84, "a"}, {0x85, "a"},
    {0x86, "a"},  {0x87, "c"}, {0x88, "e"}, {0x89, "e"}, {0x8A, "e"}, {0x8B, "i"},
    {0x8C, "i"},  {0x8D, "i"}, {0x8E, "A"}, {0x8F, "A"}, {0x90, "E"}, {0x91, "ae"},
    {0x92, "AE"}, {0x93, "o"}, {0x94, "o"}, {0x95, "o"}, {0x96, "u"}, {0x97, "u"},
    {0x98, "y"},  {0x99, "O"}, {0x9A, "U"}, {0xA0, "a"}, {0xA1, "i"}, {0xA2, "o"},
    {0xA3, "u"},  {0xA4, "n"}, {0xA5, "N"}, {0xA6, "a"}, {0xA7, "o"}, {0xE1, "ss"},
}};

std::string_view PlainFormOf(unsigned char c) {
  for (const auto& [byte, plain] : kPlainLetters) {
    if (byte == c) return plain;
  }
  return "?";
}

// Widths of the template's columns.
constexpr std::size_t kFrequencyWidth = 5, kCallWidth = 13, kReportWidth = 3, kExchangeWidth = 6;

// A field in its column, blanks inside it taken out: a reader splitting at blanks would see
// two fields. A longer text is kept whole and pushes the rest of the line right.
std::string Column(std::string_view text, std::size_t width) {
  return PadRight(StripChar(text, ' '), width);
}

}  // namespace

std::string AsciiVersion() {
  std::string text;
  for (char c : kVersionText) text += c == '\xE1' ? std::string(" beta") : std::string(1, c);
  return text;
}

std::string Cabrillo3Frequency(const ExportInput& in, int index) {
  const ContactFrequency frequency = in.FrequencyOf(index);
  if (!frequency.known()) return std::string(CabrilloFrequency(in.log.at(index).band));
  // Whole kHz, cut rather than rounded so that a frequency at a band's top stays inside it.
  return PadLeft(std::to_string(frequency.hz / 1000), kFrequencyWidth);
}

std::string Cabrillo3QsoLine(const ExportInput& in, int index) {
  const QsoRecord& qso = in.log.at(index);
  const std::string fields[] = {
      "QSO:",
      Cabrillo3Frequency(in, index),
      std::string(CabrilloMode("SSB")),
      CabrilloDate(qso.date),
      qso.time.str(),
      Column(in.station.callsign, kCallWidth),
      Column(qso.reportSent, kReportWidth),
      Column(in.station.district, kExchangeWidth),
      Column(qso.call, kCallWidth),
      Column(qso.reportReceived, kReportWidth),
      Column(qso.exchangeReceived, kExchangeWidth),
  };
  std::string line;
  for (const std::string& field : fields) {
    if (!line.empty()) line += ' ';
    line += field;
  }
  // No transmitter column follows, so an empty received exchange ends the line: a reader
  // splitting at blanks finds no field in its place, and none can be taken for it.
  line.erase(line.find_last_not_of(' ') + 1);
  return line;
}

std::optional<std::string> Cabrillo3ContestOf(std::string_view text) {
  if (text.empty() || text.size() > kMaxContestText) return std::nullopt;
  std::string contest;
  for (char c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-')) return std::nullopt;
    contest += c;
  }
  return contest;
}

std::string_view PowerCategory(std::uint16_t watts) {
  if (watts <= 5) return "QRP";
  if (watts <= 100) return "LOW";
  return "HIGH";
}

std::string CabrilloAscii(std::string_view cp437) {
  std::string ascii;
  ascii.reserve(cp437.size());
  for (char ch : cp437) {
    const auto c = static_cast<unsigned char>(ch);
    if (c >= 32 && c <= 126) {
      ascii += ch;
    } else {
      ascii += PlainFormOf(c);
    }
  }
  return ascii;
}

std::string Cabrillo3Text(const ExportInput& in, std::string_view contest, Assistance assistance) {
  struct Tag {
    std::string_view name;
    std::string value;
    bool optional;  // left out when it has no value
  };
  const std::vector<Tag> header = {
      {"CALLSIGN", StripChar(in.station.callsign, ' '), false},
      {"CONTEST", std::string(contest), false},
      {"CATEGORY-OPERATOR", "SINGLE-OP", false},
      {"CATEGORY-ASSISTED", assistance == Assistance::Assisted ? "ASSISTED" : "NON-ASSISTED",
       false},
      {"CATEGORY-BAND", "ALL", false},
      {"CATEGORY-MODE", "SSB", false},
      {"CATEGORY-POWER", std::string(PowerCategory(in.print.power)), false},
      {"CATEGORY-STATION", "FIXED", false},
      {"CATEGORY-TRANSMITTER", "ONE", false},
      {"CLAIMED-SCORE", std::to_string(ClaimedScore(in.totals)), false},
      {"CLUB", in.print.club.str(), true},
      {"NAME", in.station.operatorName.str(), true},
      {"ADDRESS", in.station.homeAddress.str(), true},
      {"OPERATORS", in.print.operators.str(), true},
      {"CREATED-BY", "miru " + AsciiVersion(), false},
  };
  std::string out;
  // Station data and calls are code page 437; the robots read ASCII.
  const auto add = [&out](std::string_view line) { AddLine(out, CabrilloAscii(line)); };
  add("START-OF-LOG: 3.0");
  for (const Tag& tag : header) {
    if (tag.optional && tag.value.empty()) continue;
    add(std::string(tag.name) + ": " + tag.value);
  }
  // No transmitter column: a single transmitter needs none.
  for (int i = 1; i <= in.log.logged(); ++i) add(Cabrillo3QsoLine(in, i));
  add("END-OF-LOG:");
  return out;
}

void ExportCabrillo3(const ExportInput& in, std::string_view contest, Assistance assistance,
                     const std::filesystem::path& path) {
  ReplaceFile(path, Cabrillo3Text(in, contest, assistance), "ExportCabrillo3");
}

}  // namespace miru
