/*
 * Checks the mapping between code page 437 bytes and Unicode in both directions, for single
 * characters and for UTF-8 text. A table pins chosen glyphs, a round trip covers the bytes 1 to
 * 255, and the remaining tests cover what has no exact counterpart: look-alikes, characters the
 * code page lacks, and malformed UTF-8.
 */
#include "display/terminal/cp437.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace miru {
namespace {

TEST(Cp437, GlyphsAcrossTheCodePage) {
  struct Case {
    int byte;
    char32_t cp;
  };
  const Case cases[] = {
      {0, U' '},        {1, U'\u263A'},   {2, U'\u263B'},   {3, U'\u2665'},   {7, U'\u2022'},
      {8, U'\u25D8'},   {10, U'\u25D9'},  {13, U'\u266A'},  {15, U'\u263C'},  {16, U'\u25BA'},
      {19, U'\u203C'},  {20, U'\u00B6'},  {21, U'\u00A7'},  {22, U'\u25AC'},  {23, U'\u21A8'},
      {24, U'\u2191'},  {25, U'\u2193'},  {26, U'\u2192'},  {27, U'\u2190'},  {28, U'\u221F'},
      {29, U'\u2194'},  {30, U'\u25B2'},  {31, U'\u25BC'},  {32, U' '},       {65, U'A'},
      {126, U'~'},      {127, U'\u2302'}, {128, U'\u00C7'}, {130, U'\u00E9'}, {135, U'\u00E7'},
      {158, U'\u20A7'}, {159, U'\u0192'}, {164, U'\u00F1'}, {169, U'\u2310'}, {176, U'\u2591'},
      {179, U'\u2502'}, {186, U'\u2551'}, {187, U'\u2557'}, {188, U'\u255D'}, {200, U'\u255A'},
      {201, U'\u2554'}, {205, U'\u2550'}, {206, U'\u256C'}, {218, U'\u250C'}, {219, U'\u2588'},
      {223, U'\u2580'}, {224, U'\u03B1'}, {225, U'\u00DF'}, {227, U'\u03C0'}, {230, U'\u00B5'},
      {236, U'\u221E'}, {240, U'\u2261'}, {248, U'\u00B0'}, {249, U'\u2219'}, {250, U'\u00B7'},
      {253, U'\u00B2'}, {254, U'\u25A0'}, {255, U'\u00A0'},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Cp437ToUnicode(static_cast<std::uint8_t>(c.byte)), c.cp) << "byte " << c.byte;
  }
}

TEST(Cp437, EveryByteButZeroHasItsOwnCodePointAndComesBack) {
  std::set<char32_t> seen;
  // Byte 0 is left out because it shows as a blank, as byte 32 does; with it in the set, 32 would
  // be reported as sharing its glyph.
  for (int b = 1; b < 256; ++b) {
    const auto byte = static_cast<std::uint8_t>(b);
    const char32_t cp = Cp437ToUnicode(byte);
    EXPECT_TRUE(seen.insert(cp).second) << "byte " << b << " shares its glyph";
    EXPECT_EQ(UnicodeToCp437(cp), byte) << "byte " << b;
    EXPECT_EQ(Utf8ToCp437(Cp437ToUtf8(byte)), std::string(1, static_cast<char>(byte)))
        << "byte " << b;
  }
}

TEST(Cp437, TextToUtf8) {
  EXPECT_EQ(Cp437ToUtf8(std::string_view("\xC9\xCD\xBB ok 1.0\xE1")),
            "\u2554\u2550\u2557 ok 1.0\u00DF");
  EXPECT_EQ(Cp437ToUtf8(std::string_view("")), "");
  EXPECT_EQ(Cp437ToUtf8(std::string_view("\x18\x19\xDB\xFE", 4)), "\u2191\u2193\u2588\u25A0");
}

TEST(Cp437, Utf8ToText) {
  // U+263A is the glyph of byte 1, so it comes back as that control code, while a real line feed
  // or DEL in the text keeps its own value.
  EXPECT_EQ(Utf8ToCp437("\u2554\u2550\u2557 \u263A \u00DF"), "\xC9\xCD\xBB \x01 \xE1");
  // Control code points stand for themselves; the byte 0's blank comes back as a blank.
  EXPECT_EQ(Utf8ToCp437("a\r\nb\x7F"), "a\r\nb\x7F");
  EXPECT_EQ(Utf8ToCp437(Cp437ToUtf8(std::uint8_t{0})), " ");
}

TEST(Cp437, LookAlikesAndMissingCharacters) {
  // Several code points may lead to one byte: beta gives 225, whose own glyph is U+00DF, so going
  // to the code page and back can change a character.
  EXPECT_EQ(UnicodeToCp437(U'\u03B2'), 225);  // beta, the version sign
  EXPECT_EQ(UnicodeToCp437(U'\u03BC'), 230);  // micro sign and Greek mu alike
  EXPECT_EQ(UnicodeToCp437(U'\u20AC'), '?');  // no euro sign in the code page
  EXPECT_EQ(UnicodeToCp437(U'\U0001F600'), '?');
  EXPECT_EQ(Utf8ToCp437("\u20AC5"), "?5");
}

TEST(Cp437, MalformedUtf8GivesOneQuestionMarkPerBadSpot) {
  struct Case {
    std::string in, out;
  };
  // A bad sequence must not swallow the valid character after it: 0xC3 before "(" gives "?(". A
  // well-shaped but forbidden sequence counts as one spot, whereas 0xFF and 0xFE are two. The
  // first literal is split because "b" would otherwise be read as another hex digit of the escape.
  const Case cases[] = {
      {"a\x80"
       "b",
       "a?b"},                    // stray continuation byte
      {"a\xC3", "a?"},            // cut at the end
      {"\xC3(", "?("},            // lead byte without its continuation
      {"\xC0\xAF", "?"},          // overlong slash
      {"\xED\xA0\x80", "?"},      // a surrogate
      {"\xF4\x90\x80\x80", "?"},  // beyond Unicode
      {"\xFF\xFE", "??"},
  };
  for (const Case& c : cases) EXPECT_EQ(Utf8ToCp437(c.in), c.out) << c.out;
}

}  // namespace
}  // namespace miru
