// Laying out text in lines: paragraphs, word wrap, and words too long for a line.
#include <gtest/gtest.h>

#include "runtime/words.h"

namespace runtime {
namespace {

// One unit per character (multi-byte characters count once).
double chars(const std::string& s) {
  double n = 0;
  for (unsigned char c : s) n += (c & 0xc0) != 0x80 ? 1 : 0;
  return n;
}

TEST(WrapLines, ParagraphsWordsAndLongWords) {
  struct Case {
    std::string text;
    bool wrap;
    double width;
    std::vector<std::string> lines;
  } cases[] = {
      {"one two three", true, 7, {"one two", "three"}},
      {"one two three", false, 7, {"one two three"}},
      {"first\nsecond line\r\n\nlast", true, 20, {"first", "second line", "", "last"}},
      {"a unbreakable word", true, 5, {"a", "unbre", "akabl", "e", "word"}},
      {"çàèìòù", true, 4, {"çàèì", "òù"}},
      {"", true, 5, {""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(wrap_lines(c.text, c.wrap, c.width, chars), c.lines);
  }
}

}  // namespace
}  // namespace runtime
