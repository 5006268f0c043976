// libFuzzer: the script parser on any text. A script is checked whole before anything runs, so
// whatever the text, the parser answers with commands or with errors naming their lines.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "app/script.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  app::ParsedScript parsed = app::parse_script("fuzz.script", text);
  // Every error names a line of the text, every command comes from one.
  const int lines = static_cast<int>(std::count(text.begin(), text.end(), '\n')) + 1;
  for (const app::ScriptError& e : parsed.errors) {
    if (e.line < 1 || e.line > lines) __builtin_trap();
  }
  for (const app::ScriptCommand& c : parsed.script.commands) {
    if (c.line < 1 || c.line > lines) __builtin_trap();
  }
  return 0;
}
