/*
 * Gathers the session's data for the exports and supplies the text helpers they share: line ends,
 * padding, and taking a stored date apart and joining it again. The helpers keep no state.
 */
#include "commands/export_input.h"

namespace miru {

ExportInput ExportInputOf(Session& s) {
  // Log, book, station and print details are held by reference and the frequencies by pointer, so
  // the session must outlive the result.
  return ExportInput{s.log,
                     s.book,
                     s.totals,
                     s.station,
                     s.printDetails,
                     s.machine.Today(),
                     s.machine.TicksSinceMidnight(),
                     &s.frequencies};
}

void AddLine(std::string& out, std::string_view line) {
  out += line;
  out += "\r\n";
}

std::string PadRight(std::string_view text, std::size_t width) {
  std::string padded(text);
  if (padded.size() < width) padded.append(width - padded.size(), ' ');
  return padded;
}

std::string PadLeft(std::string_view text, std::size_t width) {
  std::string padded;
  if (text.size() < width) padded.assign(width - text.size(), ' ');
  padded += text;
  return padded;
}

std::string_view CenturyOf(std::string_view yearDigits) {
  int year = 0;
  // Anything but two digits leaves year at 0 and so gives "20".
  if (yearDigits.size() == 2 && yearDigits[0] >= '0' && yearDigits[0] <= '9' &&
      yearDigits[1] >= '0' && yearDigits[1] <= '9') {
    year = (yearDigits[0] - '0') * 10 + (yearDigits[1] - '0');
  }
  return year > 90 ? "19" : "20";
}

std::string_view Part(std::string_view field, std::size_t from, std::size_t count) {
  // substr throws for a start past the end, so a short field gives an empty piece here instead.
  if (from >= field.size()) return {};
  return field.substr(from, count);
}

DateParts PartsOfDate(std::string_view date) {
  // The parts are views into date, whose text must outlive them.
  return DateParts{Part(date, 0, 2), Part(date, 2, 2), Part(date, 4, 2)};
}

std::string JoinDate(std::string_view a, std::string_view b, std::string_view c, char separator) {
  std::string text(a);
  text += separator;
  text += b;
  text += separator;
  text += c;
  return text;
}

}  // namespace miru
