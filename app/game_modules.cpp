/*
 * Turns games into modules the shell can load by name. add_game registers a factory; when called,
 * the factory makes the game's definition, reads its package and wraps it in a GameModulePackage,
 * which builds the game root and lists the pictures the game uses.
 */
#include "app/game_modules.h"

#include "engine/game_root.h"
#include "engine/package.h"

namespace app {

namespace {

// A read game package; the module it builds refers to it while it is loaded.
class GameModulePackage : public shell::ModulePackage {
 public:
  explicit GameModulePackage(std::unique_ptr<engine::GamePackage> package)
      : package_(std::move(package)) {}
  runtime::ObjectPtr create(runtime::Runtime& rt) override {
    return rt.make<engine::GameRoot>(*package_);
  }
  std::vector<runtime::ArtUse> first_art() const override {
    return engine::GameRoot::title_art(*package_);
  }
  // Every picture of the layout's scenes and clip layouts, at its laid-out size.
  std::vector<runtime::ArtUse> art() const override {
    std::vector<runtime::ArtUse> uses;
    // Nodes without a picture are skipped, and a picture used by several nodes is listed once for
    // each.
    auto add = [&](const engine::NodeSpec& n) {
      if (!n.art.empty()) uses.push_back({package_->art_root + n.art, n.rect.w, n.rect.h});
    };
    for (const engine::SceneLayout& scene : package_->layout.scenes) {
      for (const engine::NodeSpec& n : scene.nodes) add(n);
    }
    for (const auto& [name, clip] : package_->layout.clips) {
      for (const engine::NodeSpec& n : clip.children) add(n);
    }
    return uses;
  }

 private:
  std::unique_ptr<engine::GamePackage> package_;
};

}  // namespace

shell::ModuleFactory game_module(std::function<engine::GameDefinition()> define, std::string dir,
                                 GameSettings settings) {
  // The factory keeps its own copies because it can be called after the arguments are gone. A
  // package that does not load gives null, and error is handed on to the loader.
  return [define = std::move(define), dir = std::move(dir), settings = std::move(settings)](
             std::string* error) -> std::unique_ptr<shell::ModulePackage> {
    engine::PackagePlace place{dir, settings.assets_dir + "/engine/", settings.store_url};
    auto package = engine::load_game_package(define(), place, error);
    if (!package) return nullptr;
    return std::make_unique<GameModulePackage>(std::move(package));
  };
}

void add_game(MenuModules& menu, const GameEntry& entry, const GameSettings& settings) {
  menu.modules.add(entry.module, game_module(entry.define, entry.dir, settings));
  // The title comes from the definition alone, so a card has it before the package is read.
  menu.card_titles[entry.module] = entry.define().theme.title;
}

}  // namespace app
