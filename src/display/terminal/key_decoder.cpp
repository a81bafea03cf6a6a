#include "display/terminal/key_decoder.h"

#include <array>
#include <vector>

#include "display/terminal/cp437.h"

namespace miru {
namespace {

constexpr std::uint8_t kEsc = 0x1B;
// Longer than any key sequence a terminal sends; past it the bytes are taken for garbage.
constexpr std::size_t kMaxSequence = 64;

// The keys that come as escape sequences, and what the PC's BIOS delivers for each of them
// plain, with Shift, with Ctrl and with Alt (0: the PC has no code for it).
enum class Nav {
  Up,
  Down,
  Left,
  Right,
  Home,
  End,
  PgUp,
  PgDn,
  Insert,
  Del,
  F1,
  F2,
  F3,
  F4,
  F5,
  F6,
  F7,
  F8,
  F9,
  F10,
  F11,
  F12
};

struct NavCodes {
  std::uint8_t plain, shift, ctrl, alt;
};

constexpr std::array<NavCodes, 22> kNavCodes = {{
    {72, 72, 141, 152},    // Up
    {80, 80, 145, 160},    // Down
    {75, 75, 115, 155},    // Left
    {77, 77, 116, 157},    // Right
    {71, 71, 119, 151},    // Home
    {79, 79, 117, 159},    // End
    {73, 73, 132, 153},    // PgUp
    {81, 81, 118, 161},    // PgDn
    {82, 82, 146, 162},    // Insert
    {83, 83, 147, 163},    // Del
    {59, 84, 94, 104},     // F1
    {60, 85, 95, 105},     // F2
    {61, 86, 96, 106},     // F3
    {62, 87, 97, 107},     // F4
    {63, 88, 98, 108},     // F5
    {64, 89, 99, 109},     // F6
    {65, 90, 100, 110},    // F7
    {66, 91, 101, 111},    // F8
    {67, 92, 102, 112},    // F9
    {68, 93, 103, 113},    // F10
    {133, 135, 137, 139},  // F11
    {134, 136, 138, 140},  // F12
}};

// Scan codes of Alt with a letter, 'a' to 'z'.
constexpr std::array<std::uint8_t, 26> kAltLetters = {30, 48, 46, 32, 18, 33, 34, 35, 23,
                                                      36, 37, 38, 50, 49, 24, 25, 16, 19,
                                                      31, 20, 22, 47, 17, 45, 21, 44};

struct CharCode {
  char ch;
  std::uint8_t scan;
};

// Alt with a digit or punctuation key of the enhanced keyboard.
constexpr std::array<CharCode, 21> kAltOthers = {{
    {'1', 120}, {'2', 121}, {'3', 122}, {'4', 123}, {'5', 124}, {'6', 125}, {'7', 126},
    {'8', 127}, {'9', 128}, {'0', 129}, {'-', 130}, {'=', 131}, {'[', 26},  {']', 27},
    {';', 39},  {'\'', 40}, {'`', 41},  {'\\', 43}, {',', 51},  {'.', 52},  {'/', 53},
}};

// The final bytes of the tilde sequences (CSI n ~), by n.
std::optional<Nav> TildeNav(int n) {
  switch (n) {
    case 1:
    case 7:
      return Nav::Home;  // 1 in xterm, tmux and the Linux console; 7 in rxvt
    case 2:
      return Nav::Insert;
    case 3:
      return Nav::Del;
    case 4:
    case 8:
      return Nav::End;
    case 5:
      return Nav::PgUp;
    case 6:
      return Nav::PgDn;
    case 11:
      return Nav::F1;
    case 12:
      return Nav::F2;
    case 13:
      return Nav::F3;
    case 14:
      return Nav::F4;
    case 15:
      return Nav::F5;
    case 17:
      return Nav::F6;
    case 18:
      return Nav::F7;
    case 19:
      return Nav::F8;
    case 20:
      return Nav::F9;
    case 21:
      return Nav::F10;
    case 23:
      return Nav::F11;
    case 24:
      return Nav::F12;
    default:
      return std::nullopt;  // the shifted function keys differ between terminals
  }
}

std::optional<Nav> LetterNav(char final) {
  switch (final) {
    case 'A':
      return Nav::Up;
    case 'B':
      return Nav::Down;
    case 'C':
      return Nav::Right;
    case 'D':
      return Nav::Left;
    case 'H':
      return Nav::Home;
    case 'F':
      return Nav::End;
    case 'P':
      return Nav::F1;
    case 'Q':
      return Nav::F2;
    case 'R':
      return Nav::F3;
    case 'S':
      return Nav::F4;
    default:
      return std::nullopt;
  }
}

struct Mods {
  bool shift = false, alt = false, ctrl = false;
  bool unusable = false;  // Super or Hyper: no PC key has them
};

// The xterm modifier parameter is 1 plus a bit set: 1 Shift, 2 Alt, 4 Ctrl, 8 Meta (taken as
// Alt); kitty adds 16 and 32 for Super and Hyper and 64, 128 for the lock keys, which change
// nothing here.
Mods ModsFromParam(int param, bool altPrefix) {
  Mods m;
  const int bits = param > 1 ? param - 1 : 0;
  m.shift = bits & 1;
  m.alt = (bits & 2) || (bits & 8) || altPrefix;
  m.ctrl = bits & 4;
  m.unusable = bits & (16 | 32);
  return m;
}

std::optional<PcKey> NavKey(Nav nav, Mods m) {
  if (m.unusable || (m.ctrl && m.alt)) return std::nullopt;
  const NavCodes& codes = kNavCodes[static_cast<std::size_t>(nav)];
  const std::uint8_t scan = m.ctrl    ? codes.ctrl
                            : m.alt   ? codes.alt
                            : m.shift ? codes.shift
                                      : codes.plain;
  return PcKey::Extended(scan);
}

// Alt with a key that has a character: the ESC-prefix form and the modified-key forms.
std::optional<PcKey> AltKey(std::uint32_t c) {
  if (c >= 'a' && c <= 'z') return PcKey::Extended(kAltLetters[c - 'a']);
  if (c >= 'A' && c <= 'Z') return PcKey::Extended(kAltLetters[c - 'A']);
  for (const CharCode& code : kAltOthers) {
    if (static_cast<std::uint32_t>(static_cast<unsigned char>(code.ch)) == c) {
      return PcKey::Extended(code.scan);
    }
  }
  switch (c) {
    case ' ':
      return PcKey::Char(' ');
    case '\r':
      return PcKey::Extended(28);
    case '\t':
      return PcKey::Extended(165);
    case 0x08:
    case 0x7F:
      return PcKey::Extended(14);
    case kEsc:
      return PcKey::Extended(1);
    default:
      return std::nullopt;
  }
}

std::optional<PcKey> UnicodeKey(std::uint32_t cp) {
  // Only the code page's own letters and signs: the glyphs of its control range would type
  // control characters.
  const std::uint8_t b = UnicodeToCp437(static_cast<char32_t>(cp));
  if (b >= 0x80) return PcKey::Char(b);
  return std::nullopt;
}

// kitty's numbers for the keypad keys, which it reports apart from the main keys.
std::optional<PcKey> KittyKeypadKey(std::uint32_t code, Mods m) {
  constexpr std::uint32_t kKp0 = 57399;
  if (code >= kKp0 && code <= kKp0 + 9) return PcKey::Char('0' + (code - kKp0));
  switch (code) {
    case 57409:
      return PcKey::Char('.');
    case 57410:
      return PcKey::Char('/');
    case 57411:
      return PcKey::Char('*');
    case 57412:
      return PcKey::Char('-');
    case 57413:
      return PcKey::Char('+');
    case 57414:
      return m.ctrl ? PcKey::Char(10) : PcKey::Char(13);
    case 57415:
      return PcKey::Char('=');
    case 57416:
      return PcKey::Char(',');
    case 57417:
      return NavKey(Nav::Left, m);
    case 57418:
      return NavKey(Nav::Right, m);
    case 57419:
      return NavKey(Nav::Up, m);
    case 57420:
      return NavKey(Nav::Down, m);
    case 57421:
      return NavKey(Nav::PgUp, m);
    case 57422:
      return NavKey(Nav::PgDn, m);
    case 57423:
      return NavKey(Nav::Home, m);
    case 57424:
      return NavKey(Nav::End, m);
    case 57425:
      return NavKey(Nav::Insert, m);
    case 57426:
      return NavKey(Nav::Del, m);
    default:
      return std::nullopt;
  }
}

// A key given by its character code and a modifier parameter: CSI code;mods u (kitty and
// the fixterms proposal) and CSI 27;mods;code ~ (xterm's modifyOtherKeys).
std::optional<PcKey> CodeKey(std::uint32_t code, int modParam, int event) {
  if (event == 3) return std::nullopt;  // a key release
  const Mods m = ModsFromParam(modParam, false);
  if (m.unusable) return std::nullopt;
  switch (code) {
    case 13:
      // Ctrl-Enter is the PC's line feed.
      return m.ctrl ? PcKey::Char(10) : m.alt ? PcKey::Extended(28) : PcKey::Char(13);
    case 9:
      return m.shift  ? PcKey::Extended(15)
             : m.ctrl ? PcKey::Extended(148)
             : m.alt  ? PcKey::Extended(165)
                      : PcKey::Char(9);
    case 27:
      return m.alt ? PcKey::Extended(1) : PcKey::Char(27);
    case 8:
    case 127:
      return m.alt ? PcKey::Extended(14) : m.ctrl ? PcKey::Char(127) : PcKey::Char(8);
    case 32:
      return PcKey::Char(' ');
    default:
      break;
  }
  if (code >= 57399 && code <= 57427) return KittyKeypadKey(code, m);
  if (code > 32 && code < 127) {
    const char c = static_cast<char>(code);
    if (m.ctrl && m.alt) return std::nullopt;
    if (m.ctrl) {
      if (c >= 'a' && c <= 'z') return PcKey::Char(static_cast<std::uint8_t>(c - 'a' + 1));
      if (c >= 'A' && c <= 'Z') return PcKey::Char(static_cast<std::uint8_t>(c - 'A' + 1));
      switch (c) {
        case '@':
        case '2':
          return PcKey::Extended(3);
        case '[':
          return PcKey::Char(27);
        case '\\':
          return PcKey::Char(28);
        case ']':
          return PcKey::Char(29);
        case '^':
        case '6':
          return PcKey::Char(30);
        case '_':
        case '-':
          return PcKey::Char(31);
        default:
          return std::nullopt;
      }
    }
    if (m.alt) return AltKey(code);
    if (m.shift && c >= 'a' && c <= 'z') return PcKey::Char(static_cast<std::uint8_t>(c - 32));
    return PcKey::Char(static_cast<std::uint8_t>(c));
  }
  if (code >= 0x80 && !m.ctrl && !m.alt) return UnicodeKey(code);
  return std::nullopt;
}

// Parameters of a control sequence: fields split by ';', each with sub-fields split by ':'.
// A missing number reads as -1.
class Params {
 public:
  explicit Params(std::string_view text) {
    fields_.emplace_back(1, -1);
    for (char c : text) {
      if (c == ';') {
        fields_.emplace_back(1, -1);
      } else if (c == ':') {
        fields_.back().push_back(-1);
      } else if (c >= '0' && c <= '9') {
        int& v = fields_.back().back();
        // Kept below any overflow; no key has a number this large.
        v = v < 0 ? c - '0' : (v < 1000000 ? v * 10 + (c - '0') : v);
      }
    }
  }
  int get(std::size_t field, std::size_t sub = 0, int fallback = -1) const {
    if (field >= fields_.size() || sub >= fields_[field].size()) return fallback;
    const int v = fields_[field][sub];
    return v < 0 ? fallback : v;
  }

 private:
  std::vector<std::vector<int>> fields_;
};

std::optional<PcKey> CsiKey(std::string_view params, char final, bool altPrefix) {
  if (!params.empty() && params[0] >= '<' && params[0] <= '?') {
    return std::nullopt;  // private replies and mouse reports, never keys we asked for
  }
  const Params p(params);
  switch (final) {
    case 'A':
    case 'B':
    case 'C':
    case 'D':
    case 'H':
    case 'F':
    case 'P':
    case 'Q':
    case 'R':
    case 'S':
      return NavKey(*LetterNav(final), ModsFromParam(p.get(1, 0, 1), altPrefix));
    case 'Z':
      return PcKey::Extended(15);
    case '~': {
      const int n = p.get(0);
      if (n == 27) {
        const int code = p.get(2);
        if (code < 0 || altPrefix) return std::nullopt;
        return CodeKey(static_cast<std::uint32_t>(code), p.get(1, 0, 1), -1);
      }
      const auto nav = TildeNav(n);
      if (!nav) return std::nullopt;
      return NavKey(*nav, ModsFromParam(p.get(1, 0, 1), altPrefix));
    }
    // rxvt marks Ctrl, Shift and both with the final byte instead of a parameter.
    case '^':
    case '$':
    case '@': {
      const auto nav = TildeNav(p.get(0));
      if (!nav) return std::nullopt;
      Mods m;
      m.ctrl = final != '$';
      m.shift = final != '^';
      m.alt = altPrefix;
      return NavKey(*nav, m);
    }
    case 'a':
    case 'b':
    case 'c':
    case 'd': {
      Mods m;
      m.shift = true;
      m.alt = altPrefix;
      const Nav nav = final == 'a'   ? Nav::Up
                      : final == 'b' ? Nav::Down
                      : final == 'c' ? Nav::Right
                                     : Nav::Left;
      return NavKey(nav, m);
    }
    case 'u': {
      if (altPrefix) return std::nullopt;
      const int code = p.get(0);
      if (code < 0) return std::nullopt;
      return CodeKey(static_cast<std::uint32_t>(code), p.get(1, 0, 1), p.get(1, 1, 1));
    }
    default:
      return std::nullopt;
  }
}

std::optional<PcKey> Ss3Key(std::string_view params, char final, bool altPrefix) {
  const Mods m = ModsFromParam(Params(params).get(0, 0, 1), altPrefix);
  if (const auto nav = LetterNav(final)) return NavKey(*nav, m);
  switch (final) {
    // rxvt's Ctrl with the arrows
    case 'a':
      return NavKey(Nav::Up, Mods{m.shift, m.alt, true, m.unusable});
    case 'b':
      return NavKey(Nav::Down, Mods{m.shift, m.alt, true, m.unusable});
    case 'c':
      return NavKey(Nav::Right, Mods{m.shift, m.alt, true, m.unusable});
    case 'd':
      return NavKey(Nav::Left, Mods{m.shift, m.alt, true, m.unusable});
    // the keypad in application mode
    case 'M':
      return PcKey::Char(13);
    case 'j':
      return PcKey::Char('*');
    case 'k':
      return PcKey::Char('+');
    case 'l':
      return PcKey::Char(',');
    case 'm':
      return PcKey::Char('-');
    case 'n':
      return PcKey::Char('.');
    case 'o':
      return PcKey::Char('/');
    case 'X':
      return PcKey::Char('=');
    default:
      if (final >= 'p' && final <= 'y')
        return PcKey::Char(static_cast<std::uint8_t>('0' + final - 'p'));
      return std::nullopt;
  }
}

// The outcome of looking at the start of the pending bytes.
struct Parsed {
  bool complete = false;
  std::size_t length = 0;    // bytes used, when complete
  std::optional<PcKey> key;  // nothing: the bytes are swallowed
};

constexpr Parsed Incomplete() { return {}; }
Parsed Done(std::size_t length, std::optional<PcKey> key = std::nullopt) {
  return {true, length, key};
}

bool IsParamByte(std::uint8_t b) { return b >= 0x30 && b <= 0x3F; }
bool IsIntermediate(std::uint8_t b) { return b >= 0x20 && b <= 0x2F; }
bool IsFinal(std::uint8_t b) { return b >= 0x40 && b <= 0x7E; }

std::uint8_t At(std::string_view s, std::size_t i) { return static_cast<std::uint8_t>(s[i]); }

struct Utf8Char {
  bool complete = false;
  std::size_t length = 0;
  std::optional<std::uint32_t> cp;  // nothing: malformed
};

Utf8Char ParseUtf8(std::string_view s, std::size_t i) {
  const std::uint8_t lead = At(s, i);
  std::size_t length;
  std::uint32_t cp;
  std::uint32_t minimum;
  if ((lead & 0xE0) == 0xC0) {
    length = 2, cp = lead & 0x1F, minimum = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3, cp = lead & 0x0F, minimum = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4, cp = lead & 0x07, minimum = 0x10000;
  } else {
    return {true, 1, std::nullopt};  // a stray continuation byte or no lead byte at all
  }
  for (std::size_t k = 1; k < length; ++k) {
    if (i + k >= s.size()) return {};
    const std::uint8_t b = At(s, i + k);
    if ((b & 0xC0) != 0x80) return {true, k, std::nullopt};
    cp = (cp << 6) | (b & 0x3F);
  }
  if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
    return {true, length, std::nullopt};
  }
  return {true, length, cp};
}

// A control sequence from index i, just after its introducer.
Parsed ParseCsi(std::string_view s, std::size_t i, bool altPrefix) {
  if (i >= s.size()) return Incomplete();
  if (s[i] == '[') {
    // The Linux console's F1 to F5: CSI [ A to CSI [ E.
    if (i + 1 >= s.size()) return Incomplete();
    const char c = s[i + 1];
    if (c >= 'A' && c <= 'E') {
      Mods m;
      m.alt = altPrefix;
      return Done(i + 2, NavKey(static_cast<Nav>(static_cast<int>(Nav::F1) + (c - 'A')), m));
    }
    return Done(i + 2);
  }
  std::size_t j = i;
  while (j < s.size() && IsParamByte(At(s, j))) ++j;
  const std::string_view params = s.substr(i, j - i);
  if (j < s.size() && s[j] == '$' && j > i && params[0] >= '0' && params[0] <= '9') {
    return Done(j + 1, CsiKey(params, '$', altPrefix));  // rxvt's Shift form
  }
  const std::size_t intermediates = j;
  while (j < s.size() && IsIntermediate(At(s, j))) ++j;
  if (j >= s.size()) return Incomplete();
  if (!IsFinal(At(s, j))) return Done(j);     // broken off: drop it, keep the byte that broke it
  if (j > intermediates) return Done(j + 1);  // sequences with intermediates are not keys
  return Done(j + 1, CsiKey(params, s[j], altPrefix));
}

Parsed ParseSs3(std::string_view s, std::size_t i, bool altPrefix) {
  std::size_t j = i;
  while (j < s.size() && IsParamByte(At(s, j))) ++j;
  if (j >= s.size()) return Incomplete();
  if (!IsFinal(At(s, j))) return Done(j);
  return Done(j + 1, Ss3Key(s.substr(i, j - i), s[j], altPrefix));
}

Parsed ParseEscape(std::string_view s) {
  if (s.size() < 2) return Incomplete();
  const std::uint8_t c = At(s, 1);
  if (c == '[') return ParseCsi(s, 2, false);
  if (c == 'O') return ParseSs3(s, 2, false);
  if (c == kEsc) {
    // rxvt sends Alt with a cursor or function key as ESC and the key's own sequence.
    if (s.size() < 3) return Incomplete();
    if (s[2] == '[') return ParseCsi(s, 3, true);
    if (s[2] == 'O') return ParseSs3(s, 3, true);
    return Done(1, PcKey::Char(kEsc));
  }
  if (c < 0x80) return Done(2, AltKey(c));
  const Utf8Char u = ParseUtf8(s, 1);
  if (!u.complete) return Incomplete();
  return Done(1 + u.length);  // Alt with a letter the PC keyboard does not have
}

Parsed Parse(std::string_view s) {
  const std::uint8_t b = At(s, 0);
  if (b == kEsc) return ParseEscape(s);
  if (b == 0) return Done(1, PcKey::Extended(3));  // Ctrl-@, the PC's Ctrl-2
  if (b == 0x7F) return Done(1, PcKey::Char(8));
  if (b < 0x80) return Done(1, PcKey::Char(b));
  const Utf8Char u = ParseUtf8(s, 0);
  if (!u.complete) return Incomplete();
  return Done(u.length, u.cp ? UnicodeKey(*u.cp) : std::nullopt);
}

}  // namespace

void KeyDecoder::Feed(std::string_view bytes) {
  for (char c : bytes) {
    const auto b = static_cast<std::uint8_t>(c);
    if (skipping_) {
      if (IsParamByte(b) || IsIntermediate(b)) continue;
      skipping_ = false;
      if (IsFinal(b)) continue;
    }
    pending_ += c;
  }
  idle_ = std::chrono::milliseconds{0};
  Decode();
}

void KeyDecoder::Feed(std::uint8_t byte) {
  const char c = static_cast<char>(byte);
  Feed(std::string_view(&c, 1));
}

void KeyDecoder::Decode() {
  while (!pending_.empty()) {
    const Parsed p = Parse(pending_);
    if (!p.complete) {
      if (pending_.size() > kMaxSequence) {
        pending_.clear();
        skipping_ = true;
      }
      return;
    }
    if (p.key) keys_.push_back(*p.key);
    pending_.erase(0, p.length);
  }
}

std::chrono::milliseconds KeyDecoder::Limit() const {
  // Only an ESC, possibly with the introducer of a sequence, may be a key typed by hand; once
  // parameters follow, the terminal is sending a sequence and gets longer to finish it.
  std::string_view s = pending_;
  if (s.size() >= 2 && At(s, 0) == kEsc && At(s, 1) == kEsc) s.remove_prefix(1);
  if (s == "\x1b" || s == "\x1b[" || s == "\x1bO") return escapeDelay_;
  return kSequenceTimeout;
}

void KeyDecoder::Resolve() {
  const std::string_view s = pending_;
  if (s == "\x1b\x1b" || s == "\x1b\x1b[" || s == "\x1b\x1bO") {
    // Esc pressed, then the start of what turned out to be no sequence.
    keys_.push_back(PcKey::Char(kEsc));
    pending_.erase(0, 1);
  } else if (s == "\x1b") {
    keys_.push_back(PcKey::Char(kEsc));
    pending_.clear();
  } else if (s == "\x1b[" || s == "\x1bO") {
    if (auto key = AltKey(At(s, 1))) keys_.push_back(*key);
    pending_.clear();
  } else {
    pending_.clear();  // a sequence cut short: its bytes mean nothing on their own
  }
}

void KeyDecoder::Elapse(std::chrono::milliseconds idle) {
  idle_ += idle;
  while (!pending_.empty() && idle_ >= Limit()) {
    Resolve();
    Decode();
  }
}

std::optional<PcKey> KeyDecoder::Next() {
  if (keys_.empty()) return std::nullopt;
  const PcKey key = keys_.front();
  keys_.pop_front();
  return key;
}

std::optional<std::chrono::milliseconds> KeyDecoder::TimeToResolve() const {
  if (pending_.empty()) return std::nullopt;
  const auto limit = Limit();
  return idle_ >= limit ? std::chrono::milliseconds{0} : limit - idle_;
}

}  // namespace miru
