#include "countries/cty_import.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <map>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "countries/country_file.h"
#include "countries/prefix_table.h"
#include "countries/resolve.h"
#include "display/machine/dos_file.h"

namespace miru {
namespace {

constexpr std::size_t kIdMax = 5;
constexpr std::size_t kPrefixMax = 9;
// A whole call longer than the call field could never be typed.
constexpr std::size_t kCallMax = 14;
constexpr std::string_view kTitleStart = "## CTCTY.DAT of ";
constexpr std::size_t kTitleMax = 80;
// No country file comes near this; a larger file is something else.
constexpr std::uintmax_t kCtyFileMax = 16u << 20;

// Every entity is worth the same; the points rule of CT and EA goes by the identifier.
constexpr char kPointsDigit = '3';

// The country each of these identifiers stands for, told by a call of it.
struct NamedCountry {
  std::string_view id;
  std::string_view call;
};
constexpr NamedCountry kNamedCountries[] = {
    {"CT", "CT1ABC"},  {"CT3", "CT3ABC"}, {"CU", "CU2ABC"},  {"EA", "EA1ABC"},
    {"EA6", "EA6ABC"}, {"EA8", "EA8ABC"}, {"EA9", "EA9ABC"},
};

// A WAE-only entry belongs to the DXCC entity whose main prefix is its longest leading part
// (TA1 to TA, GM/s to GM), except where no leading part tells: cty.dat carries no DXCC numbers.
struct WaeOwner {
  std::string_view wae;
  std::string_view dxcc;
};
constexpr WaeOwner kWaeOwners[] = {
    {"4U1V", "OE"},  // the Vienna International Centre counts for Austria
};

constexpr std::string_view kHeader[] = {
    "# Country prefix file of miru, the Portugal Day DX Contest logger, made by",
    "# miru --import-cty from the country file named above.",
    "# Data lines: column 1 the points digit (0-3), column 2 a blank, columns 3-7 the",
    "# country identifier (the entity's main prefix, blank-padded), columns 8-9 blanks,",
    "# from column 10 the prefixes, each followed by a comma. A call resolves to the",
    "# entity of its longest listed leading part.",
    "# Exact-call lines: \"=\" and then a data line listing whole calls, each of which",
    "# stands for that call only, \"/\" and all, and goes before every prefix. A reader",
    "# of data lines alone skips them.",
    "#",
    "# The country data come from the country files, www.country-files.com,",
    "# Copyright (c) 1994- Jim Reisert AD1C, under the MIT license:",
    "#",
    "# Permission is hereby granted, free of charge, to any person obtaining a copy",
    "# of this software and associated documentation files (the \"Software\"), to deal",
    "# in the Software without restriction, including without limitation the rights",
    "# to use, copy, modify, merge, publish, distribute, sublicense, and/or sell",
    "# copies of the Software, and to permit persons to whom the Software is",
    "# furnished to do so, subject to the following conditions:",
    "#",
    "# The above copyright notice and this permission notice shall be included in all",
    "# copies or substantial portions of the Software.",
    "#",
    "# THE SOFTWARE IS PROVIDED \"AS IS\", WITHOUT WARRANTY OF ANY KIND, EXPRESS OR",
    "# IMPLIED, INCLUDING BUT NOT LIMITED TO THE WARRANTIES OF MERCHANTABILITY,",
    "# FITNESS FOR A PARTICULAR PURPOSE AND NONINFRINGEMENT. IN NO EVENT SHALL THE",
    "# AUTHORS OR COPYRIGHT HOLDERS BE LIABLE FOR ANY CLAIM, DAMAGES OR OTHER",
    "# LIABILITY, WHETHER IN AN ACTION OF CONTRACT, TORT OR OTHERWISE, ARISING FROM,",
    "# OUT OF OR IN CONNECTION WITH THE SOFTWARE OR THE USE OR OTHER DEALINGS IN THE",
    "# SOFTWARE.",
};

std::string Upper(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return upper;
}

// Comment text that cannot end a line or pass for a title line.
std::string CommentText(std::string_view text) {
  std::string clean(text);
  for (char& c : clean) {
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F || c == '#') c = ' ';
  }
  return clean;
}

// The call that ResolveCountry looks up for it is the text itself: a prefix with "/" that the
// portable rule shortens would never be found.
bool Reachable(std::string_view text) {
  return text.find('/') == std::string_view::npos || ReducePortableCall(text) == text;
}

struct Owners {
  std::vector<int> of;  // the DXCC entity each entity counts for, itself for a DXCC entity
  std::string error;
};

int DxccByMainPrefix(const CtyFile& file, std::string_view mainPrefix) {
  for (std::size_t i = 0; i < file.entities.size(); ++i) {
    const CtyEntity& e = file.entities[i];
    if (e.dxcc && Upper(e.mainPrefix) == Upper(mainPrefix)) return static_cast<int>(i);
  }
  return -1;
}

int OwnerOf(const CtyFile& file, const CtyEntity& wae) {
  if (wae.dxccNumber > 0) {
    for (std::size_t i = 0; i < file.entities.size(); ++i) {
      const CtyEntity& e = file.entities[i];
      if (e.dxcc && e.dxccNumber == wae.dxccNumber) return static_cast<int>(i);
    }
    return -1;
  }
  for (const WaeOwner& known : kWaeOwners) {
    if (Upper(known.wae) == Upper(wae.mainPrefix)) return DxccByMainPrefix(file, known.dxcc);
  }
  for (std::size_t len = wae.mainPrefix.size(); len > 0; --len) {
    const int owner = DxccByMainPrefix(file, std::string_view(wae.mainPrefix).substr(0, len));
    if (owner >= 0) return owner;
  }
  return -1;
}

Owners FindOwners(const CtyFile& file) {
  Owners owners;
  owners.of.resize(file.entities.size());
  for (std::size_t i = 0; i < file.entities.size(); ++i) {
    const CtyEntity& e = file.entities[i];
    owners.of[i] = e.dxcc ? static_cast<int>(i) : OwnerOf(file, e);
    if (owners.of[i] < 0) {
      owners.error = "no DXCC entity of the file is the one that \"" + e.name + "\" (*" +
                     e.mainPrefix + ") belongs to";
      return owners;
    }
  }
  return owners;
}

// The identifier of every DXCC entity; empty for the others. False with the reason when two
// entities would share one or one cannot be written.
bool Identifiers(const CtyFile& file, const Owners& owners, std::vector<std::string>& ids,
                 std::string& error) {
  ids.assign(file.entities.size(), {});
  for (std::size_t i = 0; i < file.entities.size(); ++i) {
    if (file.entities[i].dxcc) ids[i] = Upper(file.entities[i].mainPrefix);
  }
  const CtyLookup lookup(file);
  for (const NamedCountry& named : kNamedCountries) {
    const int found = lookup.Resolve(named.call);
    if (found < 0) {
      error = "no entity of the file has the call " + std::string(named.call) +
              ", so none can be " + std::string(named.id);
      return false;
    }
    ids[static_cast<std::size_t>(owners.of[static_cast<std::size_t>(found)])] = named.id;
  }
  std::map<std::string, std::size_t> seen;
  for (std::size_t i = 0; i < ids.size(); ++i) {
    if (!file.entities[i].dxcc) continue;
    const std::string& id = ids[i];
    if (id.empty() || id.size() > kIdMax || id.find_first_of(" ,") != std::string::npos) {
      error = "the main prefix \"" + file.entities[i].mainPrefix + "\" of \"" +
              file.entities[i].name + "\" cannot be a country identifier of up to 5 characters";
      return false;
    }
    if (auto [at, added] = seen.emplace(id, i); !added) {
      error = "\"" + file.entities[at->second].name + "\" and \"" + file.entities[i].name +
              "\" would both be " + id;
      return false;
    }
  }
  return true;
}

std::string DataLineStart(std::string_view id) {
  std::string start(1, kPointsDigit);
  start += ' ';
  start += id;
  start.resize(2 + kIdMax, ' ');
  return start + "  ";
}

void AppendLine(std::string& text, std::string_view line) {
  text += line;
  text += "\r\n";
}

// The list after start, each text with its comma, on as many lines as the loader reads whole.
void AppendListLines(std::string& text, const std::string& start,
                     const std::vector<std::string>& list) {
  std::string line = start;
  for (const std::string& item : list) {
    if (line.size() + item.size() + 1 > kCountryLineMax) {
      AppendLine(text, line);
      line = start;
    }
    line += item + ",";
  }
  if (line.size() > start.size()) AppendLine(text, line);
}

// "02.05.2023" from "20230502".
std::string DateOfVersion(std::string_view version) {
  return std::string(version.substr(6, 2)) + "." + std::string(version.substr(4, 2)) + "." +
         std::string(version.substr(0, 4));
}

std::string TitleLine(const CtyFile& file, const CtySource& source) {
  const std::string date = file.version.empty() ? source.date : DateOfVersion(file.version);
  std::string title = std::string(kTitleStart) + date + " from " + CommentText(source.name);
  if (title.size() > kTitleMax) {
    // A long path: its last part is enough to fit the screen line.
    const std::size_t slash = source.name.find_last_of('/');
    title = std::string(kTitleStart) + date + " from " +
            CommentText(source.name.substr(slash == std::string::npos ? 0 : slash + 1));
    title.resize(std::min(title.size(), kTitleMax));
  }
  return title;
}

}  // namespace

CountryFileImport MakeCountryFileText(const CtyFile& file, const CtySource& source) {
  CountryFileImport result;
  const Owners owners = FindOwners(file);
  if (!owners.error.empty()) {
    result.error = owners.error;
    return result;
  }
  std::vector<std::string> ids;
  if (!Identifiers(file, owners, ids, result.error)) return result;

  // Each text, as a prefix and as a whole call apart, is the first entity's that lists it in
  // the file's order, as the file's own lookup has it; the blocks are written in another.
  std::unordered_map<std::string, int> prefixOwner, callOwner;
  for (std::size_t i = 0; i < file.entities.size(); ++i) {
    for (const CtyPrefix& prefix : file.entities[i].prefixes) {
      if (prefix.exact) {
        if (prefix.text.size() <= kCallMax) callOwner.emplace(prefix.text, owners.of[i]);
      } else if (Reachable(prefix.text)) {
        // The loader keeps 9 characters of a prefix.
        prefixOwner.emplace(prefix.text.substr(0, kPrefixMax), owners.of[i]);
      }
    }
  }

  std::string body;
  for (std::size_t d = 0; d < file.entities.size(); ++d) {
    if (!file.entities[d].dxcc) continue;
    std::string comment = "# " + CommentText(file.entities[d].name);
    std::vector<std::string> prefixes, calls;
    std::unordered_set<std::string> listed, listedCalls;
    std::string folded;
    // The entity's own prefixes first, then those of the entries folded into it.
    std::vector<std::size_t> group{d};
    for (std::size_t i = 0; i < file.entities.size(); ++i) {
      if (i == d || owners.of[i] != static_cast<int>(d)) continue;
      group.push_back(i);
      folded += (folded.empty() ? "" : ", ") + CommentText(file.entities[i].name);
    }
    const auto ownedHere = [d](const std::unordered_map<std::string, int>& owner,
                               const std::string& text) {
      const auto it = owner.find(text);
      return it != owner.end() && it->second == static_cast<int>(d);
    };
    for (std::size_t i : group) {
      for (const CtyPrefix& prefix : file.entities[i].prefixes) {
        if (prefix.exact) {
          if (ownedHere(callOwner, prefix.text) && listedCalls.insert(prefix.text).second) {
            calls.push_back(prefix.text);
          }
          continue;
        }
        std::string text = prefix.text.substr(0, kPrefixMax);
        if (ownedHere(prefixOwner, text) && listed.insert(text).second) {
          prefixes.push_back(std::move(text));
        }
      }
    }
    if (!folded.empty()) comment += ", with " + folded;
    AppendLine(body, comment);
    AppendListLines(body, DataLineStart(ids[d]), prefixes);
    AppendListLines(body, kExactCallMarker + DataLineStart(ids[d]), calls);
    ++result.entities;
    result.calls += static_cast<int>(calls.size());
    result.prefixes += static_cast<int>(prefixes.size() + calls.size());
  }
  if (result.prefixes > kPrefixCountLimit) {
    result.error = std::to_string(result.prefixes) + " prefixes and calls: more than the " +
                   std::to_string(kPrefixCountLimit) + " the program can load";
    return result;
  }

  AppendLine(result.text, TitleLine(file, source));
  for (std::string_view line : kHeader) AppendLine(result.text, line);
  AppendLine(result.text, "# " + std::to_string(result.entities) + " DXCC entities, " +
                              std::to_string(result.prefixes - result.calls) + " prefixes, " +
                              std::to_string(result.calls) + " whole calls.");
  result.text += body;
  result.ok = true;
  return result;
}

CountryFileImport ImportCtyText(std::string_view bytes, const CtySource& source) {
  CtyFile file;
  CountryFileImport result;
  if (!ParseCtyFile(bytes, file, result.error)) return result;
  return MakeCountryFileText(file, source);
}

CountryFileImport ImportCtyFile(const std::filesystem::path& from, std::filesystem::path to) {
  std::error_code ec;
  if (std::filesystem::is_directory(to, ec)) to /= std::string(kCountryFileName);
  if (std::filesystem::is_regular_file(from, ec)) {
    const std::uintmax_t size = std::filesystem::file_size(from, ec);
    if (!ec && size > kCtyFileMax) {
      CountryFileImport result;
      result.error = std::to_string(size) + " bytes: too large for a country file";
      return result;
    }
  }
  // A pipe or a device has no size to look at first: no more than one byte past the largest
  // country file is read from anything.
  const std::vector<std::uint8_t> bytes = ReadFileHead(from, "ImportCty", kCtyFileMax + 1);
  if (bytes.size() > kCtyFileMax) {
    CountryFileImport result;
    result.error =
        "more than " + std::to_string(kCtyFileMax) + " bytes: too large for a country file";
    return result;
  }

  CtySource source{from.string(), "??.??.????"};
  struct stat info {};
  std::tm utc{};
  if (::stat(from.c_str(), &info) == 0 && ::gmtime_r(&info.st_mtime, &utc) != nullptr) {
    char date[40];
    std::snprintf(date, sizeof date, "%02d.%02d.%04d", utc.tm_mday, utc.tm_mon + 1,
                  utc.tm_year + 1900);
    source.date = date;
  }
  CountryFileImport result = ImportCtyText(
      std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), source);
  if (result.ok) ReplaceFile(to, result.text, "ImportCty");
  return result;
}

}  // namespace miru
