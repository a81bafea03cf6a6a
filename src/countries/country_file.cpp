#include "countries/country_file.h"

#include <algorithm>

#include "display/console/console.h"
#include "display/console/popups.h"
#include "display/machine/dos_file.h"
#include "display/machine/machine.h"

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
  std::string_view rest = line.substr(kFirstPrefixColumn - 1);
  // The pending text goes in front of the line's first prefix only.
  std::string first(state.pending.view());
  bool atFirst = true;
  for (std::size_t comma = rest.find(','); comma != std::string_view::npos;
       comma = rest.find(',')) {
    const std::string_view piece = rest.substr(0, comma);
    if (atFirst) {
      first.append(piece.substr(0, FixedText<9>::kMax));
      entry.prefix = first;
      atFirst = false;
    } else {
      entry.prefix = piece;  // cut to 9 characters
    }
    std::vector<PrefixEntry>& entries = state.contents.table.entries;
    if (entries.size() < static_cast<std::size_t>(kPrefixCountLimit)) entries.push_back(entry);
    rest.remove_prefix(comma + 1);
  }
  if (atFirst) {
    first.append(rest.substr(0, FixedText<9>::kMax));
    state.pending = first;
  } else {
    state.pending = rest;
  }
}

}  // namespace

CountryFileContents ParseCountryFile(std::string_view bytes) {
  ParseState state;
  const std::size_t end = std::min(bytes.find(kCtrlZ), bytes.size());
  // Every entry ends at a comma: their count bounds the entries. The index is made at the end.
  state.contents.table.entries.reserve(std::min<std::size_t>(
      kPrefixCountLimit,
      static_cast<std::size_t>(std::count(bytes.begin(), bytes.begin() + end, ','))));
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
  IndexPrefixes(state.contents.table);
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
