#include "commands/adif_export.h"

#include "contestlog/band_tables.h"
#include "display/console/popups.h"
#include "display/machine/dos_file.h"
#include "logging/clock.h"

namespace miru {
namespace {

// tag is "<call:" and the like; the length counts the value's bytes.
void AddField(std::string& out, std::string_view tag, std::string_view value,
              std::string_view close = ">") {
  out += tag;
  out += std::to_string(value.size());
  out += close;
  out += value;
  out += ' ';
}

void AddContact(std::string& out, const QsoRecord& qso) {
  // The whole call: one cut to 12 characters would name another station.
  AddField(out, "<call:", StripChar(qso.call, ' '));
  AddField(out, "<qso_date:", AdifDate(qso.date), ":d>");
  AddField(out, "<time_on:", qso.time);
  // "160" gives 160m, "80 " 80m.
  AddField(out, "<band:", StripChar(qso.band, ' ') + "m");
  AddLine(out);
  AddField(out, "<freq:", FrequencyTable[static_cast<std::size_t>(BandIndexOf(qso.band))]);
  AddField(out, "<mode:", "SSB");
  AddField(out, "<rst_sent:", StripChar(qso.reportSent, ' '));
  AddField(out, "<rst_rcvd:", StripChar(qso.reportReceived, ' '));
  AddLine(out, "<eor>");
}

}  // namespace

std::string AdifDate(std::string_view stored) {
  const DateParts date = PartsOfDate(stored);
  std::string value(CenturyOf(date.year));
  value += date.year;
  value += date.month;
  value += date.day;
  return value;
}

std::string AdifText(const ExportInput& in) {
  std::string out = "Export from MIRU(RIraror) ver ";
  out += kVersionText;
  out += " *** ";
  out += in.station.callsign;
  out += " *** ";
  out += QsoDateText(in.today);
  AddLine(out, " <eoh>");
  for (int i = 1; i <= in.log.logged(); ++i) AddContact(out, in.log.at(i));
  return out;
}

void ExportAdif(const ExportInput& in, const std::filesystem::path& path) {
  ReplaceFile(path, AdifText(in), "ExportAdif");
}

}  // namespace miru
