#include "display/terminal/terminal_params.h"

#include <array>
#include <cctype>
#include <cstring>
#include <utility>

// Last: terminfo's header defines a macro for every capability name.
#include <term.h>

namespace miru {
namespace {

// The digits of v from `to` on; returns past them. Byte by byte: the texts are a few bytes,
// less than a call of memcpy costs.
char* PutNumber(char* to, unsigned v) {
  unsigned tens = 1;
  while (v / tens >= 10) tens *= 10;
  for (; tens != 0; tens /= 10) *to++ = static_cast<char>('0' + v / tens % 10);
  return to;
}

char* PutText(char* to, const std::string& text) {
  for (const char c : text) *to++ = c;
  return to;
}

// The runs of decimal digits in s, as [begin, end) pairs.
std::vector<std::pair<std::size_t, std::size_t>> DigitRuns(const std::string& s) {
  std::vector<std::pair<std::size_t, std::size_t>> runs;
  for (std::size_t i = 0; i < s.size();) {
    if (!std::isdigit(static_cast<unsigned char>(s[i]))) {
      ++i;
      continue;
    }
    std::size_t j = i;
    while (j < s.size() && std::isdigit(static_cast<unsigned char>(s[j]))) ++j;
    runs.emplace_back(i, j);
    i = j;
  }
  return runs;
}

int RunValue(const std::string& s, std::pair<std::size_t, std::size_t> run) {
  int v = 0;
  for (std::size_t i = run.first; i < run.second && v < 1000; ++i) v = v * 10 + (s[i] - '0');
  return v;
}

// Parameters where the number of digits changes, and rows and columns past any screen; a
// string of two takes them paired with the list reversed.
constexpr std::array<int, 12> kSamples = {0, 1, 2, 8, 9, 10, 11, 98, 99, 100, 254, 999};

}  // namespace

std::string StripPadding(const char* s) {
  std::string out;
  if (!s) return out;
  for (const char* p = s; *p; ++p) {
    if (p[0] == '$' && p[1] == '<') {
      const char* close = std::strchr(p, '>');
      if (close) {
        p = close;
        continue;
      }
    }
    out += *p;
  }
  return out;
}

std::string Param(const std::string& cap, int a) {
  if (cap.empty()) return {};
  return StripPadding(::tiparm(cap.c_str(), a));
}

std::string Param(const std::string& cap, int a, int b) {
  if (cap.empty()) return {};
  return StripPadding(::tiparm(cap.c_str(), a, b));
}

ParamCap::ParamCap(std::string cap, int params) : cap_(std::move(cap)) {
  if (!cap_.empty()) direct_ = Recognise(params);
}

bool ParamCap::Recognise(int params) {
  // The form is read off the string for parameters 0 (and 0), where each number is its
  // offset, then checked against terminfo's own results for every sample.
  const std::string zero = params == 1 ? Param(cap_, 0) : Param(cap_, 0, 0);
  const auto runs = DigitRuns(zero);
  auto agrees = [&] {
    fixed_ = prefix_.size() + middle_.size() + suffix_.size();
    if (offset1_ > 1 || offset2_ > 1 || fixed_ > kMostFixed) return false;
    direct_ = true;
    std::string mine;
    bool all = true;
    for (std::size_t k = 0; k < kSamples.size() && all; ++k) {
      const int a = kSamples[k], b = kSamples[kSamples.size() - 1 - k];
      mine.clear();
      if (params == 1) {
        Append(mine, a);
        all = mine == Param(cap_, a);
      } else {
        Append(mine, a, b);
        all = mine == Param(cap_, a, b);
      }
    }
    direct_ = false;
    return all;
  };
  for (std::size_t i = 0; i < runs.size(); ++i) {
    prefix_ = zero.substr(0, runs[i].first);
    offset1_ = RunValue(zero, runs[i]);
    if (params == 1) {
      suffix_ = zero.substr(runs[i].second);
      if (agrees()) return true;
      continue;
    }
    for (std::size_t j = i + 1; j < runs.size(); ++j) {
      middle_ = zero.substr(runs[i].second, runs[j].first - runs[i].second);
      offset2_ = RunValue(zero, runs[j]);
      suffix_ = zero.substr(runs[j].second);
      if (agrees()) return true;
    }
  }
  prefix_.clear();
  middle_.clear();
  suffix_.clear();
  fixed_ = 0;
  offset1_ = offset2_ = 0;
  return false;
}

const std::string& ParamCap::Cached(int a) const {
  if (a < 0) {
    scratch_ = Param(cap_, a);
    return scratch_;
  }
  const auto at = static_cast<std::size_t>(a);
  if (at >= one_.size()) one_.resize(at + 1);
  if (one_[at].empty()) one_[at] = Param(cap_, a);
  return one_[at];
}

const std::string& ParamCap::Cached(int a, int b) const {
  if (a < 0 || b < 0) {
    scratch_ = Param(cap_, a, b);
    return scratch_;
  }
  const std::uint64_t key = (static_cast<std::uint64_t>(a) << 32) | static_cast<std::uint32_t>(b);
  auto [it, added] = two_.try_emplace(key);
  if (added) it->second = Param(cap_, a, b);
  return it->second;
}

std::size_t ParamCap::OtherLength(int a) const { return cap_.empty() ? 0 : Cached(a).size(); }

std::size_t ParamCap::OtherLength(int a, int b) const {
  return cap_.empty() ? 0 : Cached(a, b).size();
}

// A direct form is put together on the stack and appended in one piece.
void ParamCap::Append(std::string& out, int a) const {
  if (cap_.empty()) return;
  if (!direct_ || a < 0) {
    out += Cached(a);
    return;
  }
  char bytes[kMostFixed + 10];
  char* end = PutText(bytes, prefix_);
  end = PutNumber(end, static_cast<unsigned>(a + offset1_));
  end = PutText(end, suffix_);
  out.append(bytes, static_cast<std::size_t>(end - bytes));
}

void ParamCap::Append(std::string& out, int a, int b) const {
  if (cap_.empty()) return;
  if (!direct_ || a < 0 || b < 0) {
    out += Cached(a, b);
    return;
  }
  char bytes[kMostFixed + 20];
  char* end = PutText(bytes, prefix_);
  end = PutNumber(end, static_cast<unsigned>(a + offset1_));
  end = PutText(end, middle_);
  end = PutNumber(end, static_cast<unsigned>(b + offset2_));
  end = PutText(end, suffix_);
  out.append(bytes, static_cast<std::size_t>(end - bytes));
}

}  // namespace miru
