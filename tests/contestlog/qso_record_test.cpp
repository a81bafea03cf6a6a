#include "contestlog/qso_record.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace miru {
namespace {

// Contact 7 on 80 m with LX, as the LOG file holds it: every field's length byte, its text and
// the zero bytes of a field never filled further.
const std::string kGolden = std::string(
    "\x04   7"
    "\x06"
    "140626"
    "\x04"
    "1203"
    "\x03"
    "80 "
    "\x06"
    "CT1ABC\0\0\0\0\0\0\0\0"
    "\x02"
    "59\0"
    "\x02"
    "57\0"
    "\x02"
    "LX\0\0"
    "\x05"
    "CT   \0"
    "\x03"
    "LX_"
    "\x03",
    61);

const std::uint8_t* Bytes(const std::string& s) {
  return reinterpret_cast<const std::uint8_t*>(s.data());
}

std::string AsString(const QsoBytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

TEST(QsoRecord, EncodesAndDecodesTheLogFileLayout) {
  ASSERT_EQ(kGolden.size(), kQsoRecordSize);
  QsoRecord qso;
  qso.number = "   7";
  qso.date = "140626";
  qso.time = "1203";
  qso.band = "80 ";
  qso.call = "CT1ABC";
  qso.reportSent = "59";
  qso.reportReceived = "57";
  qso.exchangeReceived = "LX";
  qso.countryPrefix = "CT   ";
  qso.district = "LX_";
  qso.points = 3;
  EXPECT_EQ(AsString(EncodeQso(qso)), kGolden);

  const QsoRecord back = DecodeQso(Bytes(kGolden));
  EXPECT_EQ(back.number, "   7");
  EXPECT_EQ(back.date, "140626");
  EXPECT_EQ(back.time, "1203");
  EXPECT_EQ(back.band, "80 ");
  EXPECT_EQ(back.call, "CT1ABC");
  EXPECT_EQ(back.reportSent, "59");
  EXPECT_EQ(back.reportReceived, "57");
  EXPECT_EQ(back.exchangeReceived, "LX");
  EXPECT_EQ(back.countryPrefix, "CT   ");
  EXPECT_EQ(back.district, "LX_");
  EXPECT_EQ(back.points, 3);
}

TEST(QsoRecord, WritesBackEveryByteItRead) {
  // Random records whose length bytes are within their fields: the bytes after each text are
  // junk, and must come back as they were.
  const std::size_t lengthAt[] = {0, 5, 12, 17, 21, 36, 40, 44, 49, 56};
  const std::size_t maxOf[] = {4, 6, 4, 3, 14, 3, 3, 4, 6, 3};
  std::mt19937 rng(61);
  for (int n = 0; n < 200; ++n) {
    std::string bytes(kQsoRecordSize, '\0');
    for (char& b : bytes) b = static_cast<char>(rng() & 0xFF);
    for (std::size_t f = 0; f < std::size(lengthAt); ++f) {
      bytes[lengthAt[f]] = static_cast<char>(rng() % (maxOf[f] + 1));
    }
    EXPECT_EQ(AsString(EncodeQso(DecodeQso(Bytes(bytes)))), bytes);
  }
}

TEST(QsoRecord, ReadsAnOversizedLengthByteAsTheFieldsMaximum) {
  std::string damaged = kGolden;
  damaged[21] = '\xFF';  // the call's length byte
  damaged[0] = '\x05';   // the number's, one above its maximum
  const QsoRecord qso = DecodeQso(Bytes(damaged));
  EXPECT_EQ(qso.call.view(), std::string_view("CT1ABC\0\0\0\0\0\0\0\0", 14));
  EXPECT_EQ(qso.number, "   7");
  EXPECT_EQ(qso.reportSent, "59");  // the next field is read on its own
}

}  // namespace
}  // namespace miru
