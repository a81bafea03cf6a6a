#pragma once
// The LOG file of the timed runs: calls of many countries on 20 m and 40 m, as a contest log
// has them.

#include <string>

#include "contestlog/contest_log.h"
#include "contestlog/qso_record.h"

namespace miru::bench {

// count contacts with the calls callOf(1) to callOf(count), alternately on 20 m and 40 m.
template <class CallOf>
std::string LogOfCalls(int count, CallOf callOf) {
  std::string bytes;
  for (int i = 1; i <= count; ++i) {
    QsoRecord q;
    q.number = ContactNumberText(i);
    q.date = "100626";
    q.time = "1200";
    q.band = i % 3 == 0 ? "40 " : "20 ";
    q.call = std::string(callOf(i));
    q.reportSent = "59";
    q.reportReceived = "59";
    q.exchangeReceived = "123";
    q.points = 1;
    const QsoBytes b = EncodeQso(q);
    bytes.append(b.begin(), b.end());
  }
  return bytes;
}

inline std::string TimedRunLog(int count) {
  return LogOfCalls(count, [](int i) {
    static const char* const kPrefixes[] = {"DL", "F",  "G",  "I",  "EA", "CT", "K",  "W",
                                            "JA", "VE", "UA", "SP", "OK", "HA", "YO", "LZ"};
    std::string call = kPrefixes[i % 16];
    call += std::to_string(1 + i % 9);
    for (int n = i; call.size() < 7; n /= 26) call += static_cast<char>('A' + n % 26);
    return call;
  });
}

// The calls typed in the timed runs (bench/typing_cpu.sh types the same): DL1XBAB, DL2XCAC...
inline std::string TypedCall(int i) {
  std::string call = "DL" + std::to_string(i % 10) + "X";
  call += static_cast<char>('A' + i % 26);
  call += static_cast<char>('A' + i / 26 % 26);
  call += static_cast<char>('A' + i % 7);
  return call;
}

}  // namespace miru::bench
