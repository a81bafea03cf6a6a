#pragma once
// A length-prefixed code page 437 text with a fixed maximum, as every record field and table
// entry holds it. Assigning a longer text cuts it. The bytes after the text inside the field are
// kept as they were, so a record read and written back is byte-identical.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace miru {

template <std::size_t N>
class FixedText {
  static_assert(N >= 1 && N <= 255, "a length byte holds at most 255");

 public:
  static constexpr std::size_t kMax = N;
  static constexpr std::size_t kFieldSize = N + 1;  // length byte plus characters

  constexpr FixedText() = default;
  constexpr FixedText(std::string_view text) { Assign(text); }  // NOLINT: texts convert freely
  constexpr FixedText(const char* text) { Assign(text ? text : ""); }  // NOLINT

  constexpr FixedText& operator=(std::string_view text) {
    Assign(text);
    return *this;
  }
  constexpr FixedText& operator=(const char* text) {
    Assign(text ? text : "");
    return *this;
  }

  constexpr void Assign(std::string_view text) {
    length_ = static_cast<std::uint8_t>(std::min(text.size(), N));
    for (std::size_t i = 0; i < length_; ++i) chars_[i] = text[i];
  }
  constexpr void Clear() { length_ = 0; }

  constexpr std::string_view view() const { return std::string_view(chars_.data(), length_); }
  std::string str() const { return std::string(view()); }
  constexpr std::size_t size() const { return length_; }
  constexpr bool empty() const { return length_ == 0; }
  // 0-based character access within the text.
  constexpr char operator[](std::size_t i) const { return chars_[i]; }
  constexpr operator std::string_view() const { return view(); }  // NOLINT

  // The field's bytes in file layout: the length byte, then all N character bytes.
  void StoreField(std::uint8_t* field) const {
    field[0] = length_;
    std::memcpy(field + 1, chars_.data(), N);
  }
  // A length byte above the maximum (a damaged file) is read as the maximum.
  void LoadField(const std::uint8_t* field) {
    length_ = static_cast<std::uint8_t>(std::min<std::size_t>(field[0], N));
    std::memcpy(chars_.data(), field + 1, N);
  }

  friend constexpr bool operator==(const FixedText& a, const FixedText& b) {
    return a.view() == b.view();
  }
  // Texts of different maxima compare by their texts too.
  template <std::size_t M>
  friend constexpr bool operator==(const FixedText& a, const FixedText<M>& b) {
    return a.view() == b.view();
  }
  friend constexpr bool operator==(const FixedText& a, std::string_view b) { return a.view() == b; }
  // Without this a literal converts both ways and the comparison is ambiguous.
  friend constexpr bool operator==(const FixedText& a, const char* b) {
    return a.view() == std::string_view(b ? b : "");
  }

 private:
  std::uint8_t length_ = 0;
  std::array<char, N> chars_{};
};

}  // namespace miru
