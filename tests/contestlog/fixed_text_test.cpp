/*
 * Checks the bounded text that log records are built from: a length and a fixed number of bytes,
 * cut on assignment and compared by content. Storing and loading are checked byte for byte,
 * because the bytes beyond the length are kept as well.
 */
#include "display/machine/fixed_text.h"

#include <gtest/gtest.h>

#include <vector>

namespace miru {
namespace {

TEST(FixedText, AssigningALongerTextCutsIt) {
  FixedText<3> band("160m");
  EXPECT_EQ(band.view(), "160");
  EXPECT_EQ(band.size(), 3u);

  FixedText<14> call;
  call = "CT1ABC/P/QRP/MM";
  EXPECT_EQ(call.view(), "CT1ABC/P/QRP/M");

  constexpr FixedText<2> abbrev("LXA");
  static_assert(abbrev == "LX");

  // The typed variable makes this a const char* argument, and a null one gives an empty text.
  const char* none = nullptr;
  EXPECT_TRUE(FixedText<4>(none).empty());
}

TEST(FixedText, ComparesWholeTextsCaseSensitively) {
  const FixedText<3> eighty("80 ");
  EXPECT_TRUE(eighty == "80 ");
  EXPECT_FALSE(eighty == "80");  // the trailing blank is part of the text
  EXPECT_FALSE(FixedText<6>("LX") == "LX_");
  EXPECT_FALSE(FixedText<6>("lx") == FixedText<6>("LX"));
  // The capacities differ, but only the texts count.
  EXPECT_TRUE(FixedText<4>("EA8") == FixedText<6>("EA8"));
  EXPECT_TRUE(FixedText<6>() == "");
  EXPECT_TRUE(FixedText<6>("CT") != std::string_view("CT "));
}

TEST(FixedText, KeepsTheBytesAfterAShortenedText) {
  FixedText<6> country("ABCDEF");
  country = "XY";
  std::uint8_t field[7] = {};
  country.StoreField(field);
  // The length byte comes first. Shortening overwrites only X and Y, so C to F of the old text are
  // stored too.
  const std::vector<std::uint8_t> expected = {2, 'X', 'Y', 'C', 'D', 'E', 'F'};
  EXPECT_EQ(std::vector<std::uint8_t>(field, field + 7), expected);
  EXPECT_EQ(country.view(), "XY");
}

TEST(FixedText, LoadsAFieldByteForByteAndReadsAnOversizedLengthAsTheMaximum) {
  // Exactly the field's bytes on the heap, so a read past them shows under AddressSanitizer.
  std::vector<std::uint8_t> field = {2, 'C', 'T', 0x00, 0xFE};
  FixedText<4> text;
  text.LoadField(field.data());
  EXPECT_EQ(text.view(), "CT");
  std::vector<std::uint8_t> stored(5);
  text.StoreField(stored.data());
  EXPECT_EQ(stored, field);

  field[0] = 0xFF;
  text.LoadField(field.data());
  EXPECT_EQ(text.size(), 4u);
  // The explicit length is needed because the text contains a zero byte, at which a plain literal
  // would end.
  EXPECT_EQ(text.view(), std::string_view("CT\0\xFE", 4));
}

}  // namespace
}  // namespace miru
