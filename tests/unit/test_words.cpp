// Laying out text in lines: paragraphs, word wrap, and words too long for a line; text made fit
// for a message.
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

TEST(Printable, ControlCharactersAndBytesThatAreNoTextAreEscaped) {
  struct Case {
    std::string text, shown;
  } cases[] = {
      {"plain words, \\ and \"", "plain words, \\ and \""},
      {"two\nlines\r\n", "two\\nlines\\r\\n"},
      {"tab\there", "tab\\there"},
      {"\x1b[2Jcleared", "\\x1b[2Jcleared"},
      {std::string("nul\0byte", 8), "nul\\x00byte"},
      {"del\x7f", "del\\x7f"},
      {"\xc2\x9b"
       "31m",
       "\\u009b31m"},  // C1 CSI, in UTF-8
      {"caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x94\x91", "caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x94\x91"},
      {"\x9b\xff\xc3", "\\x9b\\xff\\xc3"},  // no UTF-8: a lone continuation, 0xff, a cut sequence
      {"\xc0\xaf\xed\xa0\x80", "\\xc0\\xaf\\xed\\xa0\\x80"},  // an overlong form, a surrogate
  };
  for (const Case& c : cases) EXPECT_EQ(printable(c.text), c.shown) << c.shown;
}

}  // namespace
}  // namespace runtime
