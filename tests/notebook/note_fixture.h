#pragma once
// NOT file records built byte by byte, independent of the program's own encoder.

#include <string>
#include <string_view>

namespace miru::testing {

// One 35-byte record: the call's length byte and characters from offset 0, the remarks' from
// offset 15, every other byte `filler`.
inline std::string NoteBytesOf(std::string_view call, std::string_view remarks,
                               char filler = '\0') {
  std::string bytes(35, filler);
  bytes[0] = static_cast<char>(call.size());
  bytes.replace(1, call.size(), call);
  bytes[15] = static_cast<char>(remarks.size());
  bytes.replace(16, remarks.size(), remarks);
  return bytes;
}

// Records N1/R1, N2/R2, ... up to n.
inline std::string NumberedNotes(int n) {
  std::string bytes;
  for (int i = 1; i <= n; ++i) {
    bytes += NoteBytesOf("N" + std::to_string(i), "R" + std::to_string(i));
  }
  return bytes;
}

}  // namespace miru::testing
