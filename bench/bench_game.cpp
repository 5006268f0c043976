// One of the app's games in figures: its module load from its menu button to its title drawn,
// headless and in a window; its walkthrough played many times in one process; the frame of every
// step of the walkthrough drawn in software, busiest first; every frame of a script redrawn as
// the window redraws, against whole draws.
// Usage: bench_game GAME load [RUNS] | window | plays [PLAYS] | shellplays [PLAYS] |
// frames [DRAWS] | art [TOP] | redraw [SCRIPT]   (GAME: a module name of the app's games, e.g.
// Game1)
#include <SDL.h>
#include <SDL_image.h>
#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/games.h"
#include "app/options.h"
#include "app/script.h"
#include "app/script_run.h"
#include "app/shell_host.h"
#include "bench/game_host.h"
#include "engine/game_root.h"
#include "engine/package.h"
#include "platform/headless/headless.h"
#include "platform/sdl/painter.h"
#include "platform/sdl/window.h"
#include "shell/ad_service.h"
#include "shell/document.h"
#include "shell/launcher.h"
#include "shell/modules.h"

namespace {

using bench::peak_kb;

using Clock = std::chrono::steady_clock;

// Milliseconds of wall time from `a` to `b`.
double ms_between(Clock::time_point a, Clock::time_point b) {
  return std::chrono::duration<double, std::milli>(b - a).count();
}

double median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// When the module's package read and its art preparation began and ended, as the worker saw it.
struct LoadTimes {
  std::atomic<Clock::rep> read_start{0}, read_end{0}, prepare_start{0}, prepare_end{0};
  std::atomic<std::size_t> pictures{0};

  void reset() {
    read_start = read_end = prepare_start = prepare_end = 0;
    pictures = 0;
  }
  static Clock::rep stamp() { return Clock::now().time_since_epoch().count(); }
  static double ms(Clock::rep a, Clock::rep b) {
    return std::chrono::duration<double, std::milli>(Clock::duration(b - a)).count();
  }
};

LoadTimes& load_times() {
  static LoadTimes t;
  return t;
}

// The painter's art preparer with its start and end timed.
class TimedPreparer : public runtime::ArtPreparer {
 public:
  explicit TimedPreparer(runtime::ArtPreparer& inner) : inner_(inner) {}
  // The loader asks for one picture at a time: the first ask starts the span, each ends it.
  void prepare(const std::vector<runtime::ArtUse>& uses) override {
    Clock::rep zero = 0;
    load_times().prepare_start.compare_exchange_strong(zero, LoadTimes::stamp());
    inner_.prepare(uses);
    load_times().pictures += uses.size();
    load_times().prepare_end = LoadTimes::stamp();
  }

 private:
  runtime::ArtPreparer& inner_;
};

// The game measured, as the app's table has it, with what the benchmarks read off it.
struct BenchGame {
  const app::GameEntry& entry;
  std::string title;        // its theme's, on its title screen
  std::string button;       // its menu button: `b` and its card's place, b1 for Game1
  std::string walkthrough;  // its walkthrough script, which may not exist yet
};

// The menu of the app's build with only `game` on it, its package read timed.
app::MenuModules timed_menu(const BenchGame& game) {
  app::MenuModules menu;
  app::add_game(menu, game.entry, app::GameSettings{ESCAPE_TRIO_ASSETS, app::kDefaultStoreUrl});
  shell::ModuleFactory inner = *menu.modules.find(game.entry.module);
  menu.modules.add(game.entry.module, [inner](std::string* error) {
    load_times().read_start = LoadTimes::stamp();
    auto package = inner(error);
    load_times().read_end = LoadTimes::stamp();
    return package;
  });
  return menu;
}

// The app as escape-trio builds it with no ads: the runtime, the worker, the shell.
struct App {
  App(const app::MenuModules& menu, bool threaded)
      : worker(threaded), host(rt, menu.modules, worker) {
    const std::string art = std::string(ESCAPE_TRIO_ASSETS) + "/shell";
    shell = rt.make<shell::AdMobPushExample>(
        host, ads,
        shell::ShellSettings{app::kDefaultBannerId, app::kDefaultInterstitialId, art,
                             menu.card_titles});
  }
  void start() { rt.stage().add_child_at(shell, 0); }
  ~App() { shell->destroy(); }

  runtime::Runtime rt;
  shell::LoadWorker worker;
  shell::ModuleHost host;
  shell::NoAdService ads;
  std::shared_ptr<shell::AdMobPushExample> shell;
};

// Runs script lines headless against `host`; false, with the output on stderr, when one fails.
bool run_lines(app::ScriptHost& host, const std::string& text) {
  app::ParsedScript parsed = app::parse_script("bench", text);
  if (!parsed.errors.empty()) {
    std::fprintf(stderr, "bench_game: line %d: %s\n", parsed.errors[0].line,
                 parsed.errors[0].message.c_str());
    return false;
  }
  std::ostringstream sink;
  if (app::run_headless(std::move(parsed.script), host, {}, sink, sink) == 0) return true;
  std::fprintf(stderr, "bench_game: %s", sink.str().c_str());
  return false;
}

// The walkthrough's text, without its screenshots.
std::string walkthrough_text(const BenchGame& game, bool from_launcher) {
  std::ifstream in(game.walkthrough);
  std::ostringstream out;
  std::string line;
  bool started = from_launcher;
  while (std::getline(in, line)) {
    if (!from_launcher && line == "tap " + game.button) {
      started = true;
      continue;
    }
    if (!started || line.rfind("screenshot", 0) == 0) continue;
    // A game root alone has no launcher and no shell: no home, no ad break's pause screen.
    if (!from_launcher &&
        (line == "tap home" || line.rfind("expect launcher", 0) == 0 ||
         line.rfind("expect orphans", 0) == 0 || line.rfind("expect overlay", 0) == 0 ||
         line.find("@shell") != std::string::npos)) {
      continue;
    }
    out << line << "\n";
  }
  return out.str();
}

// An 800 x 480 ARGB surface with a painter that draws into it, and a software renderer over a
// second surface with its own painter, as a window without a GPU draws.
struct SoftwareOutputs {
  SDL_Surface* canvas = SDL_CreateRGBSurfaceWithFormat(0, 800, 480, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_Surface* screen = SDL_CreateRGBSurfaceWithFormat(0, 800, 480, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(screen);
  std::unique_ptr<platform::sdl::Painter> into_surface =
      std::make_unique<platform::sdl::Painter>(canvas);
  std::unique_ptr<platform::sdl::Painter> through_renderer =
      std::make_unique<platform::sdl::Painter>(renderer);

  ~SoftwareOutputs() {
    into_surface.reset();
    through_renderer.reset();
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(screen);
    SDL_FreeSurface(canvas);
  }
  void draw_renderer(const runtime::Stage& stage) {
    through_renderer->draw(stage);
    SDL_RenderFlush(renderer);
  }
};

const char* kToMenu = "tap nextbtn\nwait 10\n";

// The press of the game's button, to its title shown.
std::string open_game(const BenchGame& game) {
  return "tap " + game.button + "\nframes 1\nexpect scene #1\nexpect text title_txt " +
         app::quoted(game.title) + "\n";
}

// Headless: the press of the game's button to its title drawn into a surface by a painter with
// nothing rasterised yet. Without the preparer (as a headless script runs) the first draw
// rasterises the title's pictures; with it, every picture of the game is rasterised during the
// load, as the window's worker does, but here on the main thread.
int bench_load(const BenchGame& game, int runs) {
  const app::MenuModules menu = timed_menu(game);
  for (bool prepared : {false, true}) {
    std::vector<double> read, prep, show, draw, total;
    double first_total = 0;
    for (int i = 0; i < runs; ++i) {
      App a(menu, false);
      platform::headless::HeadlessServices services;
      a.rt.set_system(&services);
      SDL_Surface* canvas =
          SDL_CreateRGBSurfaceWithFormat(0, 800, 480, 32, SDL_PIXELFORMAT_ARGB8888);
      auto painter = std::make_unique<platform::sdl::Painter>(canvas);
      TimedPreparer preparer(painter->art_preparer());
      if (prepared) a.host.set_art_preparer(&preparer);
      a.start();
      app::ShellHost host(a.rt, *a.shell, platform::sdl::kDefaultFontDir);
      painter->draw(a.rt.stage());  // the menu on screen, as before the press
      if (!run_lines(host, kToMenu)) return 1;
      painter->draw(a.rt.stage());
      load_times().reset();
      auto t0 = Clock::now();
      if (!run_lines(host, open_game(game))) return 1;
      auto t1 = Clock::now();
      painter->draw(a.rt.stage());
      auto t2 = Clock::now();
      const LoadTimes& lt = load_times();
      double r = LoadTimes::ms(lt.read_start, lt.read_end);
      double p = prepared ? LoadTimes::ms(lt.prepare_start, lt.prepare_end) : 0;
      read.push_back(r);
      prep.push_back(p);
      show.push_back(ms_between(t0, t1) - r - p);
      draw.push_back(ms_between(t1, t2));
      total.push_back(ms_between(t0, t2));
      if (i == 0) first_total = total.back();
      painter.reset();
      SDL_FreeSurface(canvas);
      a.rt.set_system(nullptr);
    }
    std::printf(
        "headless load, %s: %.1f ms (median of %d; first %.1f) = package read %.1f + art "
        "prepared %.1f + title built %.1f + first draw %.1f\n",
        prepared ? "every picture rasterised during the load"
                 : "as a headless script runs (title's pictures rasterised at the first draw)",
        median(total), runs, first_total, median(read), median(prep), median(show), median(draw));
  }
  return 0;
}

// In a window (run it under Xvfb): the app's threaded worker reads the package and rasterises its
// art with the window painter's preparer; the loop follows real time as the window's does, and
// the figure ends when the title is drawn with nothing left to rasterise.
int bench_window(const BenchGame& game) {
  std::string error;
  auto window = platform::sdl::Window::open({false, "Escape Trio", {}}, &error);
  if (!window) {
    std::fprintf(stderr, "bench_game: cannot open the window: %s\n", error.c_str());
    return 1;
  }
  const app::MenuModules menu = timed_menu(game);
  App a(menu, true);
  TimedPreparer preparer(window->painter().art_preparer());
  a.host.set_art_preparer(&preparer);
  a.rt.sounds().set_device(&window->sound());
  a.rt.set_system(&window->services());
  a.start();
  app::ShellHost host(a.rt, *a.shell, platform::sdl::kDefaultFontDir);
  platform::sdl::Painter& painter = window->painter();

  const runtime::Millis base = a.rt.now();
  const auto wall0 = Clock::now();
  std::uint64_t drawn = ~0ull;
  // The first half of a turn of the window's loop, with no waiting: events and the clock.
  auto advance = [&](runtime::Millis limit) {
    SDL_Event ev;
    while (SDL_PollEvent(&ev) != 0) {
    }
    auto real = base + static_cast<runtime::Millis>(ms_between(wall0, Clock::now()));
    a.rt.advance_to(std::max(std::min(real, limit), a.rt.now()));
  };
  // The second half: a draw when the picture changed or the last one was incomplete.
  auto draw = [&] {
    if (a.rt.changes() == drawn && !painter.incomplete()) return false;
    drawn = a.rt.changes();
    painter.draw(a.rt.stage());
    SDL_RenderPresent(window->sdl_renderer());
    return true;
  };
  // Plays script lines at real speed.
  auto play = [&](const std::string& text) {
    app::ParsedScript parsed = app::parse_script("bench", text);
    std::ostringstream sink;
    app::ScriptRun run(std::move(parsed.script), host, {}, sink, sink);
    app::ScriptStatus at = run.resume();
    while (!at.done) {
      advance(at.until);
      draw();
      if (a.rt.now() >= at.until) at = run.resume();
    }
    if (at.exit_status != 0) std::fprintf(stderr, "bench_game: %s", sink.str().c_str());
    return at.exit_status == 0;
  };
  if (!play(std::string(kToMenu) + "wait 300\n")) return 1;
  load_times().reset();
  const auto t0 = Clock::now();
  if (!play("tap " + game.button + "\n")) return 1;
  Clock::time_point shown{}, drawn_at{}, complete{};
  int draws = 0;
  for (;;) {
    if (ms_between(t0, Clock::now()) > 30000) {
      std::fprintf(stderr, "bench_game: %s's title did not show within 30 s\n",
                   game.entry.module.c_str());
      return 1;
    }
    advance(a.rt.now() + 1000);
    bool on_title = host.game_root().value && *host.game_root().value &&
                    host.scene().value.value_or("") == "#1";
    if (on_title && shown == Clock::time_point{}) shown = Clock::now();
    if (!draw() || !on_title) continue;
    ++draws;
    if (drawn_at == Clock::time_point{}) drawn_at = Clock::now();
    if (!painter.incomplete()) {
      complete = Clock::now();
      break;
    }
  }
  const LoadTimes& lt = load_times();
  const double origin = LoadTimes::ms(t0.time_since_epoch().count(), lt.read_start);
  std::printf(
      "window (%s renderer): %s to title drawn with its art %.1f ms: package read %.1f-%.1f, %zu "
      "pictures got ready on the worker by then %.1f-%.1f, title shown at the next frame %.1f, "
      "drawn %.1f, complete "
      "%.1f (%d draws, %zu pictures from the preparer)\n",
      window->renderer_name().c_str(), game.button.c_str(), ms_between(t0, complete), origin,
      LoadTimes::ms(t0.time_since_epoch().count(), lt.read_end), lt.pictures.load(),
      LoadTimes::ms(t0.time_since_epoch().count(), lt.prepare_start),
      LoadTimes::ms(t0.time_since_epoch().count(), lt.prepare_end), ms_between(t0, shown),
      ms_between(t0, drawn_at), ms_between(t0, complete), draws, painter.prepared_used());
  a.rt.sounds().set_device(nullptr);
  a.rt.set_system(nullptr);
  return 0;
}

// Idles to the next whole second: frames fall on the same milliseconds within every second, so
// each play meets them as the first did (the walkthrough's waits are timed to the frame).
void start_on_second(runtime::Runtime& rt) {
  rt.advance_to((rt.now() + 999) / 1000 * 1000);
}

// Prints one line of plays, virtual time and peak memory.
void report_plays(const char* what, int plays, const bench::Plays& t, double wall) {
  std::printf(
      "%s: %d plays, %d failed: %.0f virtual s in %.2f wall s = %.0f virtual s per wall s "
      "(%.2f ms per play)\n",
      what, plays, t.failed, t.virtual_ms / 1000, wall, t.virtual_ms / 1000 / wall,
      wall * 1000 / plays);
  std::printf("peak memory: %ld KB after 100 plays, %ld KB after %d\n", t.after_first_hundred,
              peak_kb(), plays);
}

// The walkthrough from the title on, played by the game root alone: the package read once, a
// fresh game root per play.
int bench_plays(const BenchGame& game, int plays) {
  std::string error;
  auto package = engine::load_game_package(
      game.entry.define(), {game.entry.dir, ESCAPE_TRIO_ASSETS "/engine/", ""}, &error);
  if (!package) {
    std::fprintf(stderr, "bench_game: %s\n", error.c_str());
    return 2;
  }
  const app::ParsedScript parsed = app::parse_script("walkthrough", walkthrough_text(game, false));
  runtime::Runtime rt;
  platform::headless::HeadlessServices services;
  rt.set_system(&services);
  bench::Plays tally;
  auto start = Clock::now();
  for (int i = 1; i <= plays; ++i) {
    start_on_second(rt);
    bench::play_once(rt, *package, parsed.script, i, tally);
  }
  report_plays("game root alone", plays, tally,
               std::chrono::duration<double>(Clock::now() - start).count());
  rt.set_system(nullptr);
  return tally.failed == 0 ? 0 : 1;
}

// The whole walkthrough through the shell, as `escape-trio --headless` runs it without its
// screenshots: each play a fresh app (the shell's clock and ad schedule from zero), whose menu
// button reads the module's package and whose home unloads it.
int bench_shell_plays(const BenchGame& game, int plays) {
  const app::MenuModules menu = timed_menu(game);
  const app::ParsedScript parsed = app::parse_script("walkthrough", walkthrough_text(game, true));
  bench::Plays tally;
  std::ostringstream sink;
  auto start = Clock::now();
  for (int i = 1; i <= plays; ++i) {
    App a(menu, false);
    platform::headless::HeadlessServices services;
    a.rt.set_system(&services);
    a.start();
    app::ShellHost host(a.rt, *a.shell, platform::sdl::kDefaultFontDir);
    if (app::run_headless(parsed.script, host, {}, sink, sink) != 0) {
      if (tally.failed++ == 0) std::fprintf(stderr, "play %d:\n%s", i, sink.str().c_str());
    }
    tally.virtual_ms += static_cast<double>(a.rt.now());
    sink.str("");
    a.rt.set_system(nullptr);
    if (i == 100) tally.after_first_hundred = peak_kb();
  }
  report_plays("through the shell", plays, tally,
               std::chrono::duration<double>(Clock::now() - start).count());
  return tally.failed == 0 ? 0 : 1;
}

// Visible objects in the tree under `o`, itself included.
int visible_objects(const runtime::DisplayObject& o) {
  if (!o.visible()) return 0;
  int n = 1;
  for (const auto& c : o.children()) n += visible_objects(*c);
  return n;
}

// Median and 95th percentile of `draws` draws of the same picture, in milliseconds.
std::pair<double, double> time_draws(int draws, const std::function<void()>& draw) {
  std::vector<double> t;
  for (int i = 0; i < draws; ++i) {
    auto a = Clock::now();
    draw();
    t.push_back(ms_between(a, Clock::now()));
  }
  std::sort(t.begin(), t.end());
  return {t[t.size() / 2], t[t.size() * 95 / 100]};
}

// The walkthrough through the shell one line at a time, up to the command at `last`; `at_step`
// hears each line that acts, with the game shown. Returns the failed checks.
int play_steps(const BenchGame& game, std::size_t last,
               const std::function<void(std::size_t, const app::ScriptCommand&, App&,
                                        app::ShellHost&)>& at_step) {
  const app::MenuModules menu = timed_menu(game);
  app::ParsedScript parsed = app::parse_script("walkthrough", walkthrough_text(game, true));
  App a(menu, false);
  platform::headless::HeadlessServices services;
  a.rt.set_system(&services);
  a.start();
  app::ShellHost host(a.rt, *a.shell, platform::sdl::kDefaultFontDir);
  int failed = 0;
  std::ostringstream sink;
  for (std::size_t i = 0; i < parsed.script.commands.size() && i <= last; ++i) {
    const app::ScriptCommand& c = parsed.script.commands[i];
    app::Script one{"walkthrough", {c}};
    if (app::run_headless(std::move(one), host, {}, sink, sink) != 0 && failed++ == 0) {
      std::fprintf(stderr, "bench_game: %s", sink.str().c_str());
    }
    sink.str("");
    if (app::is_check(c.op) || host.game_root().value.value_or(nullptr) == nullptr) continue;
    at_step(i, c, a, host);
  }
  a.rt.set_system(nullptr);
  return failed;
}

// One step of the walkthrough as drawn.
struct StepFrame {
  std::size_t index = 0;
  int line = 0;
  std::string command;
  std::string scene;
  std::size_t items = 0;
  int objects = 0;
  double renderer_ms = 0;
  double surface_ms = 0;
};

// Every step of the walkthrough with the game shown: drawn once (rasterising what is new), then
// timed in both software outputs; the slowest step and the one with the most objects are then
// played to again and timed at length.
int bench_frames(const BenchGame& game, int draws) {
  std::vector<StepFrame> steps;
  int failed =
      play_steps(game, ~std::size_t{0},
                 [&](std::size_t i, const app::ScriptCommand& c, App& a, app::ShellHost& host) {
                   static SoftwareOutputs out;
                   const runtime::Stage& stage = a.rt.stage();
                   out.draw_renderer(stage);
                   out.into_surface->draw(stage);
                   StepFrame s;
                   s.index = i;
                   s.line = c.line;
                   s.command = c.source;
                   s.scene = host.scene().value.value_or("?");
                   s.items = host.inventory().value.value_or(std::vector<std::string>{}).size();
                   s.objects = visible_objects(stage);
                   s.renderer_ms = time_draws(draws, [&] { out.draw_renderer(stage); }).first;
                   s.surface_ms = time_draws(draws, [&] { out.into_surface->draw(stage); }).first;
                   steps.push_back(std::move(s));
                 });
  if (steps.empty()) return 1;
  std::sort(steps.begin(), steps.end(),
            [](const StepFrame& x, const StepFrame& y) { return x.renderer_ms > y.renderer_ms; });
  std::printf(
      "%zu steps with %s shown, %d failed checks; the slowest frames (median of %d "
      "draws, art already rasterised):\n",
      steps.size(), game.entry.module.c_str(), failed, draws);
  std::printf("  %-8s %6s %7s %12s %11s  %s\n", "scene", "items", "objects", "renderer ms",
              "surface ms", "after line");
  for (std::size_t i = 0; i < std::min<std::size_t>(8, steps.size()); ++i) {
    const StepFrame& s = steps[i];
    std::printf("  %-8s %6zu %7d %12.3f %11.3f  %d: %s\n", s.scene.c_str(), s.items, s.objects,
                s.renderer_ms, s.surface_ms, s.line, s.command.c_str());
  }
  auto most = *std::max_element(steps.begin(), steps.end(),
                                [](const auto& x, const auto& y) { return x.objects < y.objects; });
  // The sweep's medians are short; the three slowest and the fullest are timed again at length.
  std::vector<std::pair<std::string, StepFrame>> picked;
  for (std::size_t i = 0; i < std::min<std::size_t>(3, steps.size()); ++i) {
    picked.push_back({"slow #" + std::to_string(i + 1), steps[i]});
  }
  picked.push_back({"most objects", most});
  for (const auto& [what, step] : picked) {
    const StepFrame& s = step;
    const std::string& label = what;
    play_steps(game, s.index,
               [&](std::size_t i, const app::ScriptCommand&, App& a, app::ShellHost&) {
                 if (i != s.index) return;
                 SoftwareOutputs out;
                 const runtime::Stage& stage = a.rt.stage();
                 for (int k = 0; k < 3; ++k) {
                   out.draw_renderer(stage);
                   out.into_surface->draw(stage);
                 }
                 auto r = time_draws(500, [&] { out.draw_renderer(stage); });
                 auto f = time_draws(500, [&] { out.into_surface->draw(stage); });
                 std::printf(
                     "%-12s %s (%zu items, %d objects, after line %d), 500 draws: software "
                     "renderer %.3f ms (95%%: %.3f), into a surface %.3f ms (95%%: %.3f)\n",
                     (label + ":").c_str(), s.scene.c_str(), s.items, s.objects, s.line, r.first,
                     r.second, f.first, f.second);
               });
  }
  return failed == 0 ? 0 : 1;
}

// An 800 x 480 output drawn through SDL's software renderer, as a window without a GPU draws:
// redrawing only what changed over the pixels it keeps, or everything each time.
struct RedrawnOutput {
  explicit RedrawnOutput(bool changes_only) { painter->redraw_changes_only(changes_only); }
  RedrawnOutput(const RedrawnOutput&) = delete;
  RedrawnOutput& operator=(const RedrawnOutput&) = delete;
  ~RedrawnOutput() {
    painter.reset();
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(screen);
  }
  // Draws the stage and flushes the renderer; returns the milliseconds it took.
  double draw(const runtime::Stage& stage) {
    auto t0 = Clock::now();
    painter->draw(stage);
    SDL_RenderFlush(renderer);
    return ms_between(t0, Clock::now());
  }
  std::uint32_t at(int x, int y) const {
    return reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(screen->pixels) +
                                                  static_cast<std::ptrdiff_t>(y) *
                                                      screen->pitch)[x];
  }

  SDL_Surface* screen = SDL_CreateRGBSurfaceWithFormat(0, 800, 480, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(screen);
  std::unique_ptr<platform::sdl::Painter> painter =
      std::make_unique<platform::sdl::Painter>(renderer);
};

// A script's text (the game's walkthrough when `path` is empty), without its screenshots.
std::string script_text(const BenchGame& game, const std::string& path) {
  if (path.empty()) return walkthrough_text(game, true);
  std::ifstream in(path);
  std::ostringstream out;
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("screenshot", 0) != 0) out << line << "\n";
  }
  return out.str();
}

// Every frame of a script played through the shell (the game's walkthrough unless a script is
// named), redrawn as the window redraws it, only what changed, and drawn whole beside that: how
// much of the output the redraws draw, how long they take against whole draws, and each frame
// whose pixels differ from the whole draw's (the first one's pictures are written as
// redraw_part.png and redraw_whole.png).
int bench_redraw(const BenchGame& game, const std::string& path) {
  const app::MenuModules menu = timed_menu(game);
  app::ParsedScript parsed =
      app::parse_script(path.empty() ? "walkthrough" : path, script_text(game, path));
  if (!parsed.errors.empty()) {
    std::fprintf(stderr, "bench_game: %s:%d: %s\n", path.c_str(), parsed.errors[0].line,
                 parsed.errors[0].message.c_str());
    return 2;
  }
  App a(menu, false);
  platform::headless::HeadlessServices services;
  a.rt.set_system(&services);
  a.start();
  app::ShellHost host(a.rt, *a.shell, platform::sdl::kDefaultFontDir);
  RedrawnOutput part(true);
  RedrawnOutput whole(false);
  struct {
    int draws = 0, parts = 0, wholes = 0, nothing = 0, differing = 0;
    double part_pixels = 0, part_ms = 0, whole_ms = 0;
    std::vector<double> part_times, whole_times;
  } n;
  std::uint64_t drawn = ~0ull;
  const runtime::Stage& stage = a.rt.stage();
  auto draw = [&] {
    if (a.rt.changes() == drawn && !part.painter->incomplete()) return;
    drawn = a.rt.changes();
    double pt = part.draw(stage);
    double wt = whole.draw(stage);
    ++n.draws;
    platform::sdl::Painter::Drawn d = part.painter->last_drawn();
    if (d.whole) {
      ++n.wholes;
    } else if (d.w > 0) {
      ++n.parts;
      n.part_pixels += static_cast<double>(d.w) * d.h;
      n.part_times.push_back(pt);
      n.whole_times.push_back(wt);
    } else {
      ++n.nothing;
    }
    n.part_ms += pt;
    n.whole_ms += wt;
    int differ = 0;
    for (int y = 0; y < 480; ++y) {
      for (int x = 0; x < 800; ++x) differ += part.at(x, y) != whole.at(x, y) ? 1 : 0;
    }
    if (differ == 0) return;
    if (n.differing++ == 0) {
      IMG_SavePNG(part.screen, "redraw_part.png");
      IMG_SavePNG(whole.screen, "redraw_whole.png");
    }
    std::printf("at %lld ms (scene %s): %d pixels differ\n", static_cast<long long>(a.rt.now()),
                host.scene().value.value_or("?").c_str(), differ);
  };
  std::ostringstream sink;
  app::ScriptRun run(std::move(parsed.script), host, {}, sink, sink);
  app::ScriptStatus at = run.resume();
  while (!at.done) {
    // A frame at a time, as the window's turns go.
    a.rt.advance_to(std::max(std::min(at.until, a.rt.next_frame_time()), a.rt.now()));
    draw();
    if (a.rt.now() >= at.until) at = run.resume();
  }
  a.rt.set_system(nullptr);
  const double screen = 800.0 * 480.0;
  std::printf(
      "%s: %d draws: %d of a part (%.1f %% of the output on average), %d whole, %d of nothing; "
      "%d differing from a whole draw; all draws %.1f ms redrawing what changed against %.1f ms "
      "drawing everything; a part's draw %.3f ms median against %.3f whole (%d checks failed)\n",
      path.empty() ? (game.entry.module + " walkthrough").c_str() : path.c_str(), n.draws, n.parts,
      n.parts > 0 ? 100.0 * n.part_pixels / n.parts / screen : 0.0, n.wholes, n.nothing,
      n.differing, n.part_ms, n.whole_ms, median(n.part_times), median(n.whole_times),
      run.failed());
  return n.differing == 0 ? 0 : 1;
}

// One picture's raster at one size, timed.
struct RasterTime {
  std::string path;
  int w = 0;
  int h = 0;
  std::size_t bytes = 0;
  double parse_ms = 0;   // the SVG parsed and drawn one pixel wide
  double raster_ms = 0;  // parsed and drawn at its size
  int uses = 0;
};

// Each distinct SVG picture and size of `uses` rasterised as the painter does (by width), the
// best of three; the slowest first.
std::vector<RasterTime> time_rasters(const std::vector<runtime::ArtUse>& uses) {
  std::vector<RasterTime> out;
  for (const runtime::ArtUse& u : uses) {
    if (u.path.size() < 4 || u.path.compare(u.path.size() - 4, 4, ".svg") != 0) continue;
    int w = std::max(1, static_cast<int>(std::ceil(u.w - 0.01)));
    int h = std::max(1, static_cast<int>(std::ceil(u.h - 0.01)));
    auto same = std::find_if(out.begin(), out.end(), [&](const RasterTime& r) {
      return r.path == u.path && r.w == w && r.h == h;
    });
    if (same != out.end()) {
      ++same->uses;
      continue;
    }
    std::ifstream in(u.path, std::ios::binary);
    std::string src((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto best = [&src](int width) {
      double t = 1e9;
      for (int k = 0; k < 3; ++k) {
        auto a = Clock::now();
        SDL_RWops* rw = SDL_RWFromConstMem(src.data(), static_cast<int>(src.size()));
        SDL_Surface* s = IMG_LoadSizedSVG_RW(rw, width, 0);
        SDL_RWclose(rw);
        t = std::min(t, ms_between(a, Clock::now()));
        if (s != nullptr) SDL_FreeSurface(s);
      }
      return t;
    };
    out.push_back({u.path, w, h, src.size(), best(1), best(w), 1});
  }
  std::sort(out.begin(), out.end(),
            [](const RasterTime& x, const RasterTime& y) { return x.raster_ms > y.raster_ms; });
  return out;
}

// Prints the total and the slowest rasters of a list.
void report_rasters(const char* what, const std::vector<RasterTime>& rasters, std::size_t top) {
  double total = 0, parse = 0;
  for (const RasterTime& r : rasters) {
    total += r.raster_ms;
    parse += r.parse_ms;
  }
  std::printf("%s: %zu rasters, %.1f ms (of which parsing about %.1f ms); the slowest:\n", what,
              rasters.size(), total, parse);
  std::printf("  %9s %9s %8s %10s  %s\n", "raster ms", "parse ms", "bytes", "size", "picture");
  for (std::size_t i = 0; i < std::min(top, rasters.size()); ++i) {
    const RasterTime& r = rasters[i];
    std::string name = r.path.substr(r.path.rfind('/') + 1);
    std::printf("  %9.2f %9.2f %8zu %4dx%-5d  %s%s\n", r.raster_ms, r.parse_ms, r.bytes, r.w, r.h,
                name.c_str(), r.uses > 1 ? (" (x" + std::to_string(r.uses) + ")").c_str() : "");
  }
}

// The pictures drawn under `o` at their sizes on the stage (design units are pixels at 800 x 480).
void collect_pictures(const runtime::DisplayObject& o, double sx, double sy, double alpha,
                      std::vector<runtime::ArtUse>& out) {
  alpha *= std::clamp(o.alpha(), 0.0, 1.0);
  if (!o.visible() || alpha < 0.5 / 255) return;  // the painter skips it
  sx *= o.scale_x();
  sy *= o.scale_y();
  if (o.paint().kind == runtime::Paint::Kind::Image) {
    out.push_back(
        {o.paint().image, o.paint().rect.w * std::abs(sx), o.paint().rect.h * std::abs(sy)});
  }
  for (const auto& c : o.children()) collect_pictures(*c, sx, sy, alpha, out);
}

// Where the load's raster time goes: the title's pictures and every picture of the package.
int bench_art(const BenchGame& game, std::size_t top) {
  const app::MenuModules menu = timed_menu(game);
  App a(menu, false);
  platform::headless::HeadlessServices services;
  a.rt.set_system(&services);
  a.start();
  app::ShellHost host(a.rt, *a.shell, platform::sdl::kDefaultFontDir);
  if (!run_lines(host, kToMenu)) return 1;
  std::vector<runtime::ArtUse> on_menu, title, new_on_title;
  collect_pictures(a.rt.stage(), 1, 1, 1, on_menu);
  if (!run_lines(host, open_game(game))) return 1;
  collect_pictures(a.rt.stage(), 1, 1, 1, title);
  for (const runtime::ArtUse& u : title) {
    if (std::none_of(on_menu.begin(), on_menu.end(), [&](const runtime::ArtUse& m) {
          return m.path == u.path && m.w == u.w && m.h == u.h;
        })) {
      new_on_title.push_back(u);
    }
  }
  report_rasters("the title's pictures that the menu did not show", time_rasters(new_on_title),
                 top);
  std::string error;
  auto package = (*menu.modules.find(game.entry.module))(&error);
  if (!package) {
    std::fprintf(stderr, "bench_game: %s\n", error.c_str());
    return 1;
  }
  report_rasters("every picture the preparer rasterises", time_rasters(package->art()), top);
  a.rt.set_system(nullptr);
  return 0;
}

// The menu button that loads `module`, or empty when no card does.
std::string menu_button(const std::string& module) {
  for (int n = 1; n <= shell::kMenuButtons; ++n) {
    if (shell::menu_module(n) == module) return "b" + std::to_string(n);
  }
  return "";
}

const char* kUsage =
    "usage: bench_game GAME load [RUNS] | window | plays [PLAYS] | shellplays [PLAYS] | "
    "frames [DRAWS] | art [TOP] | redraw [SCRIPT]   (GAME: %s)\n";

}  // namespace

int main(int argc, char** argv) {
  const app::GameEntry* entry = argc > 1 ? app::find_game(argv[1]) : nullptr;
  const std::string mode = argc > 2 ? argv[2] : "";
  const std::string arg = argc > 3 ? argv[3] : "";
  const int n = mode != "redraw" && !arg.empty() ? std::stoi(arg) : 0;
  if (entry == nullptr) {
    std::fprintf(stderr, kUsage, app::game_names().c_str());
    return 2;
  }
  std::string lower = entry->module;
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  const BenchGame game{*entry, entry->define().theme.title, menu_button(entry->module),
                       ESCAPE_TRIO_SOURCE "/tests/scripts/app/" + lower + "_walkthrough.script"};
  if (game.button.empty()) {
    std::fprintf(stderr, "bench_game: %s has no card on the menu\n", entry->module.c_str());
    return 2;
  }
  const bool walks = mode == "plays" || mode == "shellplays" || mode == "frames" ||
                     (mode == "redraw" && arg.empty());
  if (walks && !std::ifstream(game.walkthrough)) {
    std::fprintf(stderr, "bench_game: %s has no walkthrough script (%s), which '%s' plays\n",
                 entry->module.c_str(), game.walkthrough.c_str(), mode.c_str());
    return 2;
  }
  if (mode == "load") return bench_load(game, n > 0 ? n : 20);
  if (mode == "window") return bench_window(game);
  if (mode == "plays") return bench_plays(game, n > 0 ? n : 1000);
  if (mode == "shellplays") return bench_shell_plays(game, n > 0 ? n : 200);
  if (mode == "frames") return bench_frames(game, n > 0 ? n : 30);
  if (mode == "art") return bench_art(game, n > 0 ? static_cast<std::size_t>(n) : 15);
  if (mode == "redraw") return bench_redraw(game, arg);
  std::fprintf(stderr, kUsage, app::game_names().c_str());
  return 2;
}
