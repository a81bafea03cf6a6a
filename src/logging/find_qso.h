#pragma once
// FIND (Alt-S): a contact number or a part of a call, searched from the contact before the
// current one back towards contact 1.

#include <string_view>

namespace miru {

struct ContestLog;
struct Session;

// True when the text is the contact's number (without its blanks) or occurs in its call. An
// empty text matches nothing.
bool QsoMatchesSearch(const ContestLog& log, int index, std::string_view text);

// Asks for the text, then steps up the log until a contact matches or contact 1 is reached
// (contact 1 itself is never tested). Keys typed meanwhile are thrown away.
void FindQso(Session& s);

}  // namespace miru
