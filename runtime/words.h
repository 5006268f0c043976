// Words of a line of text, as scripts and content files write them: blanks separate words, and a
// double-quoted word may hold blanks.
#pragma once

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

// Splits a line into words at blanks; a double-quoted word may hold blanks, and inside it \" is
// a quote and \\ a backslash. On a malformed quote: nullopt and `error` says what is wrong.
std::optional<std::vector<Word>> split_words(std::string_view line, std::string* error);

}  // namespace runtime
