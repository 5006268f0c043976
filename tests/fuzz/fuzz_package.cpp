// libFuzzer: the package loader on a Game1 package whose layout and first sound come from the
// input: the text before a line `%%wav` is layout.txt, the bytes after it sounds/button.wav (the
// real one when the input has no such line). The package's art and other sounds are the real
// ones. Whatever the files hold, the loader answers with a package or an error naming a file.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "engine/package.h"
#include "games/game1/game1.h"

namespace {

namespace fs = std::filesystem;

const std::string kGame = ESCAPE_TRIO_SOURCE "/games/game1";

// The package folder, made once per process: the real art linked, the real sounds copied. It
// is kept for the whole process (and removed at its exit), so it is never destroyed.
const std::string& package_dir() {
  static const std::string* dir = new std::string([] {
    std::string pattern = (fs::temp_directory_path() / "escape-trio-fuzz-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    fs::path d = pattern;
    fs::create_symlink(kGame + "/art", d / "art");
    fs::create_directory(d / "sounds");
    for (const auto& entry : fs::directory_iterator(kGame + "/sounds")) {
      fs::copy_file(entry.path(), d / "sounds" / entry.path().filename());
    }
    return d.string();
  }());
  static const bool removed_at_exit = [] {
    std::atexit([] { fs::remove_all(*dir); });
    return true;
  }();
  (void)removed_at_exit;
  return *dir;
}

void write(const std::string& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::string real_wav = [] {
    std::ifstream in(kGame + "/sounds/button.wav", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }();
  std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::string& dir = package_dir();
  std::string_view layout = input, wav = real_wav;
  if (std::size_t mark = input.find("\n%%wav\n"); mark != std::string_view::npos) {
    layout = input.substr(0, mark);
    wav = input.substr(mark + 7);
  }
  write(dir + "/layout.txt", layout);
  write(dir + "/sounds/button.wav", wav);
  std::string error;
  auto package = engine::load_game_package(
      games::game1(), {dir, ESCAPE_TRIO_SOURCE "/assets/engine/", "https://example.org"}, &error);
  if (!package && error.find(dir) == std::string::npos && error.find("Game1") != 0) {
    __builtin_trap();  // an error that names neither a file of the package nor the game
  }
  return 0;
}
