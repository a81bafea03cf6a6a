#include "commands/adif_export.h"

#include <algorithm>
#include <charconv>

#include "contestlog/band_tables.h"
#include "display/machine/dos_file.h"
#include "logging/clock.h"

namespace miru {
namespace {

// A stored field's text without the blanks it may hold ("5 9" is 59, "80 " 80), with room
// for a unit after it.
template <std::size_t N>
class Unblanked {
 public:
  explicit Unblanked(const FixedText<N>& text) {
    for (const char c : text.view()) {
      if (c != ' ') chars_[size_++] = c;
    }
  }
  Unblanked& operator+=(char c) {
    chars_[size_++] = c;
    return *this;
  }
  std::string_view view() const { return {chars_, size_}; }

 private:
  char chars_[N + 1];
  std::size_t size_ = 0;
};

// The ADIF date of a stored DDMMYY, YYYYMMDD as far as the field holds its parts.
class AdifDateText {
 public:
  explicit AdifDateText(std::string_view stored) {
    const DateParts parts = PartsOfDate(stored);
    for (const std::string_view part :
         {CenturyOf(parts.year), parts.year, parts.month, parts.day}) {
      std::copy(part.begin(), part.end(), chars_ + size_);
      size_ += part.size();
    }
  }
  std::string_view view() const { return {chars_, size_}; }

 private:
  char chars_[8];
  std::size_t size_ = 0;
};

// A contact's two lines are put together here and added to the text in one piece: a log of
// thousands of contacts would otherwise be tens of thousands of small appends.
class ContactLines {
 public:
  void Put(std::string_view text) {
    std::copy(text.begin(), text.end(), chars_ + size_);
    size_ += text.size();
  }
  // tag is "<call:" and the like; the length counts the value's bytes.
  void Field(std::string_view tag, std::string_view value, std::string_view close = ">") {
    Put(tag);
    size_ = static_cast<std::size_t>(
        std::to_chars(chars_ + size_, chars_ + sizeof chars_, value.size()).ptr - chars_);
    Put(close);
    Put(value);
    Put(" ");
  }
  std::string_view view() const { return {chars_, size_}; }

 private:
  // Two lines of tags and of fields of at most 14 characters fit with room to spare.
  char chars_[256];
  std::size_t size_ = 0;
};

void AddContact(std::string& out, const QsoRecord& qso) {
  ContactLines lines;
  // The whole call: one cut to 12 characters would name another station.
  lines.Field("<call:", Unblanked(qso.call).view());
  lines.Field("<qso_date:", AdifDateText(qso.date.view()).view(), ":d>");
  lines.Field("<time_on:", qso.time.view());
  // "160" gives 160m, "80 " 80m.
  lines.Field("<band:", (Unblanked(qso.band) += 'm').view());
  lines.Put("\r\n");
  lines.Field("<freq:", FrequencyTable[static_cast<std::size_t>(BandIndexOf(qso.band))].view());
  lines.Field("<mode:", "SSB");
  lines.Field("<rst_sent:", Unblanked(qso.reportSent).view());
  lines.Field("<rst_rcvd:", Unblanked(qso.reportReceived).view());
  lines.Put("<eor>\r\n");
  out += lines.view();
}

// The most one contact adds, its every field at its longest.
constexpr std::size_t kMostContactBytes = 160;

}  // namespace

std::string AdifDate(std::string_view stored) { return std::string(AdifDateText(stored).view()); }

std::string AdifText(const ExportInput& in) {
  std::string out;
  out.reserve(80 + static_cast<std::size_t>(in.log.logged()) * kMostContactBytes);
  out = "Export from MIRU(RIraror) ver ";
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
