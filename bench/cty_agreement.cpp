// How well CTCTY.DAT files agree with the standard country file on a real list of calls: every
// call of MASTER.SCP resolved through each CTCTY.DAT as the logger resolves it, and through
// the standard file by its own rules (a call listed with "=" matches only itself there, else
// the longest listed leading part). A call agrees when both give the same DXCC entity.
//
//   cty_agreement [--list] [CTY.DAT CTY.CSV MASTER.SCP CTCTY.DAT...]
//
// Without file arguments: the installed hamradio-files, the hand-made file first shipped and
// the shipped data/CTCTY.DAT. --list prints every call that does not agree.

#include <cstdio>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "countries/country_file.h"
#include "countries/cty_file.h"
#include "countries/resolve.h"
#include "countries/resolve_call.h"
#include "display/machine/dos_file.h"
#include "display/machine/runtime_error.h"

namespace miru {
namespace {

std::string ReadText(const std::string& path) {
  const std::vector<std::uint8_t> bytes = ReadWholeFile(path, "cty_agreement");
  return std::string(bytes.begin(), bytes.end());
}

std::string Upper(std::string text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return text;
}

std::string Trimmed(std::string_view id) {
  const std::size_t end = id.find_last_not_of(' ');
  return std::string(id.substr(0, end == std::string_view::npos ? 0 : end + 1));
}

CtyFile ParsedCty(const std::string& path, CtyFormat format) {
  CtyFile file;
  std::string error;
  if (!ParseCtyFile(ReadText(path), file, error)) throw std::runtime_error(path + ": " + error);
  if (file.format != format) throw std::runtime_error(path + ": not in the expected format");
  return file;
}

// The standard file's answers, as DXCC entities named by their main prefixes. The WAE-only
// entries go to the entity of their DXCC number, which only cty.csv carries (its prefix lists
// are not quite those of cty.dat, so cty.dat gives the answers).
struct Standard {
  CtyFile file;
  std::vector<std::string> dxccOf;  // per entity

  Standard(const std::string& datPath, const std::string& csvPath)
      : file(ParsedCty(datPath, CtyFormat::Dat)) {
    const CtyFile csv = ParsedCty(csvPath, CtyFormat::Csv);
    std::map<int, std::string> byNumber;
    std::map<std::string, int> numberOf;
    for (const CtyEntity& e : csv.entities) {
      if (e.dxcc) byNumber.emplace(e.dxccNumber, Upper(e.mainPrefix));
      numberOf.emplace(e.mainPrefix, e.dxccNumber);
    }
    for (const CtyEntity& e : file.entities)
      dxccOf.push_back(byNumber.at(numberOf.at(e.mainPrefix)));
  }
};

std::vector<std::string> ScpCalls(const std::string& path) {
  std::vector<std::string> calls;
  const std::string text = ReadText(path);
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t end = text.find('\n', pos);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(pos, end - pos);
    pos = end + 1;
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
    if (!line.empty() && line[0] != '#') calls.push_back(line);
  }
  return calls;
}

int Run(int argc, char** argv) {
  bool list = false;
  std::vector<std::string> files;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--list") {
      list = true;
    } else {
      files.push_back(arg);
    }
  }
  if (files.empty()) {
    files = {"/usr/share/hamradio-files/cty.dat", "/usr/share/hamradio-files/cty.csv",
             "/usr/share/hamradio-files/MASTER.SCP",
             MIRU_SOURCE_DIR "/bench/data/CTCTY.handmade.DAT", MIRU_SOURCE_DIR "/data/CTCTY.DAT"};
  }
  if (files.size() < 4) {
    std::fprintf(stderr,
                 "usage: cty_agreement [--list] [CTY.DAT CTY.CSV MASTER.SCP CTCTY.DAT...]\n");
    return 2;
  }
  const Standard standard(files[0], files[1]);
  const CtyLookup lookup(standard.file);
  const std::vector<std::string> calls = ScpCalls(files[2]);

  std::vector<std::string> expected;
  for (const std::string& call : calls) {
    const int e = lookup.Resolve(call);
    expected.push_back(e < 0 ? std::string() : standard.dxccOf[static_cast<std::size_t>(e)]);
  }
  std::printf("%s: %zu calls\n", files[2].c_str(), calls.size());

  for (std::size_t f = 3; f < files.size(); ++f) {
    const PrefixTable table = ParseCountryFile(ReadText(files[f])).table;
    std::size_t same = 0;
    for (std::size_t i = 0; i < calls.size(); ++i) {
      const std::string got = Trimmed(testing::ResolveCall(table, calls[i]).country);
      if (got == expected[i]) {
        ++same;
      } else if (list) {
        std::printf("  %-14s standard %-5s file %-5s\n", calls[i].c_str(), expected[i].c_str(),
                    got.c_str());
      }
    }
    const double n = static_cast<double>(calls.size());
    std::printf(
        "%s: %d prefixes, %zu whole calls; the same entity as the standard file for %zu calls "
        "(%.2f%%), another entity for %zu\n",
        files[f].c_str(), table.prefixCount(), table.exactCalls.size(), same,
        100.0 * static_cast<double>(same) / n, calls.size() - same);
  }
  return 0;
}

}  // namespace
}  // namespace miru

int main(int argc, char** argv) {
  try {
    return miru::Run(argc, argv);
  } catch (const miru::RuntimeError& error) {
    std::fprintf(stderr, "%s\n", error.Report().c_str());
  } catch (const std::exception& error) {
    std::fprintf(stderr, "cty_agreement: %s\n", error.what());
  }
  return 1;
}
