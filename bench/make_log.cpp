// Writes a LOG file of N contacts for the timed runs: make_log N FILE.

#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "log_fixture.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: make_log N FILE\n");
    return 2;
  }
  const std::string bytes = miru::bench::TimedRunLog(std::atoi(argv[1]));
  std::ofstream out(argv[2], std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return out ? 0 : 1;
}
