#pragma once
// A large synthetic country file and calls to resolve against it, shared by the tests and the
// benchmark. Deterministic: the same seed gives the same file and calls.

#include <cstddef>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace miru::testing {

struct CountryFixture {
  std::string fileText;            // CTCTY.DAT bytes, CR LF lines
  std::vector<std::string> calls;  // at most 14 characters each
};

// prefixCount prefixes over about 350 countries (CT and EA among them). Some prefixes are listed
// again under another country later in the file, and some are full calls.
inline CountryFixture MakeCountryFixture(int prefixCount, int callCount, unsigned seed = 7) {
  std::mt19937 rng(seed);
  auto pick = [&rng](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
  const std::string letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  const std::string chars = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  auto randomText = [&](int length) {
    std::string text;
    for (int i = 0; i < length; ++i) text.push_back(chars[pick(static_cast<int>(chars.size()))]);
    return text;
  };

  std::vector<std::string> countries = {"CT   ", "EA   ", "CT3  ", "EA8  "};
  while (countries.size() < 350) {
    std::string id = letters.substr(pick(26), 1) + std::to_string(countries.size());
    id.resize(5, ' ');
    countries.push_back(id);
  }

  std::vector<std::string> prefixes;
  prefixes.reserve(static_cast<std::size_t>(prefixCount));
  while (static_cast<int>(prefixes.size()) < prefixCount) {
    const int kind = pick(100);
    if (kind < 6 && !prefixes.empty()) {
      prefixes.push_back(
          prefixes[static_cast<std::size_t>(pick(static_cast<int>(prefixes.size())))]);
    } else if (kind < 7) {
      prefixes.push_back(letters.substr(pick(6), 1));  // a few one-letter prefixes
    } else if (kind < 13) {
      prefixes.push_back(randomText(5 + pick(5)));  // a full call, up to 9
    } else {
      prefixes.push_back(randomText(2 + pick(3)));
    }
  }

  CountryFixture fixture;
  fixture.fileText = "## Synthetic country file\r\n";
  std::size_t next = 0;
  while (next < prefixes.size()) {
    const std::string& id =
        countries[static_cast<std::size_t>(pick(static_cast<int>(countries.size())))];
    std::string line = std::string(1, static_cast<char>('0' + pick(4))) + " " + id + "  ";
    const int perLine = 1 + pick(12);
    for (int i = 0; i < perLine && next < prefixes.size(); ++i) line += prefixes[next++] + ",";
    fixture.fileText += line + "\r\n";
  }

  const char* portable[] = {"/P", "/M", "/MM", "/AM", "/QRP", "/3", "/A", "/", "/EA8", "/CT3"};
  fixture.calls.reserve(static_cast<std::size_t>(callCount));
  while (static_cast<int>(fixture.calls.size()) < callCount) {
    const int kind = pick(100);
    std::string call;
    if (kind < 70) {
      call = prefixes[static_cast<std::size_t>(pick(static_cast<int>(prefixes.size())))] +
             randomText(pick(5));
    } else if (kind < 80) {
      call = randomText(3 + pick(5));
    } else if (kind < 95) {
      call = prefixes[static_cast<std::size_t>(pick(static_cast<int>(prefixes.size())))] +
             randomText(1 + pick(3)) + portable[pick(10)];
    } else {
      call = prefixes[static_cast<std::size_t>(pick(static_cast<int>(prefixes.size())))] + "/" +
             randomText(4 + pick(3));
    }
    if (call.size() > 14) call.resize(14);
    fixture.calls.push_back(call);
  }
  return fixture;
}

}  // namespace miru::testing
