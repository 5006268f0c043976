// The whole app behind `main()`: the command line, the runtime and its backend, the shell with
// the given game modules, and either a person playing or a script running.
#pragma once

#include <functional>

#include "app/game_modules.h"
#include "app/options.h"
#include "runtime/runtime.h"
#include "shell/ad_service.h"
#include "shell/document.h"
#include "shell/modules.h"

namespace app {

// Fills the launcher's menu with the build's modules, with the settings the games need.
using ModuleSetup = std::function<void(MenuModules& menu, const GameSettings& settings)>;

// The running app: the runtime, the shell and what it needs, in the order they must end. A
// headless run, the window and the monkey each drive one.
struct App {
  App(const Options& opts, const MenuModules& menu, bool threaded_loads);
  // Shows the shell: its first frame runs now.
  void start();
  ~App();

  runtime::Runtime rt;
  shell::LoadWorker worker;
  shell::ModuleHost host;
  std::unique_ptr<shell::AdService> ads;
  std::shared_ptr<shell::AdMobPushExample> shell;
};

// Runs the app; returns its exit status.
int run_app(int argc, char** argv, const ModuleSetup& setup);

}  // namespace app
