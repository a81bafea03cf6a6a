/*
 * Turns the contest log into ADIF 3 text and writes it out. Adif3Text puts the header fields
 * first, then AddContact appends one record for each logged contact, and ExportAdif3 replaces the
 * file with the finished text. Header and contacts both use AddField, which drops empty values, so
 * callers pass optional fields without testing them.
 */
#include "commands/adif3_export.h"

#include <cstdio>

#include "commands/adif_export.h"
#include "commands/cabrillo3_export.h"
#include "contestlog/band_tables.h"
#include "display/console/popups.h"
#include "display/machine/dos_file.h"
#include "logging/clock.h"

namespace miru {
namespace {

// <NAME:length>value and a blank; an empty value is left out, as ADIF has no empty field. The
// value is made ASCII first, so the length counts the bytes written.
void AddField(std::string& out, std::string_view name, std::string_view value) {
  if (value.empty()) return;
  const std::string ascii = CabrilloAscii(value);
  out += '<';
  out += name;
  out += ':';
  out += std::to_string(ascii.size());
  out += '>';
  out += ascii;
  out += ' ';
}

bool AllDigits(std::string_view text) {
  if (text.empty()) return false;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

// The serial number's value: "012" is 12.
std::string SerialValue(std::string_view digits) {
  // Zeros alone leave no first digit, so "000" becomes 0 rather than an empty value.
  const std::size_t first = digits.find_first_not_of('0');
  return first == std::string_view::npos ? "0" : std::string(digits.substr(first));
}

std::string CreatedTimestamp(const ExportInput& in) {
  const TimeOfDay t = TimeOfDayFromTicks(in.ticksToday);
  char text[32];
  std::snprintf(text, sizeof text, "%04d%02d%02d %02d%02d%02d", in.today.year % 10000,
                in.today.month % 100, in.today.day % 100, t.hours, t.minutes, t.seconds);
  return text;
}

void AddContact(std::string& out, const ExportInput& in, std::string_view contestId, int index) {
  const QsoRecord& qso = in.log.at(index);
  const std::string station = StripChar(in.station.callsign, ' ');
  AddField(out, "CALL", StripChar(qso.call, ' '));
  AddField(out, "QSO_DATE", AdifDate(qso.date));
  AddField(out, "TIME_ON", qso.time);
  // A contact whose band index is 0 gets no BAND field.
  if (const BandIndex band = BandIndexOf(qso.band); band != 0)
    AddField(out, "BAND", StripChar(BandTable[static_cast<std::size_t>(band)], ' ') + "m");
  AddField(out, "MODE", "SSB");
  AddField(out, "RST_SENT", StripChar(qso.reportSent, ' '));
  AddField(out, "RST_RCVD", StripChar(qso.reportReceived, ' '));
  AddField(out, "STATION_CALLSIGN", station);
  // One operator, who is the station.
  AddField(out, "OPERATOR", station);
  AddField(out, "CONTEST_ID", contestId);
  AddField(out, "STX_STRING", StripChar(in.station.district, ' '));
  const std::string exchange = StripChar(qso.exchangeReceived, ' ');
  // SRX takes numbers only, so an exchange with letters goes into SRX_STRING alone; "012" gives
  // SRX 12 and SRX_STRING 012.
  if (AllDigits(exchange)) AddField(out, "SRX", SerialValue(exchange));
  AddField(out, "SRX_STRING", exchange);
  // Without a known frequency both FREQ and SUBMODE are left out; a known one with neither
  // sideband still gets FREQ.
  const ContactFrequency frequency = in.FrequencyOf(index);
  if (frequency.known()) {
    AddField(out, "FREQ", AdifMegahertz(frequency.hz));
    if (frequency.sideband == Sideband::Upper) AddField(out, "SUBMODE", "USB");
    if (frequency.sideband == Sideband::Lower) AddField(out, "SUBMODE", "LSB");
  }
  out += "<EOR>\r\n";
}

}  // namespace

std::string AdifMegahertz(std::uint32_t hz) {
  std::string text = std::to_string(hz / 1'000'000);
  char fraction[8];
  // Padded to six digits so that the zeros after the point survive: 7 005 000 Hz gives 005000 and
  // so 7.005, not 7.5.
  std::snprintf(fraction, sizeof fraction, "%06u", static_cast<unsigned>(hz % 1'000'000));
  std::string digits = fraction;
  // For whole megahertz no other digit is found, npos + 1 wraps to 0 and the erase empties the
  // string: 14 000 000 Hz gives 14 without a point.
  digits.erase(digits.find_last_not_of('0') + 1);
  if (!digits.empty()) text += "." + digits;
  return text;
}

std::string Adif3Text(const ExportInput& in, std::string_view contestId) {
  // The header's text ends before its first field and holds no '<'.
  std::string out = "ADIF 3 log of ";
  out += CabrilloAscii(StripChar(in.station.callsign, ' '));
  out += ", written by miru\r\n";
  AddField(out, "ADIF_VER", "3.1.4");
  AddField(out, "PROGRAMID", "miru");
  AddField(out, "PROGRAMVERSION", AsciiVersion());
  AddField(out, "CREATED_TIMESTAMP", CreatedTimestamp(in));
  out += "<EOH>\r\n";
  // Room for 256 bytes a contact saves regrowing the text; a longer record still fits, as the
  // string grows.
  out.reserve(out.size() + static_cast<std::size_t>(in.log.logged()) * 256);
  // Contacts are numbered from 1, so the last index is logged() itself.
  for (int i = 1; i <= in.log.logged(); ++i) AddContact(out, in, contestId, i);
  return out;
}

void ExportAdif3(const ExportInput& in, std::string_view contestId,
                 const std::filesystem::path& path) {
  ReplaceFile(path, Adif3Text(in, contestId), "ExportAdif3");
}

}  // namespace miru
