#include "display/terminal/cp437.h"

#include <algorithm>
#include <array>
#include <utility>

namespace miru {
namespace {

// The glyphs of the PC's character generator. Byte 0 shows as a blank there, and so it does
// here: a NUL code point cannot be drawn on a terminal.
constexpr std::array<char32_t, 256> kGlyphs = {
    // 0-31: the control range as the display shows it
    U' ',
    U'\u263A',
    U'\u263B',
    U'\u2665',
    U'\u2666',
    U'\u2663',
    U'\u2660',
    U'\u2022',
    U'\u25D8',
    U'\u25CB',
    U'\u25D9',
    U'\u2642',
    U'\u2640',
    U'\u266A',
    U'\u266B',
    U'\u263C',
    U'\u25BA',
    U'\u25C4',
    U'\u2195',
    U'\u203C',
    U'\u00B6',
    U'\u00A7',
    U'\u25AC',
    U'\u21A8',
    U'\u2191',
    U'\u2193',
    U'\u2192',
    U'\u2190',
    U'\u221F',
    U'\u2194',
    U'\u25B2',
    U'\u25BC',
    // 32-127: ASCII, with the house at 127
    U' ',
    U'!',
    U'"',
    U'#',
    U'$',
    U'%',
    U'&',
    U'\'',
    U'(',
    U')',
    U'*',
    U'+',
    U',',
    U'-',
    U'.',
    U'/',
    U'0',
    U'1',
    U'2',
    U'3',
    U'4',
    U'5',
    U'6',
    U'7',
    U'8',
    U'9',
    U':',
    U';',
    U'<',
    U'=',
    U'>',
    U'?',
    U'@',
    U'A',
    U'B',
    U'C',
    U'D',
    U'E',
    U'F',
    U'G',
    U'H',
    U'I',
    U'J',
    U'K',
    U'L',
    U'M',
    U'N',
    U'O',
    U'P',
    U'Q',
    U'R',
    U'S',
    U'T',
    U'U',
    U'V',
    U'W',
    U'X',
    U'Y',
    U'Z',
    U'[',
    U'\\',
    U']',
    U'^',
    U'_',
    U'`',
    U'a',
    U'b',
    U'c',
    U'd',
    U'e',
    U'f',
    U'g',
    U'h',
    U'i',
    U'j',
    U'k',
    U'l',
    U'm',
    U'n',
    U'o',
    U'p',
    U'q',
    U'r',
    U's',
    U't',
    U'u',
    U'v',
    U'w',
    U'x',
    U'y',
    U'z',
    U'{',
    U'|',
    U'}',
    U'~',
    U'\u2302',
    // 128-175: letters, currency and punctuation
    U'\u00C7',
    U'\u00FC',
    U'\u00E9',
    U'\u00E2',
    U'\u00E4',
    U'\u00E0',
    U'\u00E5',
    U'\u00E7',
    U'\u00EA',
    U'\u00EB',
    U'\u00E8',
    U'\u00EF',
    U'\u00EE',
    U'\u00EC',
    U'\u00C4',
    U'\u00C5',
    U'\u00C9',
    U'\u00E6',
    U'\u00C6',
    U'\u00F4',
    U'\u00F6',
    U'\u00F2',
    U'\u00FB',
    U'\u00F9',
    U'\u00FF',
    U'\u00D6',
    U'\u00DC',
    U'\u00A2',
    U'\u00A3',
    U'\u00A5',
    U'\u20A7',
    U'\u0192',
    U'\u00E1',
    U'\u00ED',
    U'\u00F3',
    U'\u00FA',
    U'\u00F1',
    U'\u00D1',
    U'\u00AA',
    U'\u00BA',
    U'\u00BF',
    U'\u2310',
    U'\u00AC',
    U'\u00BD',
    U'\u00BC',
    U'\u00A1',
    U'\u00AB',
    U'\u00BB',
    // 176-223: shades, box drawing and blocks
    U'\u2591',
    U'\u2592',
    U'\u2593',
    U'\u2502',
    U'\u2524',
    U'\u2561',
    U'\u2562',
    U'\u2556',
    U'\u2555',
    U'\u2563',
    U'\u2551',
    U'\u2557',
    U'\u255D',
    U'\u255C',
    U'\u255B',
    U'\u2510',
    U'\u2514',
    U'\u2534',
    U'\u252C',
    U'\u251C',
    U'\u2500',
    U'\u253C',
    U'\u255E',
    U'\u255F',
    U'\u255A',
    U'\u2554',
    U'\u2569',
    U'\u2566',
    U'\u2560',
    U'\u2550',
    U'\u256C',
    U'\u2567',
    U'\u2568',
    U'\u2564',
    U'\u2565',
    U'\u2559',
    U'\u2558',
    U'\u2552',
    U'\u2553',
    U'\u256B',
    U'\u256A',
    U'\u2518',
    U'\u250C',
    U'\u2588',
    U'\u2584',
    U'\u258C',
    U'\u2590',
    U'\u2580',
    // 224-255: Greek and mathematics
    U'\u03B1',
    U'\u00DF',
    U'\u0393',
    U'\u03C0',
    U'\u03A3',
    U'\u03C3',
    U'\u00B5',
    U'\u03C4',
    U'\u03A6',
    U'\u0398',
    U'\u03A9',
    U'\u03B4',
    U'\u221E',
    U'\u03C6',
    U'\u03B5',
    U'\u2229',
    U'\u2261',
    U'\u00B1',
    U'\u2265',
    U'\u2264',
    U'\u2320',
    U'\u2321',
    U'\u00F7',
    U'\u2248',
    U'\u00B0',
    U'\u2219',
    U'\u00B7',
    U'\u221A',
    U'\u207F',
    U'\u00B2',
    U'\u25A0',
    U'\u00A0',
};

struct ReverseEntry {
  char32_t cp;
  std::uint8_t byte;
};

// Look-alikes that people type for a glyph of the code page: the beta for the sign at 225
// that stands for it in the version text, and the letter forms of micro, ohm and empty set.
constexpr std::array<ReverseEntry, 4> kAliases = {{
    {U'\u03B2', 225},
    {U'\u03BC', 230},
    {U'\u2126', 234},
    {U'\u2205', 237},
}};

// Code points to bytes, sorted for a binary search. The ASCII control code points map to
// their own bytes (a text may carry them); the glyph of byte 0 is left out so that a blank
// stays byte 32.
constexpr auto kReverse = [] {
  std::array<ReverseEntry, 33 + 255 + kAliases.size()> table{};
  std::size_t n = 0;
  for (int b = 0; b < 32; ++b) table[n++] = {static_cast<char32_t>(b), std::uint8_t(b)};
  table[n++] = {U'\x7F', 127};
  for (int b = 1; b < 256; ++b) table[n++] = {kGlyphs[b], std::uint8_t(b)};
  for (const ReverseEntry& alias : kAliases) table[n++] = alias;
  std::sort(table.begin(), table.end(), [](const ReverseEntry& a, const ReverseEntry& b) {
    return a.cp < b.cp || (a.cp == b.cp && a.byte < b.byte);
  });
  return table;
}();

// Each byte's UTF-8 form worked out at compile time: the renderer asks for one per cell sent.
struct Utf8Form {
  std::array<char, 4> bytes{};
  std::uint8_t size = 0;
};

constexpr Utf8Form EncodeUtf8(char32_t cp) {
  Utf8Form f;
  auto put = [&f](unsigned v) { f.bytes[f.size++] = static_cast<char>(v); };
  if (cp < 0x80) {
    put(cp);
  } else if (cp < 0x800) {
    put(0xC0 | (cp >> 6));
    put(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    put(0xE0 | (cp >> 12));
    put(0x80 | ((cp >> 6) & 0x3F));
    put(0x80 | (cp & 0x3F));
  } else {
    put(0xF0 | (cp >> 18));
    put(0x80 | ((cp >> 12) & 0x3F));
    put(0x80 | ((cp >> 6) & 0x3F));
    put(0x80 | (cp & 0x3F));
  }
  return f;
}

constexpr std::array<Utf8Form, 256> kUtf8 = [] {
  std::array<Utf8Form, 256> forms{};
  for (int b = 0; b < 256; ++b) forms[b] = EncodeUtf8(kGlyphs[b]);
  return forms;
}();

}  // namespace

char32_t Cp437ToUnicode(std::uint8_t ch) { return kGlyphs[ch]; }

std::string Cp437ToUtf8(std::uint8_t ch) { return std::string(Cp437Utf8Glyph(ch)); }

std::string_view Cp437Utf8Glyph(std::uint8_t ch) {
  return {kUtf8[ch].bytes.data(), kUtf8[ch].size};
}

std::string Cp437ToUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) out += Cp437Utf8Glyph(static_cast<std::uint8_t>(c));
  return out;
}

std::uint8_t UnicodeToCp437(char32_t cp) {
  auto it = std::lower_bound(kReverse.begin(), kReverse.end(), cp,
                             [](const ReverseEntry& e, char32_t v) { return e.cp < v; });
  return (it != kReverse.end() && it->cp == cp) ? it->byte : std::uint8_t('?');
}

std::string Utf8ToCp437(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  std::size_t i = 0;
  while (i < utf8.size()) {
    const auto lead = static_cast<std::uint8_t>(utf8[i]);
    int length = 0;
    char32_t cp = 0;
    char32_t minimum = 0;
    if (lead < 0x80) {
      length = 1;
      cp = lead;
    } else if ((lead & 0xE0) == 0xC0) {
      length = 2;
      cp = lead & 0x1F;
      minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
      length = 3;
      cp = lead & 0x0F;
      minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
      length = 4;
      cp = lead & 0x07;
      minimum = 0x10000;
    }
    // A malformed sequence gives one '?' and the decoding resumes at the next byte that can
    // start a character.
    int taken = 1;
    bool valid = length > 0;
    for (; valid && taken < length; ++taken) {
      if (i + taken >= utf8.size()) {
        valid = false;
        break;
      }
      const auto next = static_cast<std::uint8_t>(utf8[i + taken]);
      if ((next & 0xC0) != 0x80) {
        valid = false;
        break;
      }
      cp = (cp << 6) | (next & 0x3F);
    }
    if (valid && (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))) {
      valid = false;
    }
    out += valid ? static_cast<char>(UnicodeToCp437(cp)) : '?';
    i += static_cast<std::size_t>(taken);
  }
  return out;
}

}  // namespace miru
