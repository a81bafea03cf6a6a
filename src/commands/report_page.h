#pragma once
// The contest report: one self-contained HTML page (inline SVG charts, no script, nothing
// fetched) drawn from the report's figures.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "commands/report_figures.h"
#include "setup/station_params.h"

namespace miru {

// The fill of each band's bars and lines, by BandIndex (0: a band text that is none of the six).
inline constexpr std::array<std::string_view, kBandCount + 1> kReportBandColours = {
    "#7f7f7f", "#8c564b", "#d62728", "#ff7f0e", "#2ca02c", "#1f77b4", "#9467bd"};

struct ReportPageInput {
  const ReportFigures& figures;
  const StationParams& station;
  std::string_view baseName;
  std::uint32_t workedTicks = 0;  // of the PAR file
};

// A code page 437 text in UTF-8 with & < > " ' as character references.
std::string HtmlText(std::string_view cp437);

std::string ReportPageText(const ReportPageInput& in);
// Replaces the file at path whole; a failing write ends with the run-time error report, the
// old file staying as it was.
void WriteReport(const ReportPageInput& in, const std::filesystem::path& path);

}  // namespace miru
