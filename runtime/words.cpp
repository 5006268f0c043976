/*
 * Lays text out in lines, splits a line into words and writes text in a form that stays on one
 * terminal line. wrap_lines fills each line greedily, measuring through the caller's `width`, and
 * hands a word too wide for a line to break_word, whose leftover becomes the line being filled.
 * printable goes byte by byte and asks utf8_sequence about bytes from 0x80 up. split_words reads
 * left to right and gives up at the first malformed quote. No state is kept between calls.
 */
#include "runtime/words.h"

namespace runtime {

namespace {

// A carriage return counts as a blank, so one left at the end of a line adds nothing to the last
// word. A line feed does not, and would become part of a word.
bool is_blank(char c) {
  return c == ' ' || c == '\t' || c == '\r';
}

// Cuts a word wider than the line into pieces that fit, at character boundaries; the last
// piece starts the next line.
void break_word(const std::string& word, double max_width,
                const std::function<double(const std::string&)>& width,
                std::vector<std::string>& lines, std::string& rest) {
  std::string piece;
  std::size_t i = 0;
  while (i < word.size()) {
    // Takes in the continuation bytes (10xxxxxx) that follow, so a cut never falls inside a UTF-8
    // character.
    std::size_t n = 1;
    while (i + n < word.size() && (static_cast<unsigned char>(word[i + n]) & 0xc0) == 0x80) ++n;
    std::string next = piece + word.substr(i, n);
    // An empty piece takes its character even when that alone is too wide, so no empty line is
    // pushed. With each character 1 wide and a limit of 5, "cdefghi" pushes "cdefg" and leaves
    // "hi".
    if (!piece.empty() && width(next) > max_width) {
      lines.push_back(piece);
      piece = word.substr(i, n);
    } else {
      piece = std::move(next);
    }
    i += n;
  }
  rest = piece;
}

}  // namespace

std::vector<std::string> wrap_lines(const std::string& text, bool wrap, double max_width,
                                    const std::function<double(const std::string&)>& width) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  // With <=, an empty text still gives one empty line, and a text ending in a line feed gives an
  // empty last line.
  while (start <= text.size()) {
    std::size_t end = text.find('\n', start);
    std::string para = text.substr(start, end == std::string::npos ? end : end - start);
    if (!para.empty() && para.back() == '\r') para.pop_back();
    if (!wrap) {
      lines.push_back(para);
    } else {
      std::string line;
      std::size_t i = 0;
      while (i <= para.size()) {
        std::size_t sp = para.find(' ', i);
        std::string word = para.substr(i, sp == std::string::npos ? sp : sp - i);
        // The blank is added only after text, so blanks that lead a paragraph vanish; a double
        // blank between words yields an empty word, which keeps the extra blank if the line has
        // room.
        std::string joined = line.empty() ? word : line + " " + word;
        if (width(joined) <= max_width) {
          line = std::move(joined);
        } else {
          if (!line.empty()) lines.push_back(line);
          if (width(word) > max_width) {
            // Any text in `line` was pushed above, so the leftover may overwrite it, and the next
            // word can join that leftover.
            break_word(word, max_width, width, lines, line);
          } else {
            line = word;
          }
        }
        if (sp == std::string::npos) break;
        i = sp + 1;
      }
      lines.push_back(line);
    }
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return lines;
}

namespace {

// The length of the UTF-8 sequence at the start of `s` and its code point; 0 when the bytes
// there are no valid sequence.
std::size_t utf8_sequence(std::string_view s, char32_t* code) {
  auto byte = [&s](std::size_t i) { return static_cast<unsigned char>(s[i]); };
  // Reads the first byte unchecked, so `s` must not be empty.
  unsigned char lead = byte(0);
  std::size_t n = lead >= 0xF0 && lead <= 0xF4 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 ? 2 : 0;
  if (n == 0 || s.size() < n) return 0;
  // Drops the length bits of the lead byte. For C3 A9, n is 2 and the mask 0x1F, which leaves 3;
  // the loop then makes 3 << 6 | 0x29 = 0xE9.
  char32_t c = lead & (0x7F >> n);
  for (std::size_t i = 1; i < n; ++i) {
    if ((byte(i) & 0xC0) != 0x80) return 0;
    c = (c << 6) | (byte(i) & 0x3F);
  }
  // Overlong forms, surrogates and code points past Unicode's end are no text.
  const char32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
  if (c < least[n] || (c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) return 0;
  *code = c;
  return n;
}

}  // namespace

std::string printable(std::string_view text) {
  static const char kHex[] = "0123456789abcdef";
  auto hex = [](std::string& out, const char* prefix, unsigned value) {
    out += prefix;
    out += kHex[(value >> 4) & 0xF];
    out += kHex[value & 0xF];
  };
  std::string out;
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    unsigned char b = static_cast<unsigned char>(text[i]);
    char32_t code = 0;
    std::size_t n = b >= 0x80 ? utf8_sequence(text.substr(i), &code) : 0;
    if (b >= 0x20 && b < 0x7F) {
      out += text[i];
    } else if (n > 0 && code >= 0xA0) {
      out.append(text.substr(i, n));
    } else if (n > 0) {
      // Two digits are enough, as the code lies between 0x80 and 0x9F here.
      hex(out, "\\u00", static_cast<unsigned>(code));  // a C1 control, which some terminals obey
    } else if (b == '\n') {
      out += "\\n";
    } else if (b == '\r') {
      out += "\\r";
    } else if (b == '\t') {
      out += "\\t";
    } else {
      hex(out, "\\x", b);
    }
    // A byte that did not decode is passed alone, so decoding starts afresh at the next one.
    i += n > 0 ? n : 1;
  }
  return out;
}

// `error` is written only on failure and must then point to a string. A blank line gives an empty
// vector, not nullopt.
std::optional<std::vector<Word>> split_words(std::string_view line, std::string* error) {
  std::vector<Word> words;
  std::size_t i = 0;
  while (true) {
    while (i < line.size() && is_blank(line[i])) ++i;
    if (i >= line.size()) break;
    Word w;
    if (line[i] == '"') {
      w.quoted = true;
      // Keeps the index of the opening quote for the message, which counts columns in bytes from
      // 1.
      std::size_t open = i++;
      bool closed = false;
      while (i < line.size()) {
        char c = line[i++];
        if (c == '"') {
          closed = true;
          break;
        }
        // A backslash before any other character stays in the word. The closing test above has
        // already seen the backslash, so an escaped quote cannot end the word.
        if (c == '\\' && i < line.size() && (line[i] == '"' || line[i] == '\\')) c = line[i++];
        w.text += c;
      }
      if (!closed) {
        *error = "unterminated quote (opened at column " + std::to_string(open + 1) + ")";
        return std::nullopt;
      }
      // Without this, "a"b would read as two words with no blank between them.
      if (i < line.size() && !is_blank(line[i])) {
        *error = "a closing quote must end its word (column " + std::to_string(i + 1) + ")";
        return std::nullopt;
      }
    } else {
      while (i < line.size() && !is_blank(line[i])) {
        if (line[i] == '"') {
          *error =
              "a quote inside a word (column " + std::to_string(i + 1) + "); quote the whole word";
          return std::nullopt;
        }
        w.text += line[i++];
      }
    }
    words.push_back(std::move(w));
  }
  return words;
}

}  // namespace runtime
