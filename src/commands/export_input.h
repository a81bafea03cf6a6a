#pragma once
// What the four output files are made from, as plain data: each export writes its file from
// this alone, so the command words and a run without a terminal write the same bytes.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "contestlog/band_book.h"
#include "contestlog/contest_log.h"
#include "contestlog/frequency_file.h"
#include "display/machine/machine.h"
#include "logging/session.h"
#include "setup/print_details.h"
#include "setup/station_params.h"
#include "setup/version.h"

namespace miru {

struct ExportInput {
  const ContestLog& log;  // contacts 1..next-1; the entry line's band marks a band in use
  const BandBook& book;
  ScoreTotals totals;  // as the statistics panel computes them
  const StationParams& station;
  const PrintDetails& print;
  DosDate today;                 // the date of the cover sheet and the ADIF header
  std::uint32_t ticksToday = 0;  // the time of day with it, for the files that state it
  // The rig's frequency of each contact, where it is known; none: not known for any.
  const ContactFrequencies* frequencies = nullptr;

  ContactFrequency FrequencyOf(int index) const {
    return frequencies != nullptr ? frequencies->of(index) : ContactFrequency{};
  }
};

// The session's own data, with the totals of the last statistics refresh and today's date.
ExportInput ExportInputOf(Session& s);

// Export texts are CP437 lines ended by CR LF.
void AddLine(std::string& out, std::string_view line = {});
// text filled with blanks to width, on the right (PadRight) or on the left (PadLeft); a
// longer text is kept whole.
std::string PadRight(std::string_view text, std::size_t width);
std::string PadLeft(std::string_view text, std::size_t width);

// "19" for two year digits above 90, "20" otherwise (and for digits that are no number), so
// that every file dates a contact in the same century.
std::string_view CenturyOf(std::string_view yearDigits);

// Characters from..from+count of a stored field, as far as it has them.
std::string_view Part(std::string_view field, std::size_t from, std::size_t count);

// The pieces of a contact's DDMMYY date, as far as the field holds them.
struct DateParts {
  std::string_view day, month, year;
};
DateParts PartsOfDate(std::string_view date);
// The pieces joined in the given order with a separator: "06/10/26", "10-06-26".
std::string JoinDate(std::string_view a, std::string_view b, std::string_view c, char separator);

}  // namespace miru
