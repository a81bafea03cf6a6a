#pragma once
// Code page 437 to Unicode, for rendering the screen and for readable dumps.

#include <cstdint>
#include <string>
#include <string_view>

namespace miru {

// The Unicode code point shown for a code page 437 byte; the control range 0-31 and 127 map to
// their customary glyphs (☺ ☻ ♥ ... ⌂), as the PC's display shows them.
char32_t Cp437ToUnicode(std::uint8_t ch);

// UTF-8 form of one code page 437 byte, and of a whole code page 437 text.
std::string Cp437ToUtf8(std::uint8_t ch);
std::string Cp437ToUtf8(std::string_view text);
// The same UTF-8 form as a view of a constant table, for a renderer that copies nothing.
std::string_view Cp437Utf8Glyph(std::uint8_t ch);

// The code page 437 byte for a Unicode code point; '?' when it has none.
std::uint8_t UnicodeToCp437(char32_t cp);
// A UTF-8 text (tests and fixtures write CP437 glyphs this way) turned into code page 437 bytes.
std::string Utf8ToCp437(std::string_view utf8);

}  // namespace miru
