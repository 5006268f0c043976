// The real app headless, as `escape-trio --headless` starts it, for the tools that play it: the
// runtime with the headless services and the font snapshot's text measure, the shell's script
// host, and the menu card that loads one game.
#pragma once

#include <memory>
#include <string>

#include "app/app.h"
#include "app/game_modules.h"
#include "app/shell_host.h"
#include "engine/game_root.h"
#include "platform/headless/headless.h"
#include "platform/sdl/painter.h"
#include "shell/launcher.h"

namespace play_support {

class HeadlessApp {
 public:
  HeadlessApp(const app::GameEntry& game, const app::MenuModules& menu)
      : app(app::Options{}, menu, false) {
    app.rt.set_system(&services_);
    measure_ = platform::headless::snapshot_text_measure(platform::sdl::kDefaultFontDir);
    app.rt.set_text_measure(measure_.get());
    app.start();
    host = std::make_unique<app::ShellHost>(app.rt, *app.shell, platform::sdl::kDefaultFontDir);
    for (int n = 1; n <= shell::kMenuButtons; ++n) {
      if (shell::menu_module(n) == game.module) card = "b" + std::to_string(n);
    }
  }
  ~HeadlessApp() {
    host.reset();
    app.rt.set_system(nullptr);
    app.rt.set_text_measure(nullptr);
  }
  HeadlessApp(const HeadlessApp&) = delete;
  HeadlessApp& operator=(const HeadlessApp&) = delete;

  // The game module shown now, if any.
  std::shared_ptr<engine::GameRoot> game() {
    return std::dynamic_pointer_cast<engine::GameRoot>(host->game_root().value.value_or(nullptr));
  }

 private:
  platform::headless::HeadlessServices services_;
  std::unique_ptr<runtime::TextMeasure> measure_;

 public:
  app::App app;
  std::unique_ptr<app::ShellHost> host;
  std::string card;  // the menu button that loads the game (empty: it has none)
};

}  // namespace play_support
