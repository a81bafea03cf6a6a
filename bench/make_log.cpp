// Writes a LOG file of N contacts for the timed runs: make_log N FILE. Calls of many countries
// on 20 m and 40 m, as a contest log has them.

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "contestlog/contest_log.h"
#include "contestlog/qso_record.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: make_log N FILE\n");
    return 2;
  }
  static const char* const kPrefixes[] = {"DL", "F",  "G",  "I",  "EA", "CT", "K",  "W",
                                          "JA", "VE", "UA", "SP", "OK", "HA", "YO", "LZ"};
  const int count = std::atoi(argv[1]);
  std::ofstream out(argv[2], std::ios::binary);
  for (int i = 1; i <= count; ++i) {
    miru::QsoRecord q;
    q.number = miru::ContactNumberText(i);
    q.date = "100626";
    q.time = "1200";
    q.band = i % 3 == 0 ? "40 " : "20 ";
    std::string call = kPrefixes[i % 16];
    call += std::to_string(1 + i % 9);
    for (int n = i; call.size() < 7; n /= 26) call += static_cast<char>('A' + n % 26);
    q.call = call;
    q.reportSent = "59";
    q.reportReceived = "59";
    q.exchangeReceived = "123";
    q.points = 1;
    const miru::QsoBytes b = miru::EncodeQso(q);
    out.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
  }
  return out ? 0 : 1;
}
