/*
 * Fills lines word by word, treating runs of blanks as one, and cuts words that are wider than a
 * line.
 */
#include "display/screen/word_wrap.h"

namespace miru {

std::vector<std::string> WrapWords(std::string_view text, std::size_t width) {
  std::vector<std::string> lines;
  if (width == 0) return lines;
  std::string line;
  std::size_t i = 0;
  while (i < text.size()) {
    std::size_t next = text.find(' ', i);
    if (next == std::string_view::npos) next = text.size();
    std::string_view word = text.substr(i, next - i);
    i = next + 1;
    if (word.empty()) continue;
    // The 1 is the joining blank: at width 10, "hello" and "world" need 11 and are split.
    if (!line.empty() && line.size() + 1 + word.size() > width) {
      lines.push_back(std::move(line));
      line.clear();
    }
    if (!line.empty()) line += ' ';
    // Runs just for a word wider than a line: 25 characters at width 10 give 10, 10 and an open 5.
    while (line.size() + word.size() > width) {
      const std::size_t room = width - line.size();
      line += word.substr(0, room);
      word.remove_prefix(room);
      lines.push_back(std::move(line));
      line.clear();
    }
    line += word;
  }
  if (!line.empty()) lines.push_back(std::move(line));
  return lines;
}

}  // namespace miru
