#pragma once
// A parametrised terminfo string (a cursor move, an erase) as the painter uses it: its length
// for given parameters, then its bytes appended. Nearly every terminal's moves are a prefix, a
// decimal number (and for cup a middle and a second number) and a suffix; such a string is
// recognised once and then measured and formatted with integer arithmetic, without terminfo.
// Any other form goes through tiparm, each result worked out once.

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace miru {

// Padding ("$<5>") matters only to terminals of a real serial line; it is dropped rather
// than sent as text.
std::string StripPadding(const char* s);

// tiparm's result without padding; empty for an empty cap.
std::string Param(const std::string& cap, int a);
std::string Param(const std::string& cap, int a, int b);

class ParamCap {
 public:
  ParamCap() = default;
  // params: 1, or 2 for a string of two (cup's row and column).
  ParamCap(std::string cap, int params);

  bool empty() const { return cap_.empty(); }
  bool direct() const { return direct_; }

  // The painter measures every way of each move: the direct form is measured inline.
  std::size_t Length(int a) const {
    if (direct_ && a >= 0) return fixed_ + Digits(static_cast<unsigned>(a + offset1_));
    return OtherLength(a);
  }
  std::size_t Length(int a, int b) const {
    if (direct_ && a >= 0 && b >= 0) {
      return fixed_ + Digits(static_cast<unsigned>(a + offset1_)) +
             Digits(static_cast<unsigned>(b + offset2_));
    }
    return OtherLength(a, b);
  }
  void Append(std::string& out, int a) const;
  void Append(std::string& out, int a, int b) const;

 private:
  static std::size_t Digits(unsigned v) {
    std::size_t n = 1;
    for (; v >= 10; v /= 10) ++n;
    return n;
  }
  bool Recognise(int params);
  std::size_t OtherLength(int a) const;
  std::size_t OtherLength(int a, int b) const;
  const std::string& Cached(int a) const;
  const std::string& Cached(int a, int b) const;

  // The text around the numbers of a direct form is short; a longer one goes through tiparm.
  static constexpr std::size_t kMostFixed = 32;

  std::string cap_;
  bool direct_ = false;
  std::string prefix_, middle_, suffix_;
  std::size_t fixed_ = 0;  // the bytes of prefix_, middle_ and suffix_
  int offset1_ = 0, offset2_ = 0;
  mutable std::vector<std::string> one_;
  mutable std::unordered_map<std::uint64_t, std::string> two_;
  mutable std::string scratch_;  // a negative parameter, which no move asks for
};

}  // namespace miru
