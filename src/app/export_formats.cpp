/*
 * Maps the format names of the command line to the functions that write the files. One constant
 * table holds everything; lookup, name list and help text all read it, so a new row reaches them
 * together. The writers share one signature, and each row's lambda passes on only the options its
 * format uses.
 */
#include "app/export_formats.h"

#include <array>

#include "commands/adif3_export.h"
#include "commands/adif_export.h"
#include "commands/cabrillo3_export.h"
#include "commands/cabrillo_export.h"
#include "commands/print_log.h"
#include "commands/res_export.h"

namespace miru {
namespace {

// Without --contest the built-in contest name is used; otherwise the view points into options,
// which must outlive it.
std::string_view ContestOf(const ExportOptions& options) {
  return options.contest.empty() ? kCabrillo3Contest : std::string_view(options.contest);
}

// The row order is the order shown in the help and in the error for an unknown format. The flag is
// needsPower, which ParseOptions enforces.
constexpr std::array<ExportFormat, 6> kExportFormats = {{
    {"adif", ".ADI", "ADIF for general logbooks", false,
     [](const ExportInput& in, const ExportOptions&, const std::filesystem::path& path) {
       ExportAdif(in, path);
     }},
    {"res", ".RES", "the fixed-column RES list", false,
     [](const ExportInput& in, const ExportOptions&, const std::filesystem::path& path) {
       ConvertToRes(in, path);
     }},
    {"cabrillo", ".CBR", "Cabrillo 2.0", true,
     [](const ExportInput& in, const ExportOptions&, const std::filesystem::path& path) {
       ExportCabrillo(in, path);
     }},
    {"cabrillo3", ".CB3", "Cabrillo 3.0", true,
     [](const ExportInput& in, const ExportOptions& options, const std::filesystem::path& path) {
       ExportCabrillo3(in, ContestOf(options),
                       options.assisted ? Assistance::Assisted : Assistance::NonAssisted, path);
     }},
    {"printlog", ".FIL", "the printed log", false,
     [](const ExportInput& in, const ExportOptions&, const std::filesystem::path& path) {
       PrintLog(in, path);
     }},
    {"adif3", ".AD3", "ADIF 3 of the contest", false,
     [](const ExportInput& in, const ExportOptions& options, const std::filesystem::path& path) {
       ExportAdif3(in, ContestOf(options), path);
     }},
}};

}  // namespace

std::span<const ExportFormat> ExportFormats() { return kExportFormats; }

// The match is exact, so "ADIF" is not found. The pointer leads into the constant table and stays
// valid for the whole run.
const ExportFormat* FindExportFormat(std::string_view name) {
  for (const ExportFormat& format : kExportFormats) {
    if (format.name == name) return &format;
  }
  return nullptr;
}

std::string ExportFormatNames() {
  std::string names;
  for (const ExportFormat& format : kExportFormats) {
    if (!names.empty()) names += ", ";
    names += format.name;
  }
  return names;
}

}  // namespace miru
