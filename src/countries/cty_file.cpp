/*
 * Turns the text of a cty.dat or cty.csv file into entities and finds the entity a callsign
 * belongs to. ParseCtyFile screens the bytes and line lengths, chooses the format by the first
 * non-blank line and hands the lines to ParseDat or ParseCsv, which both pass their prefix lists
 * to ParseItems. The first bad line ends the parse with a numbered message, and the entities read
 * so far stay in the result. CtyLookup copies the prefix texts into its own maps, but its answers
 * are positions in the entity list it was built from, so that list must keep its order.
 */
#include "countries/cty_file.h"

#include <algorithm>
#include <cstdint>

#include "countries/resolve.h"

namespace miru {
namespace {

constexpr std::string_view kBlanks = " \t";

std::string_view Trim(std::string_view text) {
  const std::size_t first = text.find_first_not_of(kBlanks);
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

// Empty parts are kept and there is at least one part, so the callers can count fields: "a:b:"
// gives "a", "b" and "". The parts are views into the text and live no longer than it does.
std::vector<std::string_view> Split(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  for (std::size_t at = text.find(separator); at != std::string_view::npos;
       start = at + 1, at = text.find(separator, start)) {
    parts.push_back(text.substr(start, at - start));
  }
  parts.push_back(text.substr(start));
  return parts;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool IsCallChar(char c) { return IsDigit(c) || IsLetter(c) || c == '/'; }

// The empty check is needed because all_of is true for an empty range. Signs and blanks are
// refused, so callers trim first.
bool IsWholeNumber(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), IsDigit);
}

// Latitude, longitude and time offset: "-12.43", "5.0".
bool IsDecimal(std::string_view text) {
  // "-12.43" loses its sign, then "12" and "43" must each be digits. ".5" and "5." fail on their
  // empty half, "1.2.3" on the dot left in the second half.
  if (!text.empty() && (text[0] == '-' || text[0] == '+')) text.remove_prefix(1);
  const std::size_t dot = text.find('.');
  if (dot == std::string_view::npos) return IsWholeNumber(text);
  return IsWholeNumber(text.substr(0, dot)) && IsWholeNumber(text.substr(dot + 1));
}

std::string Quoted(std::string_view text) {
  std::string quoted(1, '"');
  quoted += text;
  quoted += '"';
  return quoted;
}

std::string LineError(std::size_t line, std::string_view what) {
  return "line " + std::to_string(line) + ": " + std::string(what);
}

// The bracket that closes each override written after a prefix: (CQ zone) [ITU zone]
// <lat/long> {continent} ~time offset~.
char OverrideCloser(char open) {
  // 0 stands for any character that opens no override, which ParseItem treats as an error.
  switch (open) {
    case '(':
      return ')';
    case '[':
      return ']';
    case '<':
      return '>';
    case '{':
      return '}';
    case '~':
      return '~';
    default:
      return 0;
  }
}

// One item of a prefix list: "=W1AW(5)[8]" is the exact call W1AW.
bool ParseItem(std::string_view item, CtyPrefix& prefix, std::string& why) {
  prefix = CtyPrefix{};
  if (!item.empty() && item[0] == '=') {
    prefix.exact = true;
    item.remove_prefix(1);
  }
  std::size_t i = 0;
  while (i < item.size() && IsCallChar(item[i])) {
    const char c = item[i++];
    // Letters are stored in upper case, and CtyLookup compares them as stored.
    prefix.text.push_back(c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c);
  }
  // An empty item also ends here, so two commas in a row in a cty.dat list are an error.
  if (prefix.text.empty()) {
    why = Quoted(item) + " is not a prefix or call";
    return false;
  }
  // Overrides are checked for their closing bracket only; their contents are skipped and not kept.
  // In "W1AW(5)[8]" the call ends at index 4, ")" at 6 moves i to 7, and "]" at 9 moves it to 10,
  // the end.
  while (i < item.size()) {
    const char closer = OverrideCloser(item[i]);
    // The search starts after the opener because "~" closes itself and would otherwise be found at
    // once.
    const std::size_t end = closer == 0 ? std::string_view::npos : item.find(closer, i + 1);
    if (end == std::string_view::npos) {
      why = Quoted(item) + " is not a prefix or call with overrides";
      return false;
    }
    i = end + 1;
  }
  return true;
}

// The version entries "=VER20230502" and "=VER" tell the file's date; they are no calls.
bool TakeVersion(const CtyPrefix& prefix, CtyFile& file) {
  const std::string_view text = prefix.text;
  if (!prefix.exact || text.substr(0, 3) != "VER") return false;
  // Only digits may follow "VER", so an exact call such as "VER1AB" is still listed as a call.
  // Digits of any count but eight are dropped without setting the version, and a later eight-digit
  // entry replaces an earlier one.
  const std::string_view digits = text.substr(3);
  if (!digits.empty() && !IsWholeNumber(digits)) return false;
  if (digits.size() == 8) file.version = digits;
  return true;
}

// Items of a prefix list separated by `separator`; false with the reason for a bad one.
bool ParseItems(std::string_view list, char separator, CtyFile& file, CtyEntity& entity,
                std::string& why) {
  for (std::string_view item : Split(list, separator)) {
    if (separator == ' ' && item.empty()) continue;  // blanks in a row
    CtyPrefix prefix;
    if (!ParseItem(Trim(item), prefix, why)) return false;
    if (!TakeVersion(prefix, file)) entity.prefixes.push_back(std::move(prefix));
  }
  return true;
}

// Only ever clears dxcc, so the entity must be freshly reset before the call. The case of the
// prefix is kept, unlike that of list items.
bool ValidMainPrefix(std::string_view text, CtyEntity& entity) {
  if (!text.empty() && text[0] == '*') {
    entity.dxcc = false;
    text.remove_prefix(1);
  }
  if (text.empty() || !std::all_of(text.begin(), text.end(), IsCallChar)) return false;
  entity.mainPrefix = text;
  return true;
}

bool ValidContinent(std::string_view text) {
  return text.size() == 2 && IsLetter(text[0]) && IsLetter(text[1]);
}

// "Sov Mil Order of Malta:   15:  28:  EU:   41.90:   -12.43:    -1.0:  1A:"
bool ParseDatHeader(std::string_view line, CtyEntity& entity) {
  const std::vector<std::string_view> fields = Split(line, ':');
  // Eight colons make nine fields, the last being the empty text after the final colon.
  if (fields.size() != 9 || !Trim(fields[8]).empty()) return false;
  entity = CtyEntity{};
  entity.name = Trim(fields[0]);
  return !entity.name.empty() && IsWholeNumber(Trim(fields[1])) && IsWholeNumber(Trim(fields[2])) &&
         ValidContinent(Trim(fields[3])) && IsDecimal(Trim(fields[4])) &&
         IsDecimal(Trim(fields[5])) && IsDecimal(Trim(fields[6])) &&
         ValidMainPrefix(Trim(fields[7]), entity);
}

// "3A,Monaco,260,EU,14,27,43.73,-7.40,-1.0,3A =3A/4Z5KJ/LH;": prefix, name, DXCC number,
// continent, CQ and ITU zones, latitude, longitude, time offset, the prefix list.
bool ParseCsvFields(std::string_view line, CtyEntity& entity, std::string_view& list) {
  const std::vector<std::string_view> fields = Split(line, ',');
  // The prefix list is separated by blanks, so it adds no commas; a comma inside a name would make
  // eleven fields and fail.
  if (fields.size() != 10) return false;
  entity = CtyEntity{};
  entity.name = Trim(fields[1]);
  const std::string_view number = Trim(fields[2]);
  list = Trim(fields[9]);
  // At most four digits are let through, which keeps std::stoi below from overflowing. The list is
  // tested for emptiness before back() looks at its last character.
  if (entity.name.empty() || !IsWholeNumber(number) || number.size() > 4 ||
      !ValidContinent(Trim(fields[3])) || !IsWholeNumber(Trim(fields[4])) ||
      !IsWholeNumber(Trim(fields[5])) || !IsDecimal(Trim(fields[6])) ||
      !IsDecimal(Trim(fields[7])) || !IsDecimal(Trim(fields[8])) ||
      !ValidMainPrefix(Trim(fields[0]), entity) || list.empty() || list.back() != ';') {
    return false;
  }
  entity.dxccNumber = std::stoi(std::string(number));
  list.remove_suffix(1);
  return true;
}

// A byte no text file holds: control characters other than tab, CR and LF.
bool IsBinaryByte(std::uint8_t b) {
  // Bytes from 0x80 up pass, so accented names in any encoding are accepted.
  return (b < 0x20 && b != '\t' && b != '\r' && b != '\n') || b == 0x7F;
}

// A cursor over the text that is cheap to copy; each copy advances and counts on its own. Blank
// lines are counted too, so the numbers in messages match a text editor's.
struct Lines {
  std::string_view rest;
  std::size_t number = 0;
  bool Next(std::string_view& line) {
    if (rest.empty()) return false;
    std::size_t end = rest.find_first_of("\r\n");
    if (end == std::string_view::npos) end = rest.size();
    line = rest.substr(0, end);
    std::size_t skip = end;
    // CR LF is skipped as one ending, a lone CR or LF as one each. At the end of the text neither
    // test applies and rest becomes empty.
    if (skip < rest.size() && rest[skip] == '\r') ++skip;
    if (skip < rest.size() && rest[skip] == '\n') ++skip;
    rest.remove_prefix(skip);
    ++number;
    return true;
  }
};

bool ParseDat(Lines lines, CtyFile& file, std::string& error) {
  bool open = false;  // inside an entity's prefix list
  std::string_view line;
  std::string why;
  while (lines.Next(line)) {
    if (Trim(line).empty()) continue;
    // Indentation alone tells the two kinds of line apart: an entity line starts in the first
    // column, a list line with a blank or tab.
    if (line[0] != ' ' && line[0] != '\t') {
      if (open) {
        error = LineError(lines.number, "the entity \"" + file.entities.back().name +
                                            "\" before it has no \";\" ending its prefixes");
        return false;
      }
      CtyEntity entity;
      if (!ParseDatHeader(line, entity)) {
        error = LineError(lines.number, "not an entity line of a cty.dat country file");
        return false;
      }
      file.entities.push_back(std::move(entity));
      open = true;
      continue;
    }
    if (!open) {
      error = LineError(lines.number, "a prefix list outside any entity");
      return false;
    }
    std::string_view list = Trim(line);
    const char last = list.back();
    if (last != ',' && last != ';') {
      error = LineError(lines.number, "a prefix list line ends without \",\" or \";\"");
      return false;
    }
    // Exactly one terminator is removed, otherwise Split would give an empty last item and
    // ParseItems would refuse the line.
    list.remove_suffix(1);
    // The list belongs to the entity added last; one exists because open is set only after an
    // entity is pushed.
    if (!ParseItems(list, ',', file, file.entities.back(), why)) {
      error = LineError(lines.number, why);
      return false;
    }
    // A comma means the list goes on in the next line, a semicolon that an entity line must
    // follow.
    open = last == ',';
  }
  // Without this check a file cut off after a comma would pass as whole.
  if (open) {
    error = "the file ends inside the prefixes of \"" + file.entities.back().name +
            "\": it is cut short";
    return false;
  }
  return true;
}

bool ParseCsv(Lines lines, CtyFile& file, std::string& error) {
  std::string_view line;
  std::string why;
  while (lines.Next(line)) {
    if (Trim(line).empty()) continue;
    CtyEntity entity;
    std::string_view list;
    if (!ParseCsvFields(line, entity, list)) {
      error = LineError(lines.number, "not an entity line of a cty.csv country file");
      return false;
    }
    // Each line is a whole entity here, so no state is carried between lines, and the entity is
    // added only once its list has parsed.
    if (!ParseItems(list, ' ', file, entity, why)) {
      error = LineError(lines.number, why);
      return false;
    }
    file.entities.push_back(std::move(entity));
  }
  return true;
}

}  // namespace

bool ParseCtyFile(std::string_view bytes, CtyFile& file, std::string& error) {
  file = CtyFile{};
  if (bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);  // a UTF-8 byte order mark
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (IsBinaryByte(static_cast<std::uint8_t>(bytes[i]))) {
      error = "byte " + std::to_string(i + 1) + " is not text: this is no country file";
      return false;
    }
  }
  Lines lines{bytes};
  std::string_view line;
  std::string_view first;
  for (Lines scan = lines; scan.Next(line);) {
    if (line.size() > kCtyLineMax) {
      error = LineError(scan.number, "longer than " + std::to_string(kCtyLineMax) +
                                         " characters: this is no country file");
      return false;
    }
    if (first.empty() && !Trim(line).empty()) first = line;
  }
  if (first.empty()) {
    error = "no entities: this is no country file";
    return false;
  }
  // An entity line of cty.dat has its fields after colons, one of cty.csv after commas; a
  // cty.dat prefix list line starts with a blank.
  const bool csv = first.find(':') == std::string_view::npos && first[0] != ' ' && first[0] != '\t';
  file.format = csv ? CtyFormat::Csv : CtyFormat::Dat;
  return csv ? ParseCsv(lines, file, error) : ParseDat(lines, file, error);
}

CtyLookup::CtyLookup(const CtyFile& file) {
  for (std::size_t i = 0; i < file.entities.size(); ++i) {
    for (const CtyPrefix& prefix : file.entities[i].prefixes) {
      auto& map = prefix.exact ? exact_ : prefixes_;
      map.emplace(prefix.text, static_cast<int>(i));  // the first listing wins
      // Only prefixes count towards the longest length, as whole calls are never matched by their
      // leading part.
      if (!prefix.exact) longestPrefix_ = std::max(longestPrefix_, prefix.text.size());
    }
  }
}

// The call must be in upper case to match the stored texts. The whole call goes first so that a
// listed "3A/4Z5KJ/LH" is found before its portable parts are reduced away; the reduced call then
// gets its own exact lookup before any prefix is tried.
int CtyLookup::Resolve(std::string_view call) const {
  if (auto it = exact_.find(std::string(call)); it != exact_.end()) return it->second;
  if (call.find('/') == std::string_view::npos) return ResolveReduced(call);
  const std::string reduced = ReducePortableCall(call);
  if (auto it = exact_.find(reduced); it != exact_.end()) return it->second;
  return ResolveReduced(reduced);
}

int CtyLookup::ResolveReduced(std::string_view call) const {
  // Starting at the longest listed length saves lookups that cannot succeed. With a longest prefix
  // of 4, "EA8ABC" is tried as "EA8A", then "EA8", which wins over "EA". An empty call gives -1.
  std::string part(call.substr(0, std::min(call.size(), longestPrefix_)));
  for (; !part.empty(); part.pop_back()) {
    if (auto it = prefixes_.find(part); it != prefixes_.end()) return it->second;
  }
  return -1;
}

}  // namespace miru
