#pragma once
// The NOT file: the notebook's content as 35-byte records, no header. Read once at start-up,
// written only by Ctrl-N.

#include <cstdint>
#include <filesystem>
#include <span>
#include <vector>

namespace miru {

struct Notebook;
struct Session;

// Entries 1 to noteEnd - 1 as NOT file bytes.
std::vector<std::uint8_t> NotebookFileBytes(const Notebook& notebook);
// Fills entries 1, 2, ... from whole records, at most 300 of them; a trailing part of a record
// and whatever follows record 300 are not read. Sets noteEnd to the records read + 1.
void LoadNotebookBytes(Notebook& notebook, std::span<const std::uint8_t> bytes);
// The same from the file; a failing read ends the program with the run-time error report.
void LoadNotebook(Notebook& notebook, const std::filesystem::path& path);

// Replaces the contest's NOT file whole (temporary file, synced, renamed) with the content,
// then confirms on the message line and puts the cursor back where it stood in the log window.
void SaveNotebook(Session& s, const Notebook& notebook);

}  // namespace miru
