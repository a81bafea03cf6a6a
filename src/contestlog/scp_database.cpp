#include "contestlog/scp_database.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cassert>
#include <cstring>
#include <system_error>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "contestlog/call_symbols.h"
#include "display/machine/dos_file.h"
#include "display/machine/runtime_error.h"

namespace miru {

namespace {

// A triple of symbols numbers a list of its own, so the list of a text of three is its answer
// without a test.
constexpr std::size_t kSymbols = kCallSymbols;
constexpr std::size_t kTriples = kSymbols * kSymbols * kSymbols;

bool InCalls(char c) { return CallSymbol(c) != kOtherSymbol; }

std::size_t TripleAt(std::string_view text, std::size_t at) {
  return (CallSymbol(text[at]) * kSymbols + CallSymbol(text[at + 1])) * kSymbols +
         CallSymbol(text[at + 2]);
}

// A call's 14 characters as two numbers that order as the texts do.
std::uint64_t HighOf(const ScpCall& call) {
  std::uint64_t word;
  std::memcpy(&word, call.text, 8);
  return __builtin_bswap64(word);
}
std::uint64_t LowOf(const ScpCall& call) {
  std::uint64_t word = 0;
  std::memcpy(&word, call.text + 8, kScpMaxCall - 8);
  return __builtin_bswap64(word);
}
static_assert(std::endian::native == std::endian::little);

bool Before(const ScpCall& a, const ScpCall& b) {
  const std::uint64_t ha = HighOf(a), hb = HighOf(b);
  return ha != hb ? ha < hb : LowOf(a) < LowOf(b);
}
bool Same(const ScpCall& a, const ScpCall& b) {
  return std::memcmp(a.text, b.text, kScpMaxCall) == 0;
}

// The field's file comes sorted but for a few lines at its end: those are sorted and merged.
void Sort(std::vector<ScpCall>& calls) {
  const auto unsorted = std::is_sorted_until(calls.begin(), calls.end(), Before);
  std::sort(unsorted, calls.end(), Before);
  std::inplace_merge(calls.begin(), unsorted, calls.end(), Before);
}

// Each triple of the call once, in the order it first stands in the call.
template <typename F>
void ForEachTriple(std::string_view call, F f) {
  std::size_t seen[kScpMaxCall];
  std::size_t count = 0;
  for (std::size_t at = 0; at + 3 <= call.size(); ++at) {
    const std::size_t triple = TripleAt(call, at);
    if (std::find(seen, seen + count, triple) != seen + count) continue;
    seen[count++] = triple;
    f(triple);
  }
}

// Every list's size counted, then each filled in call order. The starts serve as the lists'
// write positions, so that no second table of them is made: once filled, each has moved to
// the next list's start, and one shift puts them back.
void BuildIndex(ScpDatabase& db) {
  std::vector<std::uint32_t>& start = db.tripleStart;
  start.assign(kTriples + 1, 0);
  for (const ScpCall& call : db.calls)
    ForEachTriple(call.view(), [&](std::size_t t) { ++start[t + 1]; });
  for (std::size_t t = 0; t < kTriples; ++t) start[t + 1] += start[t];
  db.tripleCalls.resize(start[kTriples]);
  for (std::uint32_t i = 0; i < db.calls.size(); ++i) {
    ForEachTriple(db.calls[i].view(), [&](std::size_t t) { db.tripleCalls[start[t]++] = i; });
  }
  std::copy_backward(start.begin(), start.end() - 2, start.end() - 1);
  start[0] = 0;
}

ScpLoad Refused(std::string error) { return ScpLoad{std::nullopt, std::move(error)}; }

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view Trimmed(std::string_view line) {
  while (!line.empty() && IsBlank(line.front())) line.remove_prefix(1);
  while (!line.empty() && IsBlank(line.back())) line.remove_suffix(1);
  return line;
}

// The bytes of a call as a file may hold them: its symbols, and letters in either case.
constexpr std::array<bool, 256> kPlainCallByte = [] {
  std::array<bool, 256> table{};
  for (std::size_t c = 0; c < table.size(); ++c) table[c] = kCallSymbolOf[c] != kOtherSymbol;
  for (int c = 'a'; c <= 'z'; ++c) table[static_cast<std::size_t>(c)] = true;
  return table;
}();

bool IsPlainCall(std::string_view text) {
  return std::all_of(text.begin(), text.end(),
                     [](char c) { return kPlainCallByte[static_cast<unsigned char>(c)]; });
}

// Of 64 bytes from p: bit k of newline is set where p[k] is '\n', of other where p[k] is
// neither that nor a plain call byte.
struct ByteKinds {
  std::uint64_t newline = 0;
  std::uint64_t other = 0;
  friend bool operator==(const ByteKinds&, const ByteKinds&) = default;
};

// The byte-at-a-time way, for machines without SSE2; a debug build checks the other against it.
[[maybe_unused]] ByteKinds KindsOf64Plain(const char* p) {
  ByteKinds kinds;
  for (int k = 0; k < 64; ++k) {
    const auto c = static_cast<unsigned char>(p[k]);
    if (c == '\n') {
      kinds.newline |= std::uint64_t{1} << k;
    } else if (!kPlainCallByte[c]) {
      kinds.other |= std::uint64_t{1} << k;
    }
  }
  return kinds;
}

ByteKinds KindsOf64(const char* p) {
#if defined(__SSE2__)
  ByteKinds kinds;
  for (int block = 0; block < 4; ++block) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * block));
    // Signed compares: a byte from 0x80 up is below every range.
    const auto in = [&v](char low, char high) {
      return _mm_and_si128(_mm_cmpgt_epi8(v, _mm_set1_epi8(static_cast<char>(low - 1))),
                           _mm_cmplt_epi8(v, _mm_set1_epi8(static_cast<char>(high + 1))));
    };
    const __m128i newline = _mm_cmpeq_epi8(v, _mm_set1_epi8('\n'));
    const __m128i known =
        _mm_or_si128(_mm_or_si128(_mm_or_si128(in('A', 'Z'), in('a', 'z')), in('0', '9')),
                     _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('/')), newline));
    const int shift = 16 * block;
    kinds.newline |= std::uint64_t{static_cast<std::uint16_t>(_mm_movemask_epi8(newline))} << shift;
    kinds.other |= std::uint64_t{static_cast<std::uint16_t>(~_mm_movemask_epi8(known))} << shift;
  }
  assert(kinds == KindsOf64Plain(p));
  return kinds;
#else
  return KindsOf64Plain(p);
#endif
}

// Calls line(begin, end, plain) for each line of text from `from` on that a '\n' ends (end is
// the '\n'), plain when each of its bytes is a plain call byte; the file is looked at 64 bytes
// at a time. Returns where the unended rest begins, or npos once line returns false.
template <class F>
std::size_t ForEachEndedLine(std::string_view text, std::size_t from, F&& line) {
  std::size_t begin = from;
  bool dirty = false;  // an other byte since begin
  std::size_t at = from;
  for (; at + 64 <= text.size(); at += 64) {
    const ByteKinds kinds = KindsOf64(text.data() + at);
    std::uint64_t other = kinds.other;
    for (std::uint64_t newlines = kinds.newline; newlines != 0; newlines &= newlines - 1) {
      const int k = std::countr_zero(newlines);
      const std::uint64_t before = (std::uint64_t{1} << k) - 1;
      if (!line(begin, at + static_cast<std::size_t>(k), !dirty && (other & before) == 0))
        return std::string_view::npos;
      other &= ~before;
      dirty = false;
      begin = at + static_cast<std::size_t>(k) + 1;
    }
    dirty = dirty || other != 0;
  }
  for (; at < text.size(); ++at) {
    const auto c = static_cast<unsigned char>(text[at]);
    if (c != '\n') {
      dirty = dirty || !kPlainCallByte[c];
      continue;
    }
    if (!line(begin, at, !dirty)) return std::string_view::npos;
    dirty = false;
    begin = at + 1;
  }
  return begin;
}

std::string TooLarge() { return "larger than " + std::to_string(kScpMaxBytes >> 20) + " MiB"; }

// The file's text as it comes, a piece at a time: a line cut between two pieces is joined
// first, so that the whole file is never held at once.
class ScpParser {
 public:
  // Without keep the lines are only checked, and the calls counted.
  ScpParser(std::uint64_t expectedBytes, bool keep) : keep_(keep) {
    // About one call in seven bytes, as in the field's file.
    if (keep_) db_.calls.reserve(static_cast<std::size_t>(expectedBytes / 6 + 1));
  }

  // False once the text is refused; error() says why.
  bool Feed(std::string_view text) {
    fed_ += text.size();
    if (fed_ > kScpMaxBytes) return Refuse(TooLarge());
    std::size_t start = 0;
    if (!cut_.empty()) {
      const std::size_t end = text.find('\n');
      if (end == std::string_view::npos) {
        cut_.append(text);
        return true;
      }
      cut_.append(text.substr(0, end));
      if (!Line(cut_)) return false;
      cut_.clear();
      start = end + 1;
    }
    // Nearly every line of the field's file is a call as it stands, taken as it is found; any
    // other line is read by the rules.
    start = ForEachEndedLine(text, start, [&](std::size_t begin, std::size_t end, bool plain) {
      const std::string_view whole = text.substr(begin, end - begin);
      std::string_view line = whole;
      if (!plain && !line.empty() && line.back() == '\r') {  // a CR LF end
        line.remove_suffix(1);
        plain = IsPlainCall(line);
      }
      if (plain && !line.empty() && line.size() <= kScpMaxCall) {
        ++lineNumber_;
        Take(line);
        return true;
      }
      return Line(whole);
    });
    if (start == std::string_view::npos) return false;
    cut_.assign(text.substr(start));
    return true;
  }

  ScpLoad Finish() {
    if (!cut_.empty() && !Line(cut_)) return Refused(std::move(error_));
    if (calls_ == 0) return Refused("holds no calls");
    if (!keep_) return {};
    Sort(db_.calls);
    db_.calls.erase(std::unique(db_.calls.begin(), db_.calls.end(), Same), db_.calls.end());
    BuildIndex(db_);
    return ScpLoad{std::move(db_), {}};
  }

  std::string& error() { return error_; }

 private:
  bool Refuse(std::string why) {
    error_ = std::move(why);
    return false;
  }

  bool Line(std::string_view line) {
    ++lineNumber_;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    line = Trimmed(line);
    if (line.empty() || line.front() == '#') return true;
    const auto where = [&] { return "line " + std::to_string(lineNumber_); };
    if (line.size() > kScpMaxCall) return Refuse(where() + " is longer than a call of 14");
    if (!IsPlainCall(line)) return Refuse(where() + " is not a call");
    Take(line);
    return true;
  }

  // A line known to be a call: counted, and kept when the calls are.
  void Take(std::string_view line) {
    ++calls_;
    if (!keep_) return;
    ScpCall call;
    for (char c : line) {
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
      call.text[call.size++] = c;
    }
    db_.calls.push_back(call);
  }

  bool keep_;
  std::size_t calls_ = 0;
  ScpDatabase db_;
  std::string cut_;  // a line begun in an earlier piece
  std::size_t lineNumber_ = 0;
  std::uint64_t fed_ = 0;
  std::string error_;
};

ScpLoad ReadScpFile(const std::filesystem::path& path, bool keep) {
  std::error_code ec;
  const std::filesystem::file_status status = std::filesystem::status(path, ec);
  if (!std::filesystem::exists(status)) return Refused("no such file");
  // A pipe or a device could be read for ever.
  if (!std::filesystem::is_regular_file(status)) return Refused("not a regular file");
  try {
    FileReader file(path, "LoadScpFile");
    if (file.size() > kScpMaxBytes) return Refused(TooLarge());
    ScpParser parser(file.size(), keep);
    // Read a piece at a time: the calls and their index are all that stay.
    std::array<std::uint8_t, 64 * 1024> piece;
    while (const std::size_t got = file.Read(piece)) {
      if (!parser.Feed(std::string_view(reinterpret_cast<const char*>(piece.data()), got)))
        return Refused(std::move(parser.error()));
    }
    return parser.Finish();
  } catch (const RuntimeError& error) {
    return Refused(error.Report());
  }
}

}  // namespace

ScpLoad ParseScp(std::span<const std::uint8_t> bytes) {
  if (bytes.size() > kScpMaxBytes) return Refused(TooLarge());
  ScpParser parser(bytes.size(), true);
  if (!parser.Feed(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size())))
    return Refused(std::move(parser.error()));
  return parser.Finish();
}

ScpLoad LoadScpFile(const std::filesystem::path& path) { return ReadScpFile(path, true); }

std::string CheckScpFile(const std::filesystem::path& path) {
  return ReadScpFile(path, false).error;
}

bool ScpKnown(const ScpSource& source) { return source.database || !source.path.empty(); }

const ScpDatabase& ScpCalls(ScpSource& source) {
  if (!source.database) {
    ScpLoad load = LoadScpFile(source.path);
    source.database = load.database ? std::move(*load.database) : ScpDatabase{};
  }
  return *source.database;
}

std::vector<std::uint32_t> ScpCallsContaining(const ScpDatabase& db, std::string_view text) {
  std::vector<std::uint32_t> found;
  if (text.size() < kScpMinText || text.size() > kScpMaxCall || db.tripleStart.empty()) {
    return found;
  }
  for (char c : text) {
    if (!InCalls(c)) return found;
  }
  // The shortest list of the text's triples.
  std::size_t from = 0, to = 0;
  for (std::size_t at = 0; at + 3 <= text.size(); ++at) {
    const std::size_t triple = TripleAt(text, at);
    const std::size_t a = db.tripleStart[triple], b = db.tripleStart[triple + 1];
    if (at == 0 || b - a < to - from) from = a, to = b;
  }
  if (text.size() == 3) return {db.tripleCalls.begin() + from, db.tripleCalls.begin() + to};
  for (std::size_t k = from; k < to; ++k) {
    const std::uint32_t i = db.tripleCalls[k];
    if (db.calls[i].view().find(text) != std::string_view::npos) found.push_back(i);
  }
  return found;
}

std::optional<std::uint32_t> ScpIndexOf(const ScpDatabase& db, std::string_view call) {
  if (call.empty() || call.size() > kScpMaxCall) return std::nullopt;
  ScpCall key;
  std::memcpy(key.text, call.data(), call.size());
  key.size = static_cast<std::uint8_t>(call.size());
  const auto at = std::lower_bound(db.calls.begin(), db.calls.end(), key, Before);
  if (at == db.calls.end() || !Same(*at, key)) return std::nullopt;
  return static_cast<std::uint32_t>(at - db.calls.begin());
}

}  // namespace miru
