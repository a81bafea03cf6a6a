#include "contestlog/band_book.h"

#include <algorithm>
#include <array>
#include <bit>
#include <string>
#include <vector>

#include "contestlog/contest_log.h"
#include "contestlog/log_view.h"

namespace miru {

namespace {

constexpr int kDistrictColumn = 53;
constexpr int kCountryColumn = 46;

bool CountsDistricts(BandIndex b) { return b == 2 || b == 3; }

// Band 0 (a band text that is none of the six) keeps no list and no totals.
BandIndex BandOf(const ContestLog& log, int index) { return BandIndexOf(log.at(index).band); }

bool HoldsDistrict(const QsoRecord& qso) {
  return !qso.exchangeReceived.empty() && !StartsWithDigit(qso.exchangeReceived);
}

// Looks for text in a list: the entry where it was found, or the first empty entry, or
// kMultListSize when the list is full without it.
struct ListSearch {
  bool found = false;
  int at = kMultListSize;
};

ListSearch Search(const BandMultList& list, const FixedText<6>& text) {
  for (int i = 0; i < kMultListSize; ++i) {
    const FixedText<6>& entry = list.entries[static_cast<std::size_t>(i)];
    // The empty entry that ends the list is compared too, so an empty text is never new.
    if (entry == text) return {true, i};
    if (entry.empty()) return {false, i};
  }
  return {};
}

// A list that already holds 250 entries takes no further multiplier: the new one is answered
// as not new, so the score never claims a multiplier that the lists (and the statistics
// counted from them) cannot show.
bool AddIfNew(BandBook& book, BandIndex b, const FixedText<6>& text, MultAction action) {
  if (b < 1 || b > kBandCount) return false;
  BandMultList& list = book.lists[static_cast<std::size_t>(b)];
  const ListSearch search = Search(list, text);
  if (search.found || search.at >= kMultListSize) return false;
  if (action == MultAction::Add) {
    list.entries[static_cast<std::size_t>(search.at)] = text;
    ++book.totals[static_cast<std::size_t>(b)].multCount;
  }
  return true;
}

FixedText<6> DistrictKey(std::string_view exchange) {
  std::string key(exchange.substr(0, std::min<std::size_t>(exchange.size(), 6)));
  key += "_   ";
  return FixedText<6>(key);
}

bool AddDistrict(BandBook& book, ContestLog& log, int index, std::string_view exchange,
                 const LogScreen* screen) {
  const BandIndex b = BandOf(log, index);
  const FixedText<6> key = DistrictKey(exchange);
  QsoRecord& qso = log.at(index);
  qso.district.Clear();
  if (!AddIfNew(book, b, key, MultAction::Add)) return false;
  qso.district = key.view().substr(0, 3);
  if (screen != nullptr && index == log.current) {
    WriteAtCurrentRow(screen->con, screen->view, kDistrictColumn, qso.district);
  }
  return true;
}

// The recount and the load tell "new on the band" from a hash of the lists' entries instead of
// walking the list for every contact. The answers are the walk's: an empty text is never new,
// and a full list takes nothing more.
class RecountIndex {
 public:
  // Room for what `contacts` contacts can add to the lists as they are: at most a country and
  // a district each, and never more than a list holds; at most half the slots are ever used.
  RecountIndex(const BandBook& book, int contacts) {
    std::size_t most = 0;
    for (BandIndex b = 1; b <= kBandCount; ++b) {
      const auto& entries = book.lists[static_cast<std::size_t>(b)].entries;
      int& length = lengths_[static_cast<std::size_t>(b)];
      while (length < kMultListSize && !entries[static_cast<std::size_t>(length)].empty()) {
        ++length;
      }
      most = std::max(most, static_cast<std::size_t>(length));
    }
    most = std::min<std::size_t>(most + 2 * static_cast<std::size_t>(std::max(contacts, 0)),
                                 kMultListSize);
    slots_ = std::bit_ceil(std::max<std::size_t>(2 * most, 16));
    table_.assign(slots_ * (kBandCount + 1), 0);
    // Starts from the lists as they are: each up to its first empty entry.
    for (BandIndex b = 1; b <= kBandCount; ++b) {
      const auto& entries = book.lists[static_cast<std::size_t>(b)].entries;
      for (int k = 0; k < lengths_[static_cast<std::size_t>(b)]; ++k) {
        Insert(b, Pack(entries[static_cast<std::size_t>(k)]));
      }
    }
  }

  bool AddIfNew(BandBook& book, BandIndex b, const FixedText<6>& text) {
    if (b < 1 || b > kBandCount || text.empty()) return false;
    BandMultList& list = book.lists[static_cast<std::size_t>(b)];
    BandTotals& totals = book.totals[static_cast<std::size_t>(b)];
    int& length = lengths_[static_cast<std::size_t>(b)];
    const std::uint64_t key = Pack(text);
    std::uint64_t* band = Band(b);
    std::size_t slot = Hash(key) & (slots_ - 1);
    while (band[slot] != 0) {
      if (band[slot] == key) return false;
      slot = (slot + 1) & (slots_ - 1);
    }
    if (length >= kMultListSize) return false;
    band[slot] = key;
    list.entries[static_cast<std::size_t>(length)] = text;
    ++length;
    ++totals.multCount;
    return true;
  }

 private:
  std::uint64_t* Band(BandIndex b) { return table_.data() + static_cast<std::size_t>(b) * slots_; }

  void Insert(BandIndex b, std::uint64_t key) {
    std::uint64_t* band = Band(b);
    std::size_t slot = Hash(key) & (slots_ - 1);
    while (band[slot] != 0 && band[slot] != key) slot = (slot + 1) & (slots_ - 1);
    band[slot] = key;
  }

  // The length and the characters of a text: never 0 for a text that is not empty.
  static std::uint64_t Pack(const FixedText<6>& text) {
    std::uint64_t key = text.size();
    for (std::size_t i = 0; i < text.size(); ++i)
      key |= std::uint64_t{static_cast<unsigned char>(text[i])} << (8 * (i + 1));
    return key;
  }
  static std::size_t Hash(std::uint64_t key) {
    return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ull) >> 40);
  }

  std::size_t slots_ = 0;             // of each band, a power of two
  std::vector<std::uint64_t> table_;  // the bands' slots one after the other, band 0 unused
  std::array<int, kBandCount + 1> lengths_{};  // entries before each list's first empty one
};

void CountContact(BandBook& book, BandIndex b, const QsoRecord& qso) {
  if (b < 1 || b > kBandCount) return;
  BandTotals& totals = book.totals[static_cast<std::size_t>(b)];
  ++totals.qsoCount;
  totals.pointTotal += qso.points;
}

}  // namespace

bool CheckCountryMult(BandBook& book, const ContestLog& log, int index, std::string_view country,
                      MultAction action) {
  return AddIfNew(book, BandOf(log, index), FixedText<6>(country), action);
}

bool AddDistrictMult(BandBook& book, ContestLog& log, int index, std::string_view exchange,
                     ShowOnScreen show, LogScreen screen) {
  return AddDistrict(book, log, index, exchange, show == ShowOnScreen::Yes ? &screen : nullptr);
}

void MarkNeededBands(BandBook& book, std::string_view country) {
  const FixedText<6> wanted(country);
  for (BandIndex b = 2; b <= kBandCount; ++b) {
    const auto& list = book.lists[static_cast<std::size_t>(b)];
    const int count =
        std::min<int>(book.totals[static_cast<std::size_t>(b)].multCount, kMultListSize);
    bool needed = true;
    for (int i = 0; i < count; ++i) {
      if (list.entries[static_cast<std::size_t>(i)] == wanted) needed = false;
    }
    book.neededBands[static_cast<std::size_t>(b)] = needed;
  }
}

void ApplyLoadRule(BandBook& book, ContestLog& log, int index) {
  const BandIndex b = BandOf(log, index);
  QsoRecord& qso = log.at(index);
  if (!CheckCountryMult(book, log, index, qso.countryPrefix, MultAction::Add)) {
    qso.countryPrefix.Clear();
  }
  if (HoldsDistrict(qso) && CountsDistricts(b)) {
    AddDistrict(book, log, index, qso.exchangeReceived, nullptr);
  }
  CountContact(book, b, qso);
}

void ApplyLoadRules(BandBook& book, ContestLog& log, int last) {
  RecountIndex index(book, last);
  for (int k = 1; k <= last; ++k) {
    const BandIndex b = BandOf(log, k);
    QsoRecord& qso = log.at(k);
    if (!index.AddIfNew(book, b, qso.countryPrefix)) qso.countryPrefix.Clear();
    if (HoldsDistrict(qso) && CountsDistricts(b)) {
      const FixedText<6> key = DistrictKey(qso.exchangeReceived);
      qso.district.Clear();
      if (index.AddIfNew(book, b, key)) qso.district = key.view().substr(0, 3);
    }
    CountContact(book, b, qso);
  }
}

void RecountLog(BandBook& book, ContestLog& log, int edited, const CountryResolver& resolve,
                LogScreen screen) {
  for (std::size_t b = 0; b < book.lists.size(); ++b) {
    book.lists[b] = BandMultList{};
    book.totals[b] = BandTotals{};
  }
  RecountIndex index(book, log.next - 1);
  for (int j = 1; j <= log.next - 1; ++j) {
    const BandIndex b = BandOf(log, j);
    if (j == edited) WriteAtCurrentRow(screen.con, screen.view, kDistrictColumn, "    ");
    QsoRecord& qso = log.at(j);
    bool first = false;
    if (b >= 1 && b <= kBandCount) {
      FixedText<6> country;
      std::uint8_t points = 0;
      resolve(qso, country, points);
      first = index.AddIfNew(book, b, country);
      if (first) {
        qso.countryPrefix = country.view();  // the bytes after the text stay as stored
        qso.points = points;
        if (j == log.current) {
          WriteAtCurrentRow(screen.con, screen.view, kCountryColumn, qso.countryPrefix);
        }
      }
    }
    // As after loading, only the first contact of a country on its band carries the prefix:
    // an edited call resolved again must not keep a multiplier mark that is no multiplier.
    if (!first && !qso.countryPrefix.empty()) {
      qso.countryPrefix.Clear();
      if (j == log.current) WriteAtCurrentRow(screen.con, screen.view, kCountryColumn, "     ");
    }
    CountContact(book, b, qso);
    if (HoldsDistrict(qso) && CountsDistricts(b)) {
      const FixedText<6> key = DistrictKey(qso.exchangeReceived);
      qso.district.Clear();
      if (index.AddIfNew(book, b, key)) {
        qso.district = key.view().substr(0, 3);
        if (j == log.current) {
          WriteAtCurrentRow(screen.con, screen.view, kDistrictColumn, qso.district);
        }
      }
    }
  }
}

}  // namespace miru
