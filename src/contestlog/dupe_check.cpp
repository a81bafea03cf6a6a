/*
 * Finds earlier contacts with the same call, either as a plain yes or no or as a list drawn in the
 * information window. Calls are compared in normalised form through the log's call index, which is
 * refreshed up to the last contact that counts before it is asked. A match is a duplicate only
 * when its band is one of the known bands and equals the given one. The drawing variant takes the
 * console over for its window and ends by selecting the log window, where the marking goes.
 */
#include "contestlog/dupe_check.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "contestlog/band_book.h"
#include "contestlog/call_index.h"
#include "contestlog/contest_log.h"
#include "contestlog/log_view.h"
#include "display/console/console.h"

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
  // substr throws for a start beyond the end, so a blank or short date gives empty parts here
  // instead of an exception.
  if (from >= text.size()) return {};
  return text.substr(from, count);
}

void WriteNumberText(Console& con, std::string_view number) {
  // The test keeps the unsigned difference from wrapping round; "7" gets three blanks before it.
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
    // The call and its blank are at most 11 cells here, so the unsigned difference stays positive:
    // a call of 5 gets 6 blocks, one of 10 a single block. A longer call is written with its blank
    // alone.
    marking.append(kMarkCells - marking.size(), static_cast<char>(kFullBlock));
  }
  WriteAtCurrentRow(con, view, kCallColumn, marking);
  con.TextColor(colour::kWhite);
}

}  // namespace

// Works on the first 14 characters, and the 5 and the 2 count positions in the call as given.
// "F/DL1ABC/P" first loses "/P" at position 9, then the "/" at position 2, leaving "FDL1ABC". A
// "/" in position 1 stays.
FixedText<14> NormaliseCall(std::string_view call) {
  const std::string_view cut = Cut(call, 14);
  char text[14];
  std::size_t size = cut.size();
  std::memcpy(text, cut.data(), size);
  // Positions are counted from 1; walking down keeps the positions still to visit in place.
  for (std::size_t pos = size; pos >= 1; --pos) {
    if (text[pos - 1] != '/') continue;
    if (pos >= 5) {
      // The scan goes on downwards, so an earlier "/" from position 5 on shortens the call again.
      size = pos - 1;
    } else if (pos >= 2) {
      // Source and target overlap by all but one character, which memmove allows and memcpy does
      // not.
      std::memmove(text + pos - 1, text + pos, size - pos);
      --size;
    }
  }
  return FixedText<14>(std::string_view(text, size));
}

bool IsDuplicateBefore(ContestLog& log, int index, std::string_view call, std::string_view band) {
  const FixedText<14> wanted = NormaliseCall(Cut(call, 14));
  // The upper limit keeps each index asked for within the slots, whatever index the caller passes.
  const int last = std::min(index - 1, static_cast<int>(log.slots.size()) - 1);
  if (last < 1 || wanted.empty()) return false;
  RefreshCallIndex(log, last, log.current);
  for (int i : ContactsWithNormalisedCall(log.callIndex, wanted, last)) {
    const QsoRecord& qso = log.at(i);
    // The band must be a known one as well as equal; two equal but unknown band texts make no
    // duplicate.
    if (BandIndexOf(qso.band) != 0 && qso.band == Cut(band, 3)) return true;
  }
  return false;
}

bool CheckDupe(Console& con, ContestLog& log, const BandBook& book, const LogView& view,
               std::string_view call, std::string_view band) {
  const std::string_view givenCall = Cut(call, 14);
  const std::string_view givenBand = Cut(band, 3);

  con.TextBackground(colour::kBlue);
  con.SetWindow(kInfoWindowX1, kInfoWindowY1, kInfoWindowX2, kInfoWindowY2);
  con.ClearWindow();
  con.TextColor(colour::kWhite);

  // A band's index is also its row in the window, for the labels here and for the contacts listed
  // below, so the order of BandTable fixes the layout.
  for (BandIndex b = 2; b <= kBandCount; ++b) {
    con.GotoXY(kLabelColumn, b);
    con.Write(BandTable[static_cast<std::size_t>(b)]);
    if (book.neededBands[static_cast<std::size_t>(b)]) con.WriteChar(kSmiley);
  }

  bool duplicate = false;
  const FixedText<14> wanted = NormaliseCall(givenCall);
  // Only contacts before the current one count; a full log's entry line is the last slot.
  const int last = std::min(log.current - 1, static_cast<int>(log.slots.size()) - 1);
  if (last >= 1 && !wanted.empty()) RefreshCallIndex(log, last, log.current);
  for (int i : ContactsWithNormalisedCall(log.callIndex, wanted, last)) {
    const QsoRecord& qso = log.at(i);
    // A contact on a band that is none of the six has no row to be listed on.
    const BandIndex row = BandIndexOf(qso.band);
    if (row == 0) continue;
    // Together with the row test above this is the condition of IsDuplicateBefore; the two must
    // change together to go on giving the same answer.
    if (qso.band == givenBand) {
      con.TextColor(colour::kLightRed);
      duplicate = true;
    } else {
      con.TextColor(colour::kWhite);
    }
    // Two matches on one band share a row, and the one visited later is written over the other.
    con.GotoXY(kLineColumn, row);
    WriteContactLine(con, qso);
  }

  SelectLogWindow(con);
  // The marking shows the call as it was given, cut to 14 characters, not its normalised form.
  if (duplicate) WriteDupeMarking(con, view, givenCall);
  return duplicate;
}

}  // namespace miru
