#pragma once
// CTCTY.DAT made from a standard country file (cty.dat or cty.csv): one block of lines for each
// DXCC entity, its main prefix as the country identifier, its prefixes on data lines and its
// whole calls ("=" in the standard file) on exact-call lines.

#include <filesystem>
#include <string>
#include <string_view>

#include "countries/cty_file.h"

namespace miru {

struct CtySource {
  std::string name;  // the file as the title line names it
  std::string date;  // "DD.MM.YYYY", used when the file has no version entry
};

struct CountryFileImport {
  bool ok = false;
  std::string text;   // the CTCTY.DAT bytes, when ok
  std::string error;  // why nothing can be made, when not ok
  int entities = 0;   // DXCC entities written
  int prefixes = 0;   // prefixes and whole calls written
  int calls = 0;      // whole calls among them
};

// The WAE-only entries ("*") are folded into their DXCC entity; CT, CT3, CU, EA, EA6, EA8 and
// EA9 are always named so, as the points rule and the districts go by these identifiers.
CountryFileImport MakeCountryFileText(const CtyFile& file, const CtySource& source);
CountryFileImport ImportCtyText(std::string_view bytes, const CtySource& source);

// Reads the country file at from and, when it imports, replaces the file at to with the result
// (a folder stands for the CTCTY.DAT in it); nothing is written otherwise. A failing read or
// write raises the run-time error.
CountryFileImport ImportCtyFile(const std::filesystem::path& from, std::filesystem::path to);

}  // namespace miru
