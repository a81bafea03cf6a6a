#include "setup/par_file.h"

#include <charconv>
#include <vector>

#include "display/machine/dos_file.h"
#include "display/machine/runtime_error.h"

namespace miru {

namespace {

constexpr char kCtrlZ = 26;  // the end-of-file mark DOS editors leave behind

std::vector<std::string_view> SplitLines(std::string_view text) {
  if (const auto eof = text.find(kCtrlZ); eof != std::string_view::npos) text = text.substr(0, eof);
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const auto end = text.find('\n');
    std::string_view line = text.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return lines;
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view TrimBlanks(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

// The counter line: a signed decimal number with blanks around it allowed. The counter is
// unsigned here, so a negative value (never written by the program) counts as 0, and values up
// to the unsigned maximum are taken, so that whatever the program writes it reads back.
std::uint32_t ParseWorkedTicks(std::string_view line, std::string_view op) {
  line = TrimBlanks(line);
  if (line.empty()) return 0;
  bool negative = false;
  if (line.front() == '+' || line.front() == '-') {
    negative = line.front() == '-';
    line.remove_prefix(1);
  }
  std::uint64_t value = 0;
  const auto [end, ec] = std::from_chars(line.data(), line.data() + line.size(), value);
  const bool whole = !line.empty() && ec == std::errc() && end == line.data() + line.size();
  const std::uint64_t limit = negative ? 0x80000000ull : 0xFFFFFFFFull;
  if (!whole || value > limit) RaiseRuntimeError(dos::kInvalidNumericFormat, std::string(op));
  return negative ? 0 : static_cast<std::uint32_t>(value);
}

}  // namespace

std::string WriteStationParams(const StationParams& params, std::uint32_t workedTicks) {
  std::string bytes;
  for (std::string_view text :
       {params.callsign.view(), params.operatorName.view(), params.homeAddress.view(),
        params.portableAddress.view(), params.district.view()}) {
    bytes += text;
    bytes += "\r\n";
  }
  bytes += std::to_string(workedTicks);
  bytes += "\r\n";
  return bytes;
}

std::uint32_t ParseStationParams(std::span<const std::uint8_t> bytes, StationParams& params,
                                 std::string_view op) {
  const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  const std::vector<std::string_view> lines = SplitLines(text);
  auto line = [&](std::size_t i) { return i < lines.size() ? lines[i] : std::string_view(); };

  params.callsign = line(0);
  params.operatorName = line(1);
  params.homeAddress = line(2);
  params.portableAddress = line(3);
  params.district = line(4);
  return ParseWorkedTicks(line(5), op);
}

void ReadStationParams(const std::filesystem::path& path, StationParams& params,
                       std::uint32_t& workedTicks) {
  // Six short lines: of a file grown huge or sparse only its start is read, never the whole
  // into memory.
  constexpr std::size_t kParFileRead = 1 << 20;
  const std::vector<std::uint8_t> bytes = ReadFileHead(path, "ReadStationParams", kParFileRead);
  workedTicks = ParseStationParams(bytes, params, "ReadStationParams " + path.filename().string());
}

void SaveStationParams(const std::filesystem::path& path, const StationParams& params,
                       std::uint32_t workedTicks) {
  ReplaceFile(path, WriteStationParams(params, workedTicks), "WriteStationParams");
}

}  // namespace miru
