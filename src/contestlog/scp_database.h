#pragma once
// MASTER.SCP, the calls active in contests, one a line: loaded once into a sorted array and an
// index of the triples of characters each call holds. The calls that contain a typed text are
// the shortest list of one of its triples, each tested for the whole text, so a lookup costs
// the same wherever in the calls the text stands. Nothing here knows the screen.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace miru {

inline constexpr std::string_view kScpFileName = "MASTER.SCP";
// The field's file is about half a megabyte; a file many times that is not one.
inline constexpr std::size_t kScpMaxBytes = std::size_t{4} << 20;
inline constexpr std::size_t kScpMaxCall = 14;  // as long as the call field
// Fewer typed characters than this match too many calls to help.
inline constexpr std::size_t kScpMinText = 3;

struct ScpCall {
  char text[kScpMaxCall] = {};  // zero after the call, so that a whole compare orders them
  std::uint8_t size = 0;
  std::string_view view() const { return {text, size}; }
};

struct ScpDatabase {
  std::vector<ScpCall> calls;  // sorted, each once
  // By triple of characters (scp_database.cpp): its list of calls, in order, in tripleCalls
  // from tripleStart[triple] to tripleStart[triple + 1]; a call is in a list once.
  std::vector<std::uint32_t> tripleStart;
  std::vector<std::uint32_t> tripleCalls;
};

struct ScpLoad {
  std::optional<ScpDatabase> database;
  std::string error;  // why there is none, as "line 7 is not a call"
};

// Lines of a call each, ended by LF or CR LF; blank lines and lines starting with '#' are
// skipped, blanks and tabs around a call dropped, letters upper-cased. A line with anything
// but letters, digits and '/', a call longer than 14 characters, a file of more than
// kScpMaxBytes or one without a call is refused whole.
ScpLoad ParseScp(std::span<const std::uint8_t> bytes);

// The file read and parsed; a missing one, one that is not a regular file or that cannot be
// read is refused with the reason.
ScpLoad LoadScpFile(const std::filesystem::path& path);

// Why LoadScpFile would refuse the file, read as it would read it but keeping nothing; empty
// for a file it would take.
std::string CheckScpFile(const std::filesystem::path& path);

// The MASTER.SCP of a run: a file checked at start, read when its calls are first asked for,
// so that neither the start nor a run that never types a call pays for its index.
struct ScpSource {
  std::filesystem::path path;           // the file; empty for none
  std::optional<ScpDatabase> database;  // once read, or given whole
};

bool ScpKnown(const ScpSource& source);
// The database, read now if not yet. A file that can no longer be read (changed or gone since
// it was checked) knows no calls, as the live list then shows.
const ScpDatabase& ScpCalls(ScpSource& source);

// The indexes in `calls` of the database's calls that contain the text, in order. A text of
// fewer than kScpMinText characters has none.
std::vector<std::uint32_t> ScpCallsContaining(const ScpDatabase& database, std::string_view text);

// Where the call is in `calls`; none for a call that is not one of the database's.
std::optional<std::uint32_t> ScpIndexOf(const ScpDatabase& database, std::string_view call);

}  // namespace miru
