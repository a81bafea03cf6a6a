// The manual page describes every option and export format of the program, and no other.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "app/export_formats.h"
#include "app/options.h"

namespace miru {
namespace {

// The tests read the scdoc source, not the formatted page, so no formatter is needed to run them.
constexpr char kManualSource[] = MIRU_SOURCE_DIR "/doc/miru.1.scd";

// The terms of a section's definition list ("*--export* _FORMAT_ _NAME_"), keyed by their text
// without the bold and underline marks ("--export FORMAT NAME").
std::map<std::string, std::string> TermsOfSection(const std::string& manual,
                                                  const std::string& heading) {
  // Gives an empty map when the heading is not found, so each expected entry is then reported as
  // missing. A term that occurs twice in the section is kept once.
  std::map<std::string, std::string> terms;
  std::istringstream lines(manual);
  std::string line, previous;
  bool inSection = false;
  while (std::getline(lines, line)) {
    // Any top-level heading ends the section before it. A "## " subheading does not match, so its
    // terms still belong to the section.
    if (line.rfind("# ", 0) == 0) inSection = line == "# " + heading;
    // A term is the line above its indented description.
    if (inSection && line.rfind('\t', 0) == 0 && previous.rfind('*', 0) == 0) {
      std::string plain;
      std::copy_if(previous.begin(), previous.end(), std::back_inserter(plain),
                   [](char c) { return c != '*' && c != '_'; });
      // The marked-up line is kept as the value so that a failure can quote the manual as written.
      // Further indented lines of a description add nothing, because the line before them starts
      // with a tab and not with '*'.
      terms[plain] = previous;
    }
    // Updated for blank lines too, so a term separated from its description by an empty line is
    // not recognised.
    previous = line;
  }
  return terms;
}

std::string ReadManual() {
  std::ifstream in(kManualSource);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The entry a synopsis needs, as the manual writes it: option words bold, values underlined.
std::string TermFor(std::string_view synopsis) {
  // Brackets and commas stay outside the marks: "[--output FILE]" becomes "[*--output* _FILE_]".
  // For "FILE]", first is 0 and last is 3, which leaves "]" to be added after the mark. Each word
  // needs at least one character besides the brackets and commas, or there is no core to mark.
  std::string term;
  std::istringstream words{std::string(synopsis)};
  std::string word;
  while (words >> word) {
    if (!term.empty()) term += ' ';
    const std::size_t first = word.find_first_not_of('[');
    const std::size_t last = word.find_last_not_of("],");
    const std::string core = word.substr(first, last - first + 1);
    const char mark = core[0] == '-' ? '*' : '_';
    term += word.substr(0, first) + mark + core + mark + word.substr(last + 1);
  }
  return term;
}

TEST(Manual, DescribesEachOptionOfTheTableAndNoOther) {
  const std::string manual = ReadManual();
  ASSERT_FALSE(manual.empty()) << "cannot read " << kManualSource;
  std::map<std::string, std::string> terms = TermsOfSection(manual, "OPTIONS");
  for (const std::string_view synopsis : OptionSynopses()) {
    // Found entries are erased, so what remains in terms after the loop is described in the manual
    // but absent from the table. The match is exact, including brackets, commas and value names.
    if (terms.erase(std::string(synopsis)) == 0) {
      ADD_FAILURE() << "the option \"" << synopsis
                    << "\" of the table of options (src/app/options.cpp) has no entry in "
                       "doc/miru.1.scd; add one under # OPTIONS:\n"
                    << TermFor(synopsis) << "\n\t<what it does>";
    }
  }
  for (const auto& [plain, line] : terms) {
    ADD_FAILURE() << "doc/miru.1.scd describes \"" << line
                  << "\" under # OPTIONS, which is no synopsis of the table of options "
                     "(src/app/options.cpp)";
  }
}

TEST(Manual, DescribesEachExportFormatWithItsFileAndNoOther) {
  const std::string manual = ReadManual();
  ASSERT_FALSE(manual.empty()) << "cannot read " << kManualSource;
  std::map<std::string, std::string> terms = TermsOfSection(manual, "EXPORT FORMATS");
  for (const ExportFormat& format : ExportFormats()) {
    // The key joins name and extension, so an entry with the right format but the wrong file
    // extension fails twice: as missing here and as a leftover below.
    const std::string plain = std::string(format.name) + ", NAME" + std::string(format.extension);
    if (terms.erase(plain) == 0) {
      ADD_FAILURE() << "the export format " << format.name
                    << " (src/app/export_formats.cpp) has no entry in doc/miru.1.scd; add one "
                       "under # EXPORT FORMATS:\n*"
                    << format.name << "*, _NAME_" << format.extension << "\n\t<what it is>";
    }
  }
  for (const auto& [plain, line] : terms) {
    ADD_FAILURE() << "doc/miru.1.scd describes \"" << line
                  << "\" under # EXPORT FORMATS, which is no export format of the program";
  }
}

}  // namespace
}  // namespace miru
