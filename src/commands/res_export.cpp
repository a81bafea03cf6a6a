/*
 * Writes the log as plain text lines: ResText walks the contacts from 1 to the logged count,
 * ResLine lays out each one, and ConvertToRes replaces the file with the result.
 */
#include "commands/res_export.h"

#include "display/machine/dos_file.h"

namespace miru {
namespace {

// The place in the log, not the number field, gives the position column.
std::string ResLine(const QsoRecord& qso, int position) {
  // The date parts are put in the order month, day, year with slashes.
  const DateParts date = PartsOfDate(qso.date);
  std::string line = JoinDate(date.month, date.day, date.year, '/');
  line += ' ';
  line += qso.time;
  line += ' ';
  line += PadLeft(std::to_string(position), 4);
  line += ' ';
  line += qso.band;
  line += " SSB  ";
  line += PadRight(qso.call, 14);
  line += ' ';
  line += qso.reportReceived;
  return line;
}

}  // namespace

// An empty log gives an empty text.
std::string ResText(const ExportInput& in) {
  std::string out;
  for (int i = 1; i <= in.log.logged(); ++i) AddLine(out, ResLine(in.log.at(i), i));
  return out;
}

void ConvertToRes(const ExportInput& in, const std::filesystem::path& path) {
  ReplaceFile(path, ResText(in), "ConvertToRes");
}

}  // namespace miru
