#pragma once
// A text cut into lines at its blanks, for a message in a window of a given width.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace miru {

// The words of text in lines of at most width characters, a blank between words; a word
// longer than a line goes on over the next ones. No line for an empty text.
std::vector<std::string> WrapWords(std::string_view text, std::size_t width);

}  // namespace miru
