#include "countries/country_file.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "display/console/console.h"
#include "display/console/popups.h"
#include "display/machine/dos_file.h"
#include "display/machine/machine.h"

namespace miru {
namespace {

constexpr char kCtrlZ = 0x1A;
constexpr std::size_t kFirstPrefixColumn = 10;

bool IsDataLine(std::string_view line) {
  return line.size() >= kFirstPrefixColumn && line[0] >= '0' && line[0] <= '3';
}

// Lists are most of a country file: their commas are found 8 bytes at a time. The high bit
// of each byte of the result is set where the byte at p is a comma.
std::uint64_t CommaBits(const char* p) {
  constexpr std::uint64_t kCommas = 0x2C2C2C2C2C2C2C2Cu;
  constexpr std::uint64_t kLow7 = 0x7F7F7F7F7F7F7F7Fu;
  std::uint64_t word;
  std::memcpy(&word, p, 8);
  if constexpr (std::endian::native == std::endian::big) word = __builtin_bswap64(word);
  const std::uint64_t x = word ^ kCommas;  // a comma is a zero byte now
  return ~(((x & kLow7) + kLow7) | x | kLow7);
}

// Calls f with the position of each comma of text, in order.
template <class F>
void ForEachComma(std::string_view text, F&& f) {
  std::size_t at = 0;
  for (; at + 8 <= text.size(); at += 8) {
    for (std::uint64_t bits = CommaBits(text.data() + at); bits != 0; bits &= bits - 1) {
      f(at + static_cast<std::size_t>(std::countr_zero(bits)) / 8);
    }
  }
  for (; at < text.size(); ++at) {
    if (text[at] == ',') f(at);
  }
}

std::size_t CountCommas(std::string_view text) {
  std::size_t count = 0;
  std::size_t at = 0;
  for (; at + 8 <= text.size(); at += 8) {
    count +=
        static_cast<std::size_t>(((CommaBits(text.data() + at) >> 7) * 0x0101010101010101u) >> 56);
  }
  for (; at < text.size(); ++at) count += text[at] == ',';
  return count;
}

bool IsExactCallLine(std::string_view line) {
  return !line.empty() && line[0] == kExactCallMarker && IsDataLine(line.substr(1));
}

// Calls f with each line of bytes, the line end left out, cut to kCountryLineMax characters.
template <class F>
void ForEachLine(std::string_view bytes, F&& f) {
  const std::size_t end = bytes.size();
  // The next CR and LF, each looked for again only once passed, so that a file of lone CRs is
  // read in one pass as well.
  std::size_t cr = bytes.find('\r');
  std::size_t lf = bytes.find('\n');
  std::size_t pos = 0;
  while (pos < end) {
    if (cr < pos) cr = bytes.find('\r', pos);
    if (lf < pos) lf = bytes.find('\n', pos);
    const std::size_t stop = std::min({cr, lf, end});
    f(bytes.substr(pos, std::min(stop - pos, kCountryLineMax)));
    pos = stop;
    if (pos < end && bytes[pos] == '\r') {
      ++pos;
      if (pos < end && bytes[pos] == '\n') ++pos;
    } else if (pos < end) {
      ++pos;  // a lone LF
    }
  }
}

struct ParseState {
  CountryFileContents& contents;
  // The prefix after the last comma of the data lines read so far.
  char pending[FixedText<9>::kMax] = {};
  std::size_t pendingLength = 0;
  std::size_t room = 0;      // entries or whole calls the file can hold
  std::size_t textRoom = 0;  // characters of whole calls it can hold
};

bool Full(const PrefixTable& table) { return table.installedCount() >= kPrefixCountLimit; }

// Each entry is made in its place: a copy of an entry just written field by field would wait
// for those writes.
void TakeDataLine(ParseState& state, std::string_view line) {
  const char digit = line[0];
  const FixedText<5> countryId(line.substr(2, 5));
  PrefixTable& table = state.contents.table;
  for (const char c : line.substr(kFirstPrefixColumn - 1)) {
    if (c != ',') {
      if (state.pendingLength < FixedText<9>::kMax) state.pending[state.pendingLength++] = c;
      continue;
    }
    if (!Full(table)) {
      PrefixEntry& entry = table.entries.emplace_back();
      entry.pointsDigit = digit;
      entry.countryId = countryId;
      entry.prefix = std::string_view(state.pending, state.pendingLength);
    }
    state.pendingLength = 0;
  }
}

// "=" and then a data line: its list holds whole calls. A call longer than any call typed, or
// an empty one, could never be matched and is left out; text after the last comma is dropped.
// The list goes into the table's text whole, commas and all, and each call points into it.
void TakeExactCallLine(ParseState& state, std::string_view line) {
  constexpr std::size_t kCallMax = FixedText<14>::kMax;
  PrefixTable& table = state.contents.table;
  if (table.exactCalls.capacity() == 0) {
    // A file without whole calls has no room made for them.
    table.exactCalls.reserve(state.room);
    table.exactCallText.reserve(state.textRoom);
  }
  const std::string_view list = line.substr(kFirstPrefixColumn - 1);
  const std::size_t listAt = table.exactCallText.size();
  const auto lineIndex = static_cast<std::uint16_t>(table.exactCallLines.size());
  bool lineUsed = false;
  std::size_t start = 0;
  ForEachComma(list, [&](std::size_t comma) {
    const std::size_t length = comma - start;
    if (length > 0 && length <= kCallMax && !Full(table)) {
      table.exactCalls.push_back({static_cast<std::uint32_t>(listAt + start),
                                  static_cast<std::uint8_t>(length), lineIndex});
      lineUsed = true;
    }
    start = comma + 1;
  });
  if (lineUsed) {
    table.exactCallLines.push_back({line[0], line.substr(2, 5)});
    table.exactCallText.append(list.substr(0, start));
  }
}

void TakeLine(ParseState& state, std::string_view line) {
  if (line.find("##") != std::string_view::npos) {
    state.contents.shownLines.emplace_back(line.size() > 3 ? line.substr(3) : std::string_view());
  }
  if (IsDataLine(line)) {
    TakeDataLine(state, line);
  } else if (IsExactCallLine(line)) {
    TakeExactCallLine(state, line.substr(1));
  }
}

// Fills contents, whose vectors are emptied first: what room they have is used again. Without
// index the table is left for IndexedPrefixes to index.
void ParseInto(std::string_view bytes, CountryFileContents& contents, bool index) {
  bytes = bytes.substr(0, std::min(bytes.find(kCtrlZ), bytes.size()));
  contents.shownLines.clear();
  PrefixTable& table = contents.table;
  table.entries.clear();
  table.exactCalls.clear();
  table.exactCallLines.clear();
  table.exactCallText.clear();
  // Each entry and whole call ends at a comma, and each whole call's text is in the file:
  // room that is reserved so and not used is never touched.
  ParseState state{contents};
  state.room = std::min<std::size_t>(kPrefixCountLimit, CountCommas(bytes));
  state.textRoom = bytes.size();
  table.entries.reserve(state.room);
  ForEachLine(bytes, [&state](std::string_view line) { TakeLine(state, line); });
  // The index is made at the end, all at once.
  table.index = {};
  if (index) IndexPrefixes(table);
}

}  // namespace

CountryFileContents ParseCountryFile(std::string_view bytes) {
  CountryFileContents contents;
  ParseInto(bytes, contents, true);
  return contents;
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
  CountryFileContents contents;
  // Read into the table's own room, if it has any.
  contents.table = std::move(table);
  // The first call looked up indexes the table: the main screen comes up without waiting for it.
  ParseInto(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), contents,
            false);
  for (const std::string& line : contents.shownLines) {
    con.Write(line);
    con.LineEnd();
  }
  table = std::move(contents.table);
  con.Write(CountLineText(table.installedCount()));
  con.ReadKey();
  FlushKeyboard(con);
}

}  // namespace miru
