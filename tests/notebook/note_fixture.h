#pragma once
// NOT file records built byte by byte, independent of the program's own encoder.

#include <algorithm>
#include <string>
#include <string_view>

namespace miru::testing {

// One 35-byte record: the call's length byte and characters from offset 0, the remarks' from
// offset 15, every other byte `filler`.
inline std::string NoteBytesOf(std::string_view call, std::string_view remarks,
                               char filler = '\0') {
  std::string bytes(35, filler);
  bytes[0] = static_cast<char>(call.size());
  std::copy(call.begin(), call.end(), bytes.begin() + 1);
  bytes[15] = static_cast<char>(remarks.size());
  std::copy(remarks.begin(), remarks.end(), bytes.begin() + 16);
  return bytes;
}

// Records N1/R1, N2/R2, ... up to n.
inline std::string NumberedNotes(int n) {
  std::string bytes;
  for (int i = 1; i <= n; ++i) {
    // Appended, not "N" + ...: GCC 12 warns falsely (-Wrestrict) on a literal plus a string.
    std::string call = "N", remarks = "R";
    call += std::to_string(i);
    remarks += std::to_string(i);
    bytes += NoteBytesOf(call, remarks);
  }
  return bytes;
}

}  // namespace miru::testing
