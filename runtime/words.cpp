#include "runtime/words.h"

namespace runtime {

namespace {

bool is_blank(char c) {
  return c == ' ' || c == '\t' || c == '\r';
}

}  // namespace

std::optional<std::vector<Word>> split_words(std::string_view line, std::string* error) {
  std::vector<Word> words;
  std::size_t i = 0;
  while (true) {
    while (i < line.size() && is_blank(line[i])) ++i;
    if (i >= line.size()) break;
    Word w;
    if (line[i] == '"') {
      w.quoted = true;
      std::size_t open = i++;
      bool closed = false;
      while (i < line.size()) {
        char c = line[i++];
        if (c == '"') {
          closed = true;
          break;
        }
        if (c == '\\' && i < line.size() && (line[i] == '"' || line[i] == '\\')) c = line[i++];
        w.text += c;
      }
      if (!closed) {
        *error = "unterminated quote (opened at column " + std::to_string(open + 1) + ")";
        return std::nullopt;
      }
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
