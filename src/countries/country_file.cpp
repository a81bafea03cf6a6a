#include "countries/country_file.h"

#include <algorithm>

#include "display/console.h"
#include "display/dos_file.h"
#include "display/machine.h"
#include "display/popups.h"

namespace miru {
namespace {

constexpr char kCtrlZ = 0x1A;
constexpr std::size_t kFirstPrefixColumn = 10;

struct ParseState {
  CountryFileContents contents;
  FixedText<9> pending;
};

void TakeLine(ParseState& state, std::string_view line) {
  if (line.find("##") != std::string_view::npos) {
    state.contents.shownLines.emplace_back(line.size() > 3 ? line.substr(3) : std::string_view());
  }
  if (line.size() < kFirstPrefixColumn || line[0] < '0' || line[0] > '3') return;

  PrefixEntry entry;
  entry.pointsDigit = line[0];
  entry.countryId = line.substr(2, 5);
  std::string text(state.pending.view());
  for (std::size_t i = kFirstPrefixColumn - 1; i < line.size(); ++i) {
    if (line[i] == ',') {
      entry.prefix = text;
      AddPrefixEntry(state.contents.table, entry);
      text.clear();
    } else if (text.size() < FixedText<9>::kMax) {
      text.push_back(line[i]);
    }
  }
  state.pending = text;
}

}  // namespace

CountryFileContents ParseCountryFile(std::string_view bytes) {
  ParseState state;
  const std::size_t end = std::min(bytes.find(kCtrlZ), bytes.size());
  std::size_t pos = 0;
  while (pos < end) {
    std::size_t stop = pos;
    while (stop < end && bytes[stop] != '\r' && bytes[stop] != '\n') ++stop;
    const std::string_view whole = bytes.substr(pos, stop - pos);
    TakeLine(state, whole.substr(0, std::min(whole.size(), kCountryLineMax)));
    pos = stop;
    if (pos < end && bytes[pos] == '\r') {
      ++pos;
      if (pos < end && bytes[pos] == '\n') ++pos;
    } else if (pos < end) {
      ++pos;  // a lone LF
    }
  }
  return std::move(state.contents);
}

CountryFileContents ParseCountryFile(std::span<const std::uint8_t> bytes) {
  return ParseCountryFile(
      std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

std::string CountLineText(int count) {
  return std::string(kCountryFileName) + " -> " + std::to_string(count) +
         " prefixes installed.           ...any key...";
}

void LoadCountryFile(Console& con, Machine& machine, PrefixTable& table) {
  const std::vector<std::uint8_t> bytes =
      ReadWholeFile(machine.PathOf(kCountryFileName), "LoadCountryFile");
  CountryFileContents contents = ParseCountryFile(bytes);
  for (const std::string& line : contents.shownLines) {
    con.Write(line);
    con.LineEnd();
  }
  table = std::move(contents.table);
  con.Write(CountLineText(table.prefixCount()));
  con.ReadKey();
  FlushKeyboard(con);
}

}  // namespace miru
