// The monkey: plays every game of the app's build headless with random input from a seed (taps
// on what takes input, on the bar's items, on hotspots and anywhere; drags; raw pointer actions;
// waits; deactivate and activate; home and launch again), and checks after each event what no
// play may break:
// - a flag of the game's state store never falls, nor a number in it, except at play again (the
//   pause flag excepted: it is the pause toggle);
// - an item is in the bar only while its Taken flag is set and its Hitted flag (where it has one)
//   is not, and only once;
// - nothing of the game is left after home (`expect orphans 0`);
// - the game shown is the run's own (no event lands on another game's card);
// - no event raises an error.
// The same seed plays the same events. It prints its seed, its counts and each broken rule with
// the event's number; --trace writes the events as a script that escape-trio plays the same way.
//   escape-trio-monkey [--seed N] [--events N] [--game NAME] [--trace FILE]
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/app.h"
#include "app/games.h"
#include "app/paths.h"
#include "app/shell_host.h"
#include "engine/game_root.h"
#include "platform/headless/headless.h"
#include "platform/sdl/painter.h"
#include "shell/launcher.h"
#include "tests/support/headless_app.h"
#include "tests/support/play_support.h"

namespace {

using play_support::coords;
using play_support::on_quarters;
using play_support::Rng;
using play_support::shown;
using runtime::DisplayObject;
using runtime::Point;

// What the monkey did, by kind.
struct Counts {
  long events = 0;
  long object_taps = 0, bar_taps = 0, hotspot_taps = 0, anywhere_taps = 0;
  long drags = 0, raw = 0, waits = 0, frames = 0;
  long deactivations = 0, activations = 0, home_taps = 0, unloads = 0, launches = 0;
  long game_overs = 0, plays_again = 0;
  double virtual_ms = 0;
  std::set<std::string> scenes;
  std::size_t most_flags = 0, flags = 0, most_items = 0;
};

// The visible objects under `o` that take input and cover some of the stage, but for `skip`'s.
void input_objects(const DisplayObject& o, const std::function<bool(const DisplayObject&)>& skip,
                   std::vector<const DisplayObject*>& out) {
  if (!o.visible()) return;
  for (const auto& child : o.children()) {
    if (child->mouse_enabled() && !skip(*child)) {
      runtime::Rect b = child->stage_bounds();
      if (!b.empty() && b.x < 800 && b.y < 480 && b.x + b.w > 0 && b.y + b.h > 0) {
        out.push_back(child.get());
      }
    }
    input_objects(*child, skip, out);
  }
}

// One game played by the monkey in a fresh app.
class Monkey {
 public:
  Monkey(const app::GameEntry& game, const app::MenuModules& menu, std::uint64_t seed,
         std::ostream* trace)
      : rng_(seed), trace_(trace), module_(game.module), run_(game, menu) {}
  Monkey(const Monkey&) = delete;
  Monkey& operator=(const Monkey&) = delete;

  bool has_card() const { return !run_.card.empty(); }

  // Plays `events` events; the first broken rule, with its event's number, or empty.
  std::string run(long events) {
    for (long e = 1; e <= events; ++e) {
      counts_.events = e;
      std::string broken;
      try {
        act();
        broken = check();
      } catch (const std::exception& ex) {
        broken = std::string("an error: ") + ex.what();
      }
      if (!broken.empty()) {
        note("dump");
        return "event " + std::to_string(e) + ": " + broken;
      }
    }
    return {};
  }

  const Counts& counts() const { return counts_; }
  runtime::Millis now() { return run_.app.rt.now(); }

 private:
  runtime::Runtime& rt() { return run_.app.rt; }
  runtime::Stage& stage() { return run_.app.rt.stage(); }

  // Writes a line of the trace.
  void note(const std::string& line) {
    if (trace_ != nullptr) *trace_ << line << "\n";
  }

  std::shared_ptr<engine::GameRoot> shown_game() { return run_.game(); }

  // Whether a point lies on the card of another game in the launcher's menu: a press there
  // would load that game, and this run plays its own.
  bool on_other_card(Point p) {
    for (int n = 1; n <= shell::kMenuButtons; ++n) {
      std::string name = "b" + std::to_string(n);
      if (name == run_.card) continue;
      auto card = stage().find(name);
      if (card && card->on_stage() && shown(*card) &&
          card->parent() == run_.app.shell->launcher().get() && card->stage_bounds().contains(p)) {
        return true;
      }
    }
    return false;
  }

  // A press and release at one point, as the script's tap does; none on another game's card.
  void tap(Point p) {
    p = on_quarters(p);
    if (on_other_card(p)) return;
    note("moveto " + coords(p) + "\ndown " + coords(p) + "\nup " + coords(p));
    stage().pointer_move(p);
    stage().pointer_down(p);
    stage().pointer_up(p);
  }

  // A point inside an object's bounds on the stage: its centre half the time.
  Point inside(const DisplayObject& o) {
    runtime::Rect b = o.stage_bounds();
    if (rng_.chance(500)) return b.centre();
    double x0 = std::max(0.0, b.x), y0 = std::max(0.0, b.y);
    double x1 = std::min(799.0, b.x + b.w), y1 = std::min(479.0, b.y + b.h);
    if (x1 <= x0 || y1 <= y0) return b.centre();
    return {rng_.quarter(x0, x1), rng_.quarter(y0, y1)};
  }

  // Anywhere on the stage, now and then a little off it.
  Point anywhere() {
    if (rng_.chance(50)) return {rng_.quarter(-40, 840), rng_.quarter(-40, 520)};
    return {rng_.quarter(0, 799), rng_.quarter(0, 479)};
  }

  void wait(runtime::Millis ms) {
    note("wait " + std::to_string(ms));
    ++counts_.waits;
    counts_.virtual_ms += static_cast<double>(ms);
    rt().advance_to(rt().now() + ms);
  }

  void frames(int n) {
    note("frames " + std::to_string(n));
    ++counts_.frames;
    runtime::Millis before = rt().now();
    rt().advance_to(std::max(rt().now(), runtime::frame_due_time(rt().frames_done() + n)));
    counts_.virtual_ms += static_cast<double>(rt().now() - before);
  }

  // The items in the bar as objects.
  std::vector<const DisplayObject*> bar_items(const std::shared_ptr<engine::GameRoot>& game) {
    std::vector<const DisplayObject*> items;
    if (!game) return items;
    auto bar = game->find("invMc");
    auto strip = bar ? bar->find("mc") : nullptr;
    if (!strip || !shown(*strip)) return items;
    for (const auto& item : strip->children()) {
      if (item->visible()) items.push_back(item.get());
    }
    return items;
  }

  // One random event.
  void act() {
    auto game = shown_game();
    const bool at_menu = !game && run_.host->launcher().value.value_or("") == "start";
    if (at_menu && !launching_ && rng_.chance(800)) return launch();
    if (!active_ && rng_.chance(300)) {
      note("activate");
      ++counts_.activations;
      active_ = true;
      return rt().activate();
    }
    int roll = static_cast<int>(rng_.below(1000));
    if (roll < 330) return tap_object();
    if (roll < 410) return tap_bar(game);
    if (roll < 470) return tap_hotspot();
    if (roll < 500) {
      ++counts_.anywhere_taps;
      return tap(anywhere());
    }
    if (roll < 620) return drag(game);
    if (roll < 680) return raw();
    if (roll < 860) {
      int kind = static_cast<int>(rng_.below(10));
      if (kind < 6) return wait(rng_.between(1, 100));
      if (kind < 9) return wait(rng_.between(100, 1000));
      return wait(rng_.between(1000, 6000));
    }
    if (roll < 990) return frames(static_cast<int>(rng_.between(1, 10)));
    if (roll < 996) {
      if (!active_) return;
      note("deactivate");
      ++counts_.deactivations;
      active_ = false;
      return rt().deactivate();
    }
    // Home about once in 4,000 events, so that a play gets far between two.
    if (rng_.chance(60)) return home();
    return wait(rng_.between(1, 100));
  }

  // What aimed taps and drags go for: what takes input, but for the home button (home is an
  // event of its own, rarer than a tap) and the cards of other games.
  std::vector<const DisplayObject*> aims() {
    std::vector<const DisplayObject*> objects;
    input_objects(
        stage(),
        [this](const DisplayObject& o) {
          const std::string& n = o.name();
          return n == "home" || (n != run_.card && n.size() == 2 && n[0] == 'b' &&
                                 o.parent() == run_.app.shell->launcher().get());
        },
        objects);
    return objects;
  }

  // A tap on something that takes input, or anywhere when nothing does.
  void tap_object() {
    std::vector<const DisplayObject*> objects = aims();
    ++counts_.object_taps;
    if (objects.empty()) return tap(anywhere());
    tap(inside(*objects[rng_.below(objects.size())]));
  }

  void tap_bar(const std::shared_ptr<engine::GameRoot>& game) {
    auto items = bar_items(game);
    if (items.empty()) return tap_object();
    ++counts_.bar_taps;
    tap(inside(*items[rng_.below(items.size())]));
  }

  void tap_hotspot() {
    std::vector<const DisplayObject*> objects = aims(), hotspots;
    for (const DisplayObject* o : objects) {
      if (o->name().rfind("hit", 0) == 0) hotspots.push_back(o);
    }
    if (hotspots.empty()) return tap_object();
    ++counts_.hotspot_taps;
    tap(inside(*hotspots[rng_.below(hotspots.size())]));
  }

  // A press, a few moves (frames between some) and a release: mostly a bar item onto
  // something that takes input.
  void drag(const std::shared_ptr<engine::GameRoot>& game) {
    std::vector<const DisplayObject*> objects = aims();
    auto items = bar_items(game);
    Point from = !items.empty() && rng_.chance(800) ? inside(*items[rng_.below(items.size())])
                 : objects.empty()                  ? anywhere()
                                                    : inside(*objects[rng_.below(objects.size())]);
    Point to = objects.empty() || rng_.chance(200) ? anywhere()
                                                   : inside(*objects[rng_.below(objects.size())]);
    from = on_quarters(from);
    to = on_quarters(to);
    if (on_other_card(from) || on_other_card(to)) return;
    ++counts_.drags;
    note("moveto " + coords(from) + "\ndown " + coords(from));
    stage().pointer_move(from);
    stage().pointer_down(from);
    int steps = static_cast<int>(rng_.between(2, 6));
    for (int i = 1; i <= steps; ++i) {
      double t = static_cast<double>(i) / steps;
      Point p = on_quarters({from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t});
      note("moveto " + coords(p));
      stage().pointer_move(p);
      if (rng_.chance(300)) frames(1);
    }
    note("up " + coords(to));
    stage().pointer_up(to);
  }

  // One raw pointer action anywhere.
  void raw() {
    ++counts_.raw;
    Point p = on_quarters(anywhere());
    const auto what = rng_.below(4);
    if (what < 2 && on_other_card(p)) return;
    switch (what) {
      case 0:
        note("down " + coords(p));
        return stage().pointer_down(p);
      case 1:
        note("up " + coords(p));
        return stage().pointer_up(p);
      case 2:
        note("moveto " + coords(p));
        return stage().pointer_move(p);
      default:
        note("leave");
        return stage().pointer_leave();
    }
  }

  // A tap on the object of that name (the shell's controls), if it is there.
  bool tap_named(const std::string& name) {
    auto o = stage().find(name);
    if (!o || !o->on_stage()) return false;
    runtime::Rect b = o->stage_bounds();
    tap(b.empty() ? o->local_to_stage({0, 0}) : b.centre());
    return true;
  }

  void launch() {
    if (!tap_named(run_.card)) return;
    launching_ = true;  // until the game shows or the launcher leaves its menu
  }

  void home() {
    if (tap_named("home")) ++counts_.home_taps;
  }

  // The rules, after each event; what broke, or empty.
  std::string check() {
    auto game = shown_game();
    if (seen_ && !game) {
      // The game was unloaded: by home, or by a tap that found a way home.
      ++counts_.unloads;
      runtime::LiveCount left = run_.host->orphans().value.value_or(runtime::LiveCount{});
      if (left.total() != 0) {
        return "after home " + std::to_string(left.total()) + " things of the game are left (" +
               std::to_string(left.timers) + " timers, " + std::to_string(left.tweens) +
               " tweens, " + std::to_string(left.handlers) + " handlers, " +
               std::to_string(left.voices) + " sounds, " + std::to_string(left.objects) +
               " objects)";
      }
    }
    if (game || run_.host->launcher().value.value_or("") != "start") launching_ = false;
    if (!game) {
      seen_.reset();
      return {};
    }
    if (game->def().name != module_) {
      return "the game shown is " + game->def().name + ", not " + module_;
    }
    const engine::Var& var = game->var();
    const std::string scene = game->scene_label();
    counts_.scenes.insert(scene);
    if (scene == "gover" && last_scene_ != "gover") ++counts_.game_overs;
    std::vector<engine::FieldValue> values;
    values.reserve(var.names().size());
    std::size_t set = 0;
    for (const std::string& name : var.names()) {
      values.push_back(*var.value(name));
      if (const bool* b = std::get_if<bool>(&values.back()); b != nullptr && *b) ++set;
    }
    counts_.most_flags = std::max(counts_.most_flags, set);
    counts_.flags = 0;
    for (const auto& v : values) counts_.flags += std::holds_alternative<bool>(v) ? 1 : 0;
    std::string broken;
    if (!seen_ || seen_->root.lock() != game) ++counts_.launches;
    if (seen_ && seen_->root.lock() == game) {
      // Only play again, a press on the game-over screen, starts the store afresh.
      const bool again = seen_->scene == "gover";
      bool fell = false;
      for (std::size_t i = 0; i < values.size() && broken.empty(); ++i) {
        const std::string& name = var.names()[i];
        const engine::FieldValue& was = seen_->values[i];
        const engine::FieldValue& is = values[i];
        if (std::holds_alternative<bool>(was) && std::get<bool>(was) && !std::get<bool>(is)) {
          fell = true;
          if (!again && name != engine::Var::kPause) broken = "the flag " + name + " fell";
        } else if (std::holds_alternative<std::int64_t>(was) &&
                   std::get<std::int64_t>(is) < std::get<std::int64_t>(was)) {
          fell = true;
          if (!again) {
            broken = "the number " + name + " fell from " +
                     std::to_string(std::get<std::int64_t>(was)) + " to " +
                     std::to_string(std::get<std::int64_t>(is));
          }
        }
      }
      if (again && fell) ++counts_.plays_again;
    }
    if (broken.empty()) broken = check_bar(*game);
    seen_ = Seen{game, std::move(values), scene};
    last_scene_ = scene;
    return broken;
  }

  // An item is in the bar only while taken and not used, and once.
  std::string check_bar(engine::GameRoot& game) {
    std::vector<std::string> items = game.inventory_names();
    counts_.most_items = std::max(counts_.most_items, items.size());
    std::set<std::string> once;
    for (const std::string& item : items) {
      if (!once.insert(item).second) return "the item " + item + " is in the bar twice";
      const engine::ItemFlags* flags = game.item_flags(item);
      if (flags == nullptr) return "the bar holds " + item + ", which is no item of the game";
      if (!game.var().flag(flags->taken)) return "the item " + item + " is in the bar untaken";
      if (flags->hitted.valid() && game.var().flag(flags->hitted)) {
        return "the item " + item + " is in the bar after it was used";
      }
    }
    return {};
  }

  // The store as the previous event left it.
  struct Seen {
    std::weak_ptr<engine::GameRoot> root;
    std::vector<engine::FieldValue> values;
    std::string scene;
  };

  Rng rng_;
  std::ostream* trace_;
  std::string module_;  // the game this run plays
  play_support::HeadlessApp run_;
  Counts counts_;
  std::optional<Seen> seen_;
  std::string last_scene_;
  bool active_ = true;
  bool launching_ = false;
};

// The process's peak resident memory so far, in MB.
double peak_mb() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return static_cast<double>(u.ru_maxrss) / 1024;
}

// The counts of one game's run in one line.
void report(const std::string& game, const Counts& c, double wall_s) {
  std::printf(
      "%s: %ld events in %.1f s (%.0f events/s), %.0f virtual min; taps %ld on objects, %ld on "
      "bar items, %ld on hotspots, %ld anywhere; %ld drags, %ld raw pointer actions, %ld waits, "
      "%ld frame steps, %ld deactivations, %ld activations, %ld taps on home; %ld launches, %ld "
      "unloads (each leaving nothing behind); %ld game overs, %ld plays again; %zu scenes seen, at "
      "most %zu of %zu flags set and %zu items in "
      "the bar\n",
      game.c_str(), c.events, wall_s, wall_s > 0 ? static_cast<double>(c.events) / wall_s : 0,
      c.virtual_ms / 60000, c.object_taps, c.bar_taps, c.hotspot_taps, c.anywhere_taps, c.drags,
      c.raw, c.waits, c.frames, c.deactivations, c.activations, c.home_taps, c.launches, c.unloads,
      c.game_overs, c.plays_again, c.scenes.size(), c.most_flags, c.flags, c.most_items);
}

const char* kUsage =
    "usage: escape-trio-monkey [--seed N] [--events N] [--game NAME] [--trace FILE]\n"
    "  --seed N     the seed of the random events (default 1)\n"
    "  --events N   events per game (default 100000)\n"
    "  --game NAME  only this game (%s; default: every one)\n"
    "  --trace FILE write the events as a script for escape-trio --headless --script\n";

}  // namespace

int main(int argc, char** argv) {
  std::uint64_t seed = 1;
  long events = 100000;
  std::string only, trace_file;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
    char* end = nullptr;
    if (arg == "--seed" && value != nullptr) {
      seed = std::strtoull(value, &end, 10);
    } else if (arg == "--events" && value != nullptr) {
      events = std::strtol(value, &end, 10);
    } else if (arg == "--game" && value != nullptr) {
      only = value;
      end = argv[i + 1] + only.size();
    } else if (arg == "--trace" && value != nullptr) {
      trace_file = value;
      end = argv[i + 1] + trace_file.size();
    }
    if (end == nullptr || *end != '\0' || (arg == "--events" && events < 0)) {
      std::fprintf(stderr, kUsage, app::game_names().c_str());
      return 2;
    }
    ++i;
  }
  if (!only.empty() && app::find_game(only) == nullptr) {
    std::fprintf(stderr, "escape-trio-monkey: no game %s (games: %s)\n", only.c_str(),
                 app::game_names().c_str());
    return 2;
  }
  if (!trace_file.empty() && only.empty() && app::games().size() > 1) {
    std::fprintf(stderr, "escape-trio-monkey: --trace needs --game: one script per game\n");
    return 2;
  }
  app::MenuModules menu;
  app::add_games(menu, app::GameSettings{app::assets_dir(), app::kDefaultStoreUrl});
  std::printf("monkey: seed %llu, %ld events per game, games %s\n",
              static_cast<unsigned long long>(seed), events,
              only.empty() ? app::game_names().c_str() : only.c_str());
  int status = 0;
  for (const app::GameEntry& game : app::games()) {
    if (!only.empty() && game.module != only) continue;
    std::ofstream trace;
    if (!trace_file.empty()) {
      trace.open(trace_file);
      if (!trace) {
        std::fprintf(stderr, "escape-trio-monkey: cannot write %s\n", trace_file.c_str());
        return 2;
      }
      trace << "# escape-trio-monkey --seed " << seed << " --game " << game.module << " --events "
            << events << "\n";
    }
    Monkey monkey(game, menu, seed, trace_file.empty() ? nullptr : &trace);
    if (!monkey.has_card()) {
      std::printf("%s: no card on the menu, not played\n", game.module.c_str());
      continue;
    }
    auto start = std::chrono::steady_clock::now();
    std::string broken = monkey.run(events);
    double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    report(game.module, monkey.counts(), wall);
    if (!broken.empty()) {
      std::printf("%s: BROKEN at %s (seed %llu)\n", game.module.c_str(), broken.c_str(),
                  static_cast<unsigned long long>(seed));
      std::printf(
          "%s: replay: escape-trio-monkey --seed %llu --game %s --events %ld --trace "
          "monkey.script; escape-trio --headless --script monkey.script\n",
          game.module.c_str(), static_cast<unsigned long long>(seed), game.module.c_str(),
          monkey.counts().events);
      status = 1;
    }
  }
  std::printf("monkey: peak memory %.1f MB; %s\n", peak_mb(),
              status == 0 ? "no rule broken" : "a rule was broken");
  return status;
}
