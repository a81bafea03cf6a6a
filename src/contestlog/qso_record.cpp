/*
 * Turns a contact into the LOG file's 61-byte record and back, field by field at fixed offsets.
 * EncodeQso and DecodeQso share one set of offsets, so a change there moves both together, but
 * records already on disk would then be misread.
 */
#include "contestlog/qso_record.h"

namespace miru {

namespace {

// Field offsets of the 61-byte record.
constexpr std::size_t kNumberAt = 0, kDateAt = 5, kTimeAt = 12, kBandAt = 17, kCallAt = 21,
                      kReportSentAt = 36, kReportReceivedAt = 40, kExchangeAt = 44, kCountryAt = 49,
                      kDistrictAt = 56, kPointsAt = 60;

// Each field must start where the one before it ends, or the build stops. A text takes one byte
// more than its characters: the number's 4 need 5, so the date starts at 5, and its 6 need 7, so
// the time starts at 12.
static_assert(kDateAt == kNumberAt + FixedText<4>::kFieldSize);
static_assert(kTimeAt == kDateAt + FixedText<6>::kFieldSize);
static_assert(kBandAt == kTimeAt + FixedText<4>::kFieldSize);
static_assert(kCallAt == kBandAt + FixedText<3>::kFieldSize);
static_assert(kReportSentAt == kCallAt + FixedText<14>::kFieldSize);
static_assert(kReportReceivedAt == kReportSentAt + FixedText<3>::kFieldSize);
static_assert(kExchangeAt == kReportReceivedAt + FixedText<3>::kFieldSize);
static_assert(kCountryAt == kExchangeAt + FixedText<4>::kFieldSize);
static_assert(kDistrictAt == kCountryAt + FixedText<6>::kFieldSize);
static_assert(kPointsAt == kDistrictAt + FixedText<3>::kFieldSize);
static_assert(kQsoRecordSize == kPointsAt + 1);

}  // namespace

QsoBytes EncodeQso(const QsoRecord& qso) {
  // Zeroed first, so that a byte no field writes is 0.
  QsoBytes bytes{};
  qso.number.StoreField(bytes.data() + kNumberAt);
  qso.date.StoreField(bytes.data() + kDateAt);
  qso.time.StoreField(bytes.data() + kTimeAt);
  qso.band.StoreField(bytes.data() + kBandAt);
  qso.call.StoreField(bytes.data() + kCallAt);
  qso.reportSent.StoreField(bytes.data() + kReportSentAt);
  qso.reportReceived.StoreField(bytes.data() + kReportReceivedAt);
  qso.exchangeReceived.StoreField(bytes.data() + kExchangeAt);
  qso.countryPrefix.StoreField(bytes.data() + kCountryAt);
  qso.district.StoreField(bytes.data() + kDistrictAt);
  // A plain binary byte, not text like the other fields: 0 to 255.
  bytes[kPointsAt] = qso.points;
  return bytes;
}

// The caller must have 61 bytes there; in a run of records the third starts at 122.
QsoRecord DecodeQso(const std::uint8_t* bytes) {
  QsoRecord qso;
  qso.number.LoadField(bytes + kNumberAt);
  qso.date.LoadField(bytes + kDateAt);
  qso.time.LoadField(bytes + kTimeAt);
  qso.band.LoadField(bytes + kBandAt);
  qso.call.LoadField(bytes + kCallAt);
  qso.reportSent.LoadField(bytes + kReportSentAt);
  qso.reportReceived.LoadField(bytes + kReportReceivedAt);
  qso.exchangeReceived.LoadField(bytes + kExchangeAt);
  qso.countryPrefix.LoadField(bytes + kCountryAt);
  qso.district.LoadField(bytes + kDistrictAt);
  qso.points = bytes[kPointsAt];
  return qso;
}

}  // namespace miru
