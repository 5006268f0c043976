// The app's entry: reads the command line, builds the runtime and its backend, shows the scene,
// and either lets a person play or runs a script (headless at full speed, or in the window).
#include <iostream>
#include <memory>
#include <optional>
#include <string>

#include "app/demo.h"
#include "app/options.h"
#include "app/script.h"
#include "app/script_host.h"
#include "app/script_run.h"
#include "platform/headless/headless.h"
#include "platform/sdl/window.h"
#include "runtime/runtime.h"

namespace {

// The script's view of the app while it shows the runtime's demo scene.
class DemoHost : public app::ScriptHost {
 public:
  explicit DemoHost(runtime::Runtime& rt) : rt_(rt) {}
  runtime::Runtime& runtime() override { return rt_; }
  bool screenshot(const std::string& path, std::string* why) override {
    return platform::headless::write_snapshot(rt_.stage(), path, platform::sdl::kDefaultFontDir,
                                              why);
  }

 private:
  runtime::Runtime& rt_;
};

int run_in_window(const app::Options& opts, runtime::Runtime& rt, const std::string& assets,
                  std::optional<app::Script> script) {
  std::string error;
  auto window = platform::sdl::Window::open({opts.fullscreen, "Escape Trio", {}}, &error);
  if (!window) {
    std::cerr << "escape-trio: cannot open the window: " << error << "\n";
    return 1;
  }
  rt.sounds().set_device(&window->sound());
  rt.set_system(&window->services());
  runtime::SoundLibrary sounds = app::demo_sounds(assets);
  app::build_demo(rt, assets, sounds);
  if (!script) {
    int status = window->run(rt, [] { return true; });
    rt.sounds().set_device(nullptr);
    return status;
  }
  DemoHost host(rt);
  app::ScriptRun run(std::move(*script), host, {opts.screenshots}, std::cout, std::cerr);
  app::ScriptStatus status = run.resume();
  window->run(rt, [&] {
    if (!status.done && rt.now() >= status.until) status = run.resume();
    return !status.done;
  });
  rt.sounds().set_device(nullptr);
  return status.done ? status.exit_status : 1;
}

int run_headless(const app::Options& opts, runtime::Runtime& rt, const std::string& assets,
                 app::Script script) {
  platform::headless::HeadlessServices services;
  rt.set_system(&services);
  runtime::SoundLibrary sounds = app::demo_sounds(assets);
  app::build_demo(rt, assets, sounds);
  DemoHost host(rt);
  int status = app::run_headless(std::move(script), host, {opts.screenshots}, std::cout, std::cerr);
  rt.set_system(nullptr);
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  app::ParseResult parsed = app::parse_options(argc, argv, app::process_env());
  if (parsed.exit_status) {
    std::cout << parsed.output;
    std::cerr << parsed.error;
    return *parsed.exit_status;
  }
  const app::Options& opts = parsed.options;
  std::optional<app::Script> script;
  if (!opts.script.empty()) {
    script = app::load_script(opts.script, std::cerr);
    if (!script) return 2;
  }
  const std::string assets = ESCAPE_TRIO_ASSETS;
  runtime::Runtime rt;
  if (opts.headless) return run_headless(opts, rt, assets, std::move(*script));
  return run_in_window(opts, rt, assets, std::move(script));
}
