#pragma once
// Per-band bookkeeping: the multiplier lists, the counters and the still-needed marks.

#include <array>
#include <cstdint>
#include <functional>
#include <string_view>

#include "contestlog/band_tables.h"
#include "contestlog/qso_record.h"

namespace miru {

class Console;
struct ContestLog;
struct LogView;

constexpr int kMultListSize = 250;

struct BandMultList {
  // Filled from the first entry without gaps; the first empty entry ends the list.
  std::array<FixedText<6>, kMultListSize> entries;
};

struct BandTotals {
  std::uint16_t qsoCount = 0;
  std::uint8_t multCount = 0;
  std::int32_t pointTotal = 0;
};

struct BandBook {
  std::array<BandMultList, kBandCount + 1> lists;  // by BandIndex, 0 unused
  std::array<BandTotals, kBandCount + 1> totals;
  std::array<bool, kBandCount + 1> neededBands{};  // bands 2..6
};

enum class MultAction { CheckOnly, Add };
enum class ShowOnScreen { No, Yes };

// Where the contest log's screen writes go: the console with the log window current, and the
// row of the current contact.
struct LogScreen {
  Console& con;
  const LogView& view;
};

// Resolves a contact's call to its country identifier and points (the prefix table does this).
using CountryResolver = std::function<void(const QsoRecord&, FixedText<6>&, std::uint8_t&)>;

bool CheckCountryMult(BandBook& book, const ContestLog& log, int index, std::string_view country,
                      MultAction action);
bool AddDistrictMult(BandBook& book, ContestLog& log, int index, std::string_view exchange,
                     ShowOnScreen show, LogScreen screen);
void MarkNeededBands(BandBook& book, std::string_view country);
// The rule applied to each record as the LOG file is read.
void ApplyLoadRule(BandBook& book, ContestLog& log, int index);
// The same rule applied to contacts 1..last in order, the lists searched through an index.
void ApplyLoadRules(BandBook& book, ContestLog& log, int last);
void RecountLog(BandBook& book, ContestLog& log, int edited, const CountryResolver& resolve,
                LogScreen screen);

}  // namespace miru
