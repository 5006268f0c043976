/*
 * Turns the parsed command line into a running app and an exit status. Options come first, then
 * the menu is filled, then a script, if one is named, is loaded, and control goes to either the
 * headless or the window path. Both paths build an `App`, attach the platform's services to its
 * runtime and only then start it, so the shell's first frame already has them. Before returning
 * they detach most of those services again, while `App` still exists.
 */
#include "app/app.h"

#include <iostream>
#include <memory>
#include <optional>
#include <string>

#include "app/options.h"
#include "app/paths.h"
#include "app/script.h"
#include "app/script_run.h"
#include "app/shell_host.h"
#include "platform/headless/headless.h"
#include "platform/sdl/window.h"
#include "shell/document.h"

namespace app {

namespace {

// The ad service of a mode.
std::unique_ptr<shell::AdService> make_ads(AdMode mode, runtime::Runtime& rt,
                                           const std::string& art) {
  switch (mode) {
    case AdMode::Demo:
      return std::make_unique<shell::DemoAdService>(rt, art);
    case AdMode::Failing:
      return std::make_unique<shell::FailingAdService>();
    case AdMode::None:
      break;
  }
  // `None` and a value outside the enum both end here, so the result is never null and the
  // constructor can dereference it.
  return std::make_unique<shell::NoAdService>();
}

}  // namespace

App::App(const Options& opts, const MenuModules& menu, bool threaded_loads)
    : worker(threaded_loads), host(rt, menu.modules, worker) {
  const std::string art = assets_dir() + "/shell";
  ads = make_ads(opts.ads, rt, art);
  // The shell is handed `*ads`, so the ad service has to exist before this call.
  shell = rt.make<shell::AdMobPushExample>(
      host, *ads,
      shell::ShellSettings{opts.banner_id, opts.interstitial_id, art, menu.card_titles});
}

void App::start() {
  rt.stage().add_child_at(shell, 0);
}

// The shell is torn down first because it was built on `*ads`; the runtime, declared first in
// `App`, ends last.
App::~App() {
  shell->destroy();
  ads.reset();
}

namespace {

int run_in_window(const Options& opts, const MenuModules& menu, std::optional<Script> script) {
  std::string error;
  auto window =
      platform::sdl::Window::open({opts.fullscreen, "Escape Trio", {}, opts.renderer}, &error);
  if (!window) {
    std::cerr << "escape-trio: cannot open the window: " << error << "\n";
    return 1;
  }
  // A person gets loads in the background; a script gets them done before the next frame, as
  // headless, so that it runs the same every time. A web page has no thread to load on.
#ifdef __EMSCRIPTEN__
  const bool threaded_loads = false;
#else
  const bool threaded_loads = !script.has_value();
#endif
  App app(opts, menu, threaded_loads);
#ifdef __EMSCRIPTEN__
  // The page downloads each game's package when its card is first pressed.
  app.host.set_arrival([](const std::string& name, std::string* error) {
    const int state = platform::sdl::page_package(name, error);
    return state > 0    ? shell::Arrival::Here
           : state == 0 ? shell::Arrival::Coming
                        : shell::Arrival::Failed;
  });
#endif
  app.host.set_art_preparer(&window->painter().art_preparer());
  app.rt.sounds().set_device(&window->sound());
  app.rt.set_system(&window->services());
  app.rt.set_text_measure(&window->text_measure());
  app.start();
  int status = 0;
  if (!script) {
    status = window->run(app.rt, [] { return true; });
  } else {
    ShellHost host(app.rt, *app.shell, platform::sdl::kDefaultFontDir);
    ScriptRun run(std::move(*script), host, {opts.screenshots}, std::cout, std::cerr);
    ScriptStatus at = run.resume();
    window->set_pointer_input(false);  // the script alone acts, so the run stays repeatable
    // Gives the window the time the script waits for: with `until` at 540, the run resumes once
    // the clock reads 540. Both lambdas read `at` by reference, so each `resume` moves the limit
    // on.
    window->set_time_limit([&] { return at.done ? app.rt.now() : at.until; });
    window->run(app.rt, [&] {
      if (!at.done && app.rt.now() >= at.until) at = run.resume();
      return !at.done;
    });
    // A window that stops running before the script is done counts as a failure, whatever checks
    // had passed.
    status = at.done ? at.exit_status : 1;
  }
  // `window` was declared before `app`, so it outlives it; `app` is then destroyed with these
  // three unset.
  app.rt.sounds().set_device(nullptr);
  app.rt.set_system(nullptr);
  app.rt.set_text_measure(nullptr);
  return status;
}

int run_script_headless(const Options& opts, const MenuModules& menu, Script script) {
  platform::headless::HeadlessServices services;
  std::unique_ptr<runtime::TextMeasure> measure =
      platform::headless::snapshot_text_measure(platform::sdl::kDefaultFontDir);
  App app(opts, menu, false);
  app.rt.set_system(&services);
  app.rt.set_text_measure(measure.get());
  app.start();
  ShellHost host(app.rt, *app.shell, platform::sdl::kDefaultFontDir);
  int status = run_headless(std::move(script), host, {opts.screenshots}, std::cout, std::cerr);
  app.rt.set_system(nullptr);
  app.rt.set_text_measure(nullptr);
  return status;
}

}  // namespace

int run_app(int argc, char** argv, const ModuleSetup& setup) {
  ParseResult parsed = parse_options(argc, argv, process_env());
  // Tests whether a status is present, not its value, so a status of 0 ends the program here too.
  if (parsed.exit_status) {
    std::cout << parsed.output;
    std::cerr << parsed.error;
    return *parsed.exit_status;
  }
  const Options& opts = parsed.options;
  MenuModules menu;
  setup(menu, GameSettings{assets_dir(), opts.store_url});
  std::optional<Script> script;
  if (!opts.script.empty()) {
    script = load_script(opts.script, std::cerr);
    // `load_script` has already printed the problems, so only the status is left to give.
    if (!script) return 2;
  }
  if (opts.headless) return run_script_headless(opts, menu, std::move(*script));
  return run_in_window(opts, menu, std::move(script));
}

}  // namespace app
