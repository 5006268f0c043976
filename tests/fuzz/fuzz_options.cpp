// libFuzzer: the command line and its environment variables. Each line of the input is one
// argument, except lines `ENV NAME=VALUE`, which set a variable.
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/options.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> args{"escape-trio"};
  std::map<std::string, std::string> vars;
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string line(text.substr(start, end - start));
    start = end + 1;
    std::size_t eq = line.find('=');
    if (line.rfind("ENV ", 0) == 0 && eq != std::string::npos) {
      vars[line.substr(4, eq - 4)] = line.substr(eq + 1);
    } else {
      args.push_back(line);
    }
  }
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  app::ParseResult r = app::parse_options(
      static_cast<int>(args.size()), argv.data(), [&vars](const std::string& name) {
        auto it = vars.find(name);
        return it == vars.end() ? std::nullopt : std::optional<std::string>(it->second);
      });
  // A refusal says why; an acceptance leaves nothing to say on stderr.
  if (r.exit_status && *r.exit_status != 0 && r.error.empty()) __builtin_trap();
  if (!r.exit_status && !r.error.empty()) __builtin_trap();
  return 0;
}
