#include "app/paths.h"

#include <filesystem>

#include "platform/sdl/window.h"

namespace app {

namespace {

// `sub` of the data folder beside the running program when it has one, else `built_in`.
std::string find_dir(const char* sub, const char* built_in) {
  const std::string exe = platform::sdl::executable_dir();
  if (!exe.empty()) {
    std::filesystem::path installed = std::filesystem::path(exe) / kInstalledData / sub;
    std::error_code ec;
    if (std::filesystem::is_directory(installed, ec)) return installed.lexically_normal().string();
  }
  return built_in;
}

}  // namespace

const std::string& assets_dir() {
  static const std::string dir = find_dir("assets", ESCAPE_TRIO_ASSETS);
  return dir;
}

const std::string& games_dir() {
  static const std::string dir = find_dir("games", ESCAPE_TRIO_GAMES);
  return dir;
}

}  // namespace app
