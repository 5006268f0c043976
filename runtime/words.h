// Words of a line of text, as scripts and content files write them: blanks separate words, and a
// double-quoted word may hold blanks.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace runtime {

// One word of a line; `quoted` tells the text "true" from the word true.
struct Word {
  std::string text;
  bool quoted = false;
  friend bool operator==(const Word&, const Word&) = default;
};

// The lines of a text laid out in a box `max_width` wide, as `width` measures a line:
// paragraphs at line feeds and, with `wrap`, words moved down where they would pass the right
// edge, a word wider than a whole line cut between its characters.
std::vector<std::string> wrap_lines(const std::string& text, bool wrap, double max_width,
                                    const std::function<double(const std::string&)>& width);

// Splits a line into words at blanks; a double-quoted word may hold blanks, and inside it \" is
// a quote and \\ a backslash. On a malformed quote: nullopt and `error` says what is wrong.
std::optional<std::vector<Word>> split_words(std::string_view line, std::string* error);

// `text` as a message may show it on one line of a terminal: control characters (C0, DEL and
// the C1 range) and bytes that are no UTF-8 are written as escapes (\n, \r, \t, \xHH, \u0085);
// everything else, other languages' letters included, is kept.
std::string printable(std::string_view text);

}  // namespace runtime
