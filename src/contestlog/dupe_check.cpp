#include "contestlog/dupe_check.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <type_traits>

#include "contestlog/band_book.h"
#include "contestlog/contest_log.h"
#include "contestlog/log_view.h"
#include "display/console.h"

namespace miru {

namespace {

constexpr int kLabelColumn = 2;
constexpr int kLineColumn = 8;
constexpr int kCallColumn = 14;
constexpr std::size_t kMarkCells = 12;  // call, blank and blocks fill columns 14-25
constexpr std::size_t kLongestBlockedCall = 10;
constexpr std::uint8_t kSmiley = 1;
constexpr std::uint8_t kFullBlock = 219;

std::string_view Cut(std::string_view text, std::size_t max) {
  return text.substr(0, std::min(text.size(), max));
}

// Characters from..from+count of a text, as far as it has them.
std::string_view Part(std::string_view text, std::size_t from, std::size_t count) {
  if (from >= text.size()) return {};
  return text.substr(from, count);
}

void WriteNumberText(Console& con, std::string_view number) {
  if (number.size() < 4) con.Write(std::string(4 - number.size(), ' '));
  con.Write(number);
}

void WriteContactLine(Console& con, const QsoRecord& qso) {
  WriteNumberText(con, qso.number);
  con.Write("   ");
  const std::string_view date = qso.date;
  con.Write(Part(date, 0, 2));
  con.Write(".");
  con.Write(Part(date, 2, 2));
  con.Write(".");
  con.Write(Part(date, 4, 2));
  con.Write(" ");
  con.Write(qso.time);
  con.Write(" ");
  con.Write(qso.call);
  con.Write(" ");
  con.Write(qso.reportSent);
  con.Write(" ");
  con.Write(qso.reportReceived);
  con.Write(qso.exchangeReceived);
  con.Write(" ");
  con.WriteNumber(qso.points);
  con.Write(" ");
  con.Write(qso.countryPrefix);
}

void WriteDupeMarking(Console& con, const LogView& view, std::string_view call) {
  con.TextColor(colour::kLightRed);
  std::string marking(call);
  marking += ' ';
  if (call.size() <= kLongestBlockedCall) {
    marking.append(kMarkCells - marking.size(), static_cast<char>(kFullBlock));
  }
  WriteAtCurrentRow(con, view, kCallColumn, marking);
  con.TextColor(colour::kWhite);
}

using Packed = NormalisedCalls::Packed;

// A call field's bytes as they lie in the record, bytes after the text included: those are
// kept as read and change only with the field, so an equal packing is an unchanged call. A text
// made afresh has zeros after its characters, so equal texts made afresh pack equal too. The
// two words overlap in byte 7 and are loaded straight from the field.
static_assert(std::is_trivially_copyable_v<FixedText<14>> && sizeof(FixedText<14>) == 15);
Packed PackField(const FixedText<14>& field) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(&field);
  Packed packed;
  std::memcpy(&packed[0], bytes, 8);
  std::memcpy(&packed[1], bytes + 7, 8);
  return packed;
}

// Two words compared inline: the array's own comparison calls memcmp, for every contact.
bool Same(const Packed& a, const Packed& b) { return ((a[0] ^ b[0]) | (a[1] ^ b[1])) == 0; }

constexpr Packed kNoCall{};  // the packing of an empty text made afresh

void Reindex(NormalisedCalls& index, int i, const Packed& field, const FixedText<14>& call) {
  const auto at = static_cast<std::size_t>(i);
  if (!Same(index.normalised[at], kNoCall)) {
    std::vector<int>& old = index.contacts[index.normalised[at]];
    std::erase(old, i);
  }
  index.fields[at] = field;
  index.normalised[at] = PackField(NormaliseCall(call));
  if (!Same(index.normalised[at], kNoCall)) index.contacts[index.normalised[at]].push_back(i);
}

// Brings the entries of contacts 1..last up to their call fields.
void Validate(NormalisedCalls& index, const ContestLog& log, int last) {
  const auto size = static_cast<std::size_t>(last) + 1;
  if (index.fields.size() < size) {
    index.fields.resize(size);
    index.normalised.resize(size);
  }
  for (int i = 1; i <= last; ++i) {
    const FixedText<14>& call = log.slots[static_cast<std::size_t>(i)].call;
    const Packed field = PackField(call);
    if (!Same(field, index.fields[static_cast<std::size_t>(i)])) Reindex(index, i, field, call);
  }
}

// The contacts 1..last whose normalised call is wanted, in order.
std::vector<int> Matches(NormalisedCalls& index, const ContestLog& log, int last,
                         const FixedText<14>& wanted) {
  std::vector<int> found;
  if (wanted.empty() || last < 1) return found;
  Validate(index, log, last);
  const auto it = index.contacts.find(PackField(wanted));
  if (it == index.contacts.end()) return found;
  for (int i : it->second) {
    if (i <= last) found.push_back(i);
  }
  std::sort(found.begin(), found.end());
  return found;
}

}  // namespace

FixedText<14> NormaliseCall(std::string_view call) {
  const std::string_view cut = Cut(call, 14);
  char text[14];
  std::size_t size = cut.size();
  std::memcpy(text, cut.data(), size);
  // Positions are counted from 1; walking down keeps the positions still to visit in place.
  for (std::size_t pos = size; pos >= 1; --pos) {
    if (text[pos - 1] != '/') continue;
    if (pos >= 5) {
      size = pos - 1;
    } else if (pos >= 2) {
      std::memmove(text + pos - 1, text + pos, size - pos);
      --size;
    }
  }
  return FixedText<14>(std::string_view(text, size));
}

bool CheckDupe(Console& con, ContestLog& log, const BandBook& book, const LogView& view,
               std::string_view call, std::string_view band) {
  const std::string_view givenCall = Cut(call, 14);
  const std::string_view givenBand = Cut(band, 3);

  con.TextBackground(colour::kBlue);
  con.SetWindow(kInfoWindowX1, kInfoWindowY1, kInfoWindowX2, kInfoWindowY2);
  con.ClearWindow();
  con.TextColor(colour::kWhite);

  for (BandIndex b = 2; b <= kBandCount; ++b) {
    con.GotoXY(kLabelColumn, b);
    con.Write(BandTable[static_cast<std::size_t>(b)]);
    if (book.neededBands[static_cast<std::size_t>(b)]) con.WriteChar(kSmiley);
  }

  bool duplicate = false;
  const FixedText<14> wanted = NormaliseCall(givenCall);
  // Only contacts before the current one count; a full log's entry line is the last slot.
  const int last = std::min(log.current - 1, static_cast<int>(log.slots.size()) - 1);
  for (int i : Matches(log.normalisedCalls, log, last, wanted)) {
    const QsoRecord& qso = log.at(i);
    // A contact on a band that is none of the six has no row to be listed on.
    const BandIndex row = BandIndexOf(qso.band);
    if (row == 0) continue;
    if (qso.band == givenBand) {
      con.TextColor(colour::kLightRed);
      duplicate = true;
    } else {
      con.TextColor(colour::kWhite);
    }
    con.GotoXY(kLineColumn, row);
    WriteContactLine(con, qso);
  }

  SelectLogWindow(con);
  if (duplicate) WriteDupeMarking(con, view, givenCall);
  return duplicate;
}

}  // namespace miru
