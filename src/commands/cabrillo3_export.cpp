#include "commands/cabrillo3_export.h"

#include <array>
#include <utility>
#include <vector>

#include "commands/cabrillo_export.h"
#include "display/dos_file.h"
#include "display/popups.h"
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

// The version text with its beta sign spelt out, which ASCII has no character for.
std::string CreatedBy() {
  std::string text = "miru ";
  for (char c : kVersionText) text += c == '\xE1' ? std::string(" beta") : std::string(1, c);
  return text;
}

}  // namespace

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

std::string Cabrillo3Text(const ExportInput& in, std::string_view contest) {
  struct Tag {
    std::string_view name;
    std::string value;
    bool optional;  // left out when it has no value
  };
  const std::vector<Tag> header = {
      {"CALLSIGN", StripChar(in.station.callsign, ' '), false},
      {"CONTEST", std::string(contest), false},
      {"CATEGORY-OPERATOR", "SINGLE-OP", false},
      {"CATEGORY-BAND", "ALL", false},
      {"CATEGORY-MODE", "SSB", false},
      {"CATEGORY-POWER", std::string(PowerCategory(in.print.power)), false},
      {"CATEGORY-TRANSMITTER", "ONE", false},
      {"CLAIMED-SCORE", std::to_string(ClaimedScore(in.totals)), false},
      {"CLUB", in.print.club.str(), true},
      {"NAME", in.station.operatorName.str(), true},
      {"ADDRESS", in.station.homeAddress.str(), true},
      {"OPERATORS", in.print.operators.str(), true},
      {"CREATED-BY", CreatedBy(), false},
  };
  std::string out;
  // Station data and calls are code page 437; the robots read ASCII.
  const auto add = [&out](std::string_view line) { AddLine(out, CabrilloAscii(line)); };
  add("START-OF-LOG: 3.0");
  for (const Tag& tag : header) {
    if (tag.optional && tag.value.empty()) continue;
    add(std::string(tag.name) + ": " + tag.value);
  }
  // No transmitter column: a single transmitter needs none, and after an empty exchange a
  // robot splitting at blanks would take its 0 for the exchange.
  for (int i = 1; i <= in.log.logged(); ++i) add(CabrilloQsoData(in, in.log.at(i)));
  add("END-OF-LOG:");
  return out;
}

void ExportCabrillo3(const ExportInput& in, std::string_view contest,
                     const std::filesystem::path& path) {
  ReplaceFile(path, Cabrillo3Text(in, contest), "ExportCabrillo3");
}

}  // namespace miru
