// Writes a picture of every scene of a game into a folder: the title, the instructions, each
// playing scene as it first shows, and the game-over screen.
//   escape-trio-gallery [--draft] GAME OUT_DIR      (GAME: a module name of the app's games)
// --draft skips the check of the game's data against its layout, for a package being made.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "app/games.h"
#include "engine/content_error.h"
#include "engine/game_root.h"
#include "engine/package.h"
#include "platform/headless/headless.h"
#include "platform/sdl/painter.h"

int main(int argc, char** argv) {
  bool draft = argc > 1 && std::string(argv[1]) == "--draft";
  if (draft) {
    --argc;
    ++argv;
  }
  const app::GameEntry* game = argc == 3 ? app::find_game(argv[1]) : nullptr;
  if (game == nullptr) {
    std::fprintf(stderr, "usage: escape-trio-gallery [--draft] GAME OUT_DIR (GAME: %s)\n",
                 app::game_names().c_str());
    return 2;
  }
  const app::GameEntry& entry = *game;
  std::string error;
  auto package = engine::load_game_package(
      entry.define(), {entry.dir, ESCAPE_TRIO_SOURCE "/assets/engine/", "", !draft}, &error);
  if (!package) {
    std::fprintf(stderr, "escape-trio-gallery: %s\n", error.c_str());
    return 1;
  }
  std::filesystem::path out = argv[2];
  std::error_code ec;
  std::filesystem::create_directories(out, ec);
  if (ec) {
    std::fprintf(stderr, "escape-trio-gallery: cannot make the folder %s: %s\n", argv[2],
                 ec.message().c_str());
    return 1;
  }
  runtime::Runtime rt;
  platform::headless::HeadlessServices services;
  rt.set_system(&services);
  std::unique_ptr<runtime::TextMeasure> measure =
      platform::headless::snapshot_text_measure(platform::sdl::kDefaultFontDir);
  rt.set_text_measure(measure.get());
  auto root = rt.make<engine::GameRoot>(*package);
  rt.stage().add_child(root);
  auto shoot = [&](const std::string& name) {
    rt.advance(40);  // what a scene wires 1 ms after it shows, and its first frame
    std::string path = (out / (name + ".png")).string();
    if (!platform::headless::write_snapshot(rt.stage(), path, platform::sdl::kDefaultFontDir,
                                            &error)) {
      std::fprintf(stderr, "escape-trio-gallery: %s\n", error.c_str());
      return false;
    }
    std::printf("%s\n", path.c_str());
    return true;
  };
  if (!shoot("title")) return 1;
  root->go("start");
  if (!shoot("instructions")) return 1;
  root->go("init");
  for (const auto& [k, scene] : package->def.scenes) {
    std::string label = "p" + std::to_string(k);
    // A number the game keeps free (never shown) has no layout, so nothing to look at.
    const auto& laid = package->layout.scenes;
    if (std::none_of(laid.begin(), laid.end(),
                     [&](const engine::SceneLayout& s) { return s.label == label; })) {
      continue;
    }
    try {
      root->go(label);
    } catch (const engine::ContentError& e) {
      // Only a draft gets here: show the scene as far as it goes.
      std::fprintf(stderr, "escape-trio-gallery: %s\n", e.what());
    }
    if (!shoot(label)) return 1;
  }
  root->goverFunc();
  if (!shoot("gover")) return 1;
  rt.set_system(nullptr);
  rt.set_text_measure(nullptr);
  return 0;
}
