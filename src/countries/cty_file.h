#pragma once
// The standard country files of the ham radio world (cty.dat and cty.csv, www.country-files.com):
// read into their entities, and a callsign resolved by those files' own rules.

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace miru {

struct CtyPrefix {
  std::string text;    // the prefix or call, without "=" and without overrides
  bool exact = false;  // "=": a whole call, matched only by itself
};

struct CtyEntity {
  std::string name;
  std::string mainPrefix;           // as the file writes it ("SV/a"), without the "*"
  bool dxcc = true;                 // false for "*": on the WAE list only, part of a DXCC entity
  int dxccNumber = 0;               // from cty.csv; 0 when the file does not say (cty.dat)
  std::vector<CtyPrefix> prefixes;  // in file order
};

enum class CtyFormat { Dat, Csv };

struct CtyFile {
  CtyFormat format = CtyFormat::Dat;
  std::vector<CtyEntity> entities;  // in file order
  std::string version;              // "20230502" from the file's "=VER20230502" entry, or empty
};

// Lines longer than this are no country file's, in either format (the longest line of cty.csv
// holds all of one entity's calls, some 70,000 characters).
constexpr std::size_t kCtyLineMax = 1 << 18;

// Reads either format, told apart by the first line. False with a message naming the line for
// anything that is not a whole, well-formed country file; file is then unspecified.
bool ParseCtyFile(std::string_view bytes, CtyFile& file, std::string& error);

// The files' own resolution: a whole call listed with "=" first, then the longest listed
// leading part. A call with "/" is first looked up whole, then as ReducePortableCall gives it.
class CtyLookup {
 public:
  explicit CtyLookup(const CtyFile& file);
  // The entity's position in file.entities; -1 when nothing matches.
  int Resolve(std::string_view call) const;

 private:
  int ResolveReduced(std::string_view call) const;
  std::unordered_map<std::string, int> exact_;
  std::unordered_map<std::string, int> prefixes_;
  std::size_t longestPrefix_ = 0;
};

}  // namespace miru
