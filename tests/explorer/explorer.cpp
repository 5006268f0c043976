// The explorer: proves that no reachable state of a game is a soft lock. It plays each game
// headless with random play biased to progress (taking items, dropping them on targets, turning
// dials, pressing buttons, moving tiles, discs and satchel pieces, walking between scenes, opening
// and closing examine views), and from states sampled along the way a planner must finish the game.
// The planner knows only the game's data: its scenes and ways between them, its use rules, its
// clip kinds and the puzzles' own rules (it searches the sliding puzzles); it never reads the
// walkthrough. Each sample runs in a forked copy of the process, so it starts from exactly the
// state the play reached. A sample the planner cannot finish is a failure, written as a script that
// escape-trio --headless --script replays (the play to the state, then the planner's attempt).
//   escape-trio-explorer [--game NAME] [--samples N] [--seed N] [--jobs N] [--out DIR]
//                        [--trace FILE]
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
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
#include "engine/inventory.h"
#include "engine/kinds.h"
#include "engine/places.h"
#include "platform/headless/headless.h"
#include "platform/sdl/painter.h"
#include "shell/launcher.h"
#include "tests/explorer/slide_solver.h"
#include "tests/support/headless_app.h"
#include "tests/support/play_support.h"

namespace {

using play_support::coords;
using play_support::on_quarters;
using play_support::Rng;
using play_support::shown;
using runtime::DisplayObject;
using runtime::Millis;
using runtime::ObjectPtr;
using runtime::Point;

// ---- The game's data, as the planner reads it ----

// One kind's data, copied out of its kind.
struct KindData : engine::KindReader {
  std::optional<engine::TargetSpec> target_spec;
  std::optional<engine::DialSpec> dial_spec;
  std::optional<engine::TapSpec> tap_spec;
  std::optional<engine::OrderSpec> order_spec;
  std::optional<engine::TileSpec> tile_spec;
  std::optional<engine::RingSpec> ring_spec;
  std::optional<engine::RotationSpec> rotation_spec;
  engine::LastFrameWork work;  // whichever kind it is: what its finished frame does
  void target(const engine::TargetSpec& s) override { target_spec = s, work = s.work; }
  void dials(const engine::DialSpec& s) override { dial_spec = s, work = s.work; }
  void tap(const engine::TapSpec& s) override { tap_spec = s, work = s.work; }
  void order(const engine::OrderSpec& s) override { order_spec = s, work = s.work; }
  void tiles(const engine::TileSpec& s) override { tile_spec = s, work = s.work; }
  void ring(const engine::RingSpec& s) override { ring_spec = s, work = s.work; }
  void rotation(const engine::RotationSpec& s) override { rotation_spec = s, work = s.work; }
};

struct ClipData {
  std::string path;
  KindData data;
};

// A way from one scene to another: a control to tap there.
struct Way {
  std::string control;  // a dotted path under the game root
  std::string to;
};

// What the planner knows of a game, read once from its definition and its layout.
struct GameData {
  const engine::GameDefinition* def = nullptr;
  std::map<std::string, std::vector<ClipData>> clips;  // by scene
  std::map<std::string, std::vector<Way>> ways;        // by scene
  std::set<std::string> examine_labels;

  explicit GameData(const engine::GamePackage& package) : def(&package.def) {
    for (const engine::ClipSpec& c : def->clips) {
      ClipData d{c.path, {}};
      c.kind->read(d.data);
      clips[c.scene].push_back(std::move(d));
    }
    for (const engine::ExamineView& v : def->examine_views) examine_labels.insert(v.label);
    for (const auto& [k, entry] : def->scenes) {
      const std::string label = "p" + std::to_string(k);
      std::vector<Way>& out = ways[label];
      if (entry.kind == engine::SceneKind::Room) {
        auto arrow = [&](bool shown_here, const std::map<std::string, std::string>& table,
                         const char* control) {
          auto to = table.find(label);
          if (shown_here && to != table.end()) out.push_back({control, to->second});
        };
        arrow(entry.right_arrow, def->right_arrows, "right_btn");
        arrow(entry.left_arrow, def->left_arrows, "left_btn");
        if (def->hotspots_by_number) {
          if (const engine::SceneLayout* scene = package.layout.scene(label)) {
            for (const engine::NodeSpec& n : scene->nodes) {
              int number = hotspot_number(n.name);
              if (number > 0) out.push_back({n.name, "p" + std::to_string(number + 3)});
            }
          }
        } else if (auto room = def->hotspots.find(label); room != def->hotspots.end()) {
          for (const auto& [number, to] : room->second) {
            out.push_back({"hit" + std::to_string(number), to});
          }
        }
        for (const engine::SceneLink& link : entry.links) out.push_back({link.control, link.to});
      } else if (entry.kind == engine::SceneKind::CloseUp) {
        for (int r = 0; r < 3; ++r) {
          const auto& list = def->back_lists[r];
          if (std::find(list.begin(), list.end(), k) != list.end()) {
            out.push_back({"back_btn", "p" + std::to_string(r + 1)});
          }
        }
      }
    }
    // Doors: a clip's finished frame with a button that goes to another scene.
    for (const auto& [scene, in_scene] : clips) {
      for (const ClipData& c : in_scene) {
        if (!c.data.work.button.empty()) {
          ways[scene].push_back({c.path + "." + c.data.work.button, c.data.work.button_to});
        }
      }
    }
  }

  static int hotspot_number(const std::string& name) {
    if (name.size() <= 3 || name.compare(0, 3, "hit") != 0) return 0;
    int n = 0;
    for (std::size_t i = 3; i < name.size(); ++i) {
      if (name[i] < '0' || name[i] > '9') return 0;
      n = n * 10 + (name[i] - '0');
    }
    return n;
  }

  // The scenes reachable from `from`, nearest first, with the first way of the path to each.
  std::vector<std::string> reachable(const std::string& from) const {
    std::vector<std::string> order{from};
    std::set<std::string> seen{from};
    for (std::size_t i = 0; i < order.size(); ++i) {
      auto w = ways.find(order[i]);
      if (w == ways.end()) continue;
      for (const Way& way : w->second) {
        if (seen.insert(way.to).second) order.push_back(way.to);
      }
    }
    return order;
  }

  // The ways to take from `from` to `to`, or nothing.
  std::optional<std::vector<Way>> path(const std::string& from, const std::string& to,
                                       const std::set<std::string>& closed) const {
    std::map<std::string, std::pair<std::string, Way>> came;
    std::vector<std::string> todo{from};
    came[from] = {"", {}};
    for (std::size_t i = 0; i < todo.size(); ++i) {
      const std::string at = todo[i];
      if (at == to) {
        std::vector<Way> out;
        for (std::string k = at; k != from; k = came[k].first) out.push_back(came[k].second);
        std::reverse(out.begin(), out.end());
        return out;
      }
      auto w = ways.find(at);
      if (w == ways.end()) continue;
      for (const Way& way : w->second) {
        if (closed.count(at + ">" + way.control) != 0 || came.count(way.to) != 0) continue;
        came[way.to] = {at, way};
        todo.push_back(way.to);
      }
    }
    return std::nullopt;
  }
};

// ---- One app with one game, driven as a player's finger would, each act written as script ----

class Play {
 public:
  Play(const app::GameEntry& game, const app::MenuModules& menu) : run_(game, menu) {}
  Play(const Play&) = delete;
  Play& operator=(const Play&) = delete;

  bool has_card() const { return !run_.card.empty(); }
  const std::string& card() const { return run_.card; }
  runtime::Runtime& rt() { return run_.app.rt; }
  runtime::Stage& stage() { return run_.app.rt.stage(); }
  const std::vector<std::string>& lines() const { return lines_; }
  void note(const std::string& line) { lines_.push_back(line); }

  std::shared_ptr<engine::GameRoot> game() { return run_.game(); }
  std::string scene() {
    auto g = game();
    return g ? g->scene_label() : "";
  }
  std::string launcher() { return run_.host->launcher().value.value_or(""); }

  // Where a script's tap on `o` lands: the middle of its bounds on the stage (its origin when it
  // draws nothing), to a quarter unit.
  static Point middle(const DisplayObject& o) {
    runtime::Rect b = o.stage_bounds();
    return on_quarters(b.empty() ? o.local_to_stage({0, 0}) : b.centre());
  }

  // The point a tap on `o` aims at, when a tap there reaches it (nothing covers it, it is shown
  // and takes input).
  std::optional<Point> aim(const DisplayObject& o) {
    if (!o.on_stage() || !shown(o)) return std::nullopt;
    Point p = middle(o);
    if (p.x < 0 || p.y < 0 || p.x >= 800 || p.y >= 480) return std::nullopt;
    auto hit = stage().hit_test(p);
    if (!hit || !o.contains(*hit)) {
      return std::nullopt;
    }
    return p;
  }

  void tap(Point p, const std::string& what) {
    p = on_quarters(p);
    note("# tap " + what);
    note("moveto " + coords(p) + "\ndown " + coords(p) + "\nup " + coords(p));
    stage().pointer_move(p);
    stage().pointer_down(p);
    stage().pointer_up(p);
  }

  // Puts away what covers the play and waits out the shell's notice of an ad break (which takes
  // the taps while it shows) until a tap reaches `o`, as a player would.
  void clear_for(const DisplayObject& o) {
    for (int i = 0; i < 4 && tidy && put_away_panels(); ++i) {
    }
    for (int i = 0; i < 30 && tidy && !aim(o) && shell_covers(o); ++i) {
      wait(200);
      put_away_panels();
    }
  }

  // Whether a tap at the object's middle would reach the shell's notice of an ad break or its
  // pause card instead of the object, which is shown.
  bool shell_covers(const DisplayObject& o) {
    if (!o.on_stage() || !shown(o)) return false;
    auto hit = stage().hit_test(middle(o));
    for (const char* cover : {"waitMc", "pauseMclip"}) {
      auto c = find(cover);
      if (hit && c && c->contains(*hit)) return true;
    }
    return false;
  }

  // A tap on the object, when one reaches it (once what covers the play is put away).
  bool tap(const DisplayObject& o, const std::string& what) {
    clear_for(o);
    auto p = aim(o);
    if (!p) return false;
    tap(*p, what);
    return true;
  }

  void drag(Point from, Point to, const std::string& what) {
    from = on_quarters(from);
    to = on_quarters(to);
    note("# drag " + what);
    note("moveto " + coords(from) + "\ndown " + coords(from));
    stage().pointer_move(from);
    stage().pointer_down(from);
    for (int i = 1; i <= 4; ++i) {
      double t = i / 4.0;
      Point p = on_quarters({from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t});
      note("moveto " + coords(p));
      stage().pointer_move(p);
      wait(34);
    }
    note("up " + coords(to));
    stage().pointer_up(to);
  }

  void press_for(Point p, Millis ms, const std::string& what) {
    p = on_quarters(p);
    note("# hold " + what);
    note("moveto " + coords(p) + "\ndown " + coords(p));
    stage().pointer_move(p);
    stage().pointer_down(p);
    wait(ms);
    note("up " + coords(p));
    stage().pointer_up(p);
  }

  void wait(Millis ms) {
    if (ms <= 0) return;
    if (!lines_.empty() && lines_.back().rfind("wait ", 0) == 0) {
      lines_.back() = "wait " + std::to_string(std::stoll(lines_.back().substr(5)) + ms);
    } else {
      note("wait " + std::to_string(ms));
    }
    rt().advance_to(rt().now() + ms);
  }

  // Waits until the game takes input again and nothing it shows is moving (at most 15 s; without
  // a game, only `at_least`); an ad break's pause card is put away with its Continue button, as a
  // player would.
  void settle(Millis at_least = 100) {
    wait(at_least);
    for (int i = 0; i < 150; ++i) {
      if (tidy && put_away_panels()) continue;
      auto g = game();
      if (!g || (!g->input_locked() && !g->inventory().dragging())) break;
      wait(100);
    }
  }

  std::shared_ptr<DisplayObject> find(const std::string& name) { return stage().find(name); }

  // Whether taps and waits first put away the panels that cover the play (the random play's own
  // taps leave them, so that it also plays the panels).
  bool tidy = true;

  // Closes what covers the play: the shell's ad-break card, the game's walkthrough, its options
  // and its pause card, each by its own button; true when it closed one.
  bool put_away_panels() {
    static const std::pair<const char*, const char*> kPanels[] = {{"pauseMclip", "back_btn"},
                                                                  {"walk", "closeBtn"},
                                                                  {"walkBg", "closeBtn"},
                                                                  {"pauseMc", "btn"}};
    for (const auto& [panel, button] : kPanels) {
      auto p = find(panel);
      auto b = p && p->on_stage() && shown(*p) ? p->find(button) : nullptr;
      // The shell's notice of an ad break may lie over the button for a moment.
      for (int i = 0; i < 20 && b && !aim(*b) && shell_covers(*b); ++i) wait(200);
      auto at = b ? aim(*b) : std::nullopt;
      if (at) {
        tap(*at, std::string(panel) + "." + button);
        wait(400);
        return true;
      }
    }
    return false;
  }

 private:
  play_support::HeadlessApp run_;
  std::vector<std::string> lines_;
};

// ---- The planner ----

// The store's flags and numbers and the bar in one string: what "progress" compares (a text
// field such as the scene an examine view was opened from is no progress).
std::string signature(engine::GameRoot& g) {
  std::string s;
  for (const std::string& name : g.var().names()) {
    auto v = g.var().value(name);
    if (name == engine::Var::kPause || !v || std::holds_alternative<std::string>(*v)) continue;
    s += engine::format_value(*v) + ",";
  }
  for (const std::string& item : g.inventory_names()) s += item + ";";
  return s;
}

// From the launcher, the title or the instructions into the play (or to its score screen).
bool enter_play(Play& play) {
  for (int i = 0; i < 40; ++i) {
    auto g = play.game();
    const std::string scene = play.scene();
    if (g && scene.size() > 1 && scene[0] == 'p' && !g->input_locked()) return true;
    if (scene == "gover") return false;
    bool tapped = false;
    for (const char* name : {"playbtn", "nextbtn"}) {
      if (tapped) break;
      if (auto o = play.find(name)) tapped = play.tap(*o, name);
    }
    if (!tapped && !g && play.launcher() == "start") {
      if (auto card = play.find(play.card())) tapped = play.tap(*card, "the game's card");
    }
    play.settle(tapped ? 400 : 200);
  }
  return false;
}

class Planner {
 public:
  Planner(Play& play, const GameData& data) : play_(play), data_(data) {}

  // Plays on from wherever the play is to the score screen; true when it got there. With
  // `everything_first`, what would end the game waits until nothing else gets anywhere, so that
  // the play goes through every part of the game it can.
  bool finish(bool everything_first = false, int rounds = 40) {
    if (!to_play()) return over();
    hold_end_ = everything_first;
    for (int round = 0; round < rounds; ++round) {
      auto g = play_.game();
      if (!g || over()) return over();
      const std::string start = signature(*g);
      if (data_.examine_labels.count(g->scene_label()) != 0) close_view();
      for (const std::string& label : data_.reachable(home_room())) {
        if (over()) return true;
        if (!go_to(label)) continue;
        work_here();
      }
      if (over()) return true;
      if (auto now = play_.game(); now && signature(*now) == start) {
        if (!hold_end_) return over();
        hold_end_ = false;
      }
    }
    return over();
  }

  // Whether the clip's finished frame ends the game (and the planner holds that back now).
  bool held_back(const std::string& scene, const std::string& path) const {
    if (!hold_end_) return false;
    auto found = data_.clips.find(scene);
    if (found == data_.clips.end()) return false;
    for (const ClipData& c : found->second) {
      if (c.path == path && c.data.work.ends_game) return true;
    }
    return false;
  }

  bool over() { return play_.scene() == "gover"; }

  bool to_play() { return enter_play(play_); }

  // The room the play is in or goes back to.
  std::string home_room() {
    const std::string here = play_.scene();
    auto g = play_.game();
    if (!g) return "p1";
    for (const auto& [k, entry] : data_.def->scenes) {
      if ("p" + std::to_string(k) == here && entry.kind == engine::SceneKind::Room) return here;
    }
    auto w = data_.ways.find(here);
    if (w != data_.ways.end()) {
      for (const Way& way : w->second) {
        if (way.control == "back_btn") return way.to;
      }
    }
    return "p1";
  }

  // Walks to the scene by the ways the data gives; false when a way is not open.
  bool go_to(const std::string& label) {
    std::set<std::string> closed;
    for (int attempt = 0; attempt < 6; ++attempt) {
      const std::string here = play_.scene();
      if (here == label) return true;
      if (data_.examine_labels.count(here) != 0) {
        close_view();
        continue;
      }
      auto path = data_.path(here, label, closed);
      if (!path) {
        play_.note("# no open way from " + here + " to " + label);
        return false;
      }
      for (const Way& way : *path) {
        const std::string from = play_.scene();
        auto g = play_.game();
        auto control = g ? g->find_path(way.control) : nullptr;
        if (!control || !play_.tap(*control, way.control)) {
          play_.note("# " + way.control + " cannot be tapped in " + from);
          closed.insert(from + ">" + way.control);
          break;
        }
        play_.settle(400);
        if (play_.scene() != way.to) {
          play_.note("# " + way.control + " in " + from + " led to " + play_.scene() + ", not " +
                     way.to);
          closed.insert(from + ">" + way.control);
          break;
        }
      }
    }
    return play_.scene() == label;
  }

  // Everything the scene offers now, again while something changes.
  void work_here() {
    for (int pass = 0; pass < 12 && !over(); ++pass) {
      auto g = play_.game();
      if (!g) return;
      const std::string before = signature(*g);
      const std::string label = g->scene_label();
      take_items();
      drop_items(label);
      solve_puzzles(label);
      if (data_.examine_labels.count(label) == 0) examine_items();
      auto now = play_.game();
      if (!now || signature(*now) == before) return;
    }
  }

  // Taps every item the scene shows and a tap reaches.
  void take_items() {
    auto g = play_.game();
    if (!g) return;
    auto bar = g->find("invMc");
    std::vector<std::pair<std::string, ObjectPtr>> items;
    std::function<void(const ObjectPtr&, const std::string&)> walk = [&](const ObjectPtr& o,
                                                                         const std::string& at) {
      for (const ObjectPtr& child : o->children()) {
        if (child == bar) continue;
        const std::string path = at.empty() ? child->name() : at + "." + child->name();
        const engine::ItemFlags* f = g->item_flags(child->name());
        if (f != nullptr && !g->var().flag(f->taken) && child->mouse_enabled()) {
          items.emplace_back(path, child);
        }
        walk(child, path);
      }
    };
    walk(g, "");
    for (const auto& [path, item] : items) {
      if (play_.tap(*item, path)) play_.settle(700);
    }
  }

  // The bar item, brought into the bar's window when it is out of sight; its point.
  std::optional<Point> bar_item(const std::string& name) {
    for (int tries = 0; tries < 12; ++tries) {
      auto g = play_.game();
      auto bar = g ? g->find("invMc") : nullptr;
      auto strip = bar ? bar->find("mc") : nullptr;
      auto item = strip ? strip->find(name) : nullptr;
      if (!item) return std::nullopt;
      play_.clear_for(*item);
      if (auto p = play_.aim(*item)) return p;
      // Out of sight: the arrow on the side it lies, held a moment.
      const double x = item->stage_bounds().centre().x;
      auto arrow = bar->find(x > 400 ? "Lbtn" : "Rbtn");
      auto at = arrow ? play_.aim(*arrow) : std::nullopt;
      if (!at) return std::nullopt;
      play_.press_for(*at, 300, x > 400 ? "Lbtn" : "Rbtn");
      play_.settle(700);
    }
    return std::nullopt;
  }

  // Drops each held item that a rule of this scene takes on its target.
  void drop_items(const std::string& label) {
    for (const engine::UseRule& rule : data_.def->rules) {
      if (rule.scene != label || held_back(label, rule.target)) continue;
      for (const std::string& piece : rule.pieces()) {
        auto g = play_.game();
        if (!g) return;
        auto held = g->inventory_names();
        if (std::find(held.begin(), held.end(), piece) == held.end()) continue;
        auto target = g->find_path(rule.target);
        if (!target || !target->on_stage() || !shown(*target)) continue;
        auto from = bar_item(piece);
        if (!from) continue;
        runtime::Rect b = target->stage_bounds();
        play_.drag(*from, b.centre(), piece + " onto " + rule.target);
        play_.settle(900);
      }
    }
  }

  ObjectPtr clip_at(const std::string& path) {
    auto g = play_.game();
    return g ? g->find_path(path) : nullptr;
  }

  bool flag(const std::string& name) {
    auto g = play_.game();
    return g && !name.empty() && g->var().has(name) && g->var().flag(name);
  }

  void tap_child(const ObjectPtr& clip, const std::string& path, const std::string& child,
                 Millis settle) {
    auto o = child.empty() ? clip : clip->find_path(child);
    if (o && play_.tap(*o, child.empty() ? path : path + "." + child)) play_.settle(settle);
  }

  void solve_puzzles(const std::string& label) {
    auto found = data_.clips.find(label);
    if (found == data_.clips.end()) return;
    // Clips tapped open first: a lever may power a puzzle beside it.
    for (const ClipData& c : found->second) {
      const KindData& k = c.data;
      auto clip = clip_at(c.path);
      if (!clip || !clip->on_stage() || !shown(*clip)) continue;
      if (k.tap_spec && !flag(k.tap_spec->flag) && !held_back(label, c.path)) {
        tap_child(clip, c.path, k.tap_spec->child, 400);
      }
    }
    for (const ClipData& c : found->second) {
      const KindData& k = c.data;
      auto clip = std::dynamic_pointer_cast<runtime::Clip>(clip_at(c.path));
      if (!clip || !clip->on_stage() || !shown(*clip) || over() || held_back(label, c.path)) {
        continue;
      }
      if (k.dial_spec) solve_dials(*k.dial_spec, clip, c.path);
      if (k.order_spec && flag(k.order_spec->clue) && !flag(k.order_spec->solved)) {
        for (int b = 1; b <= k.order_spec->buttons; ++b) {
          tap_child(clip, c.path, k.order_spec->prefix + std::to_string(b), 50);
        }
        play_.settle(400);
      }
      if (k.tile_spec && !flag(k.tile_spec->solved)) solve_tiles(*k.tile_spec, clip, c.path);
      if (k.ring_spec && !flag(k.ring_spec->solved) &&
          (k.ring_spec->gate.empty() || flag(k.ring_spec->gate))) {
        solve_ring(*k.ring_spec, clip, c.path);
      }
      if (k.rotation_spec && !flag(k.rotation_spec->solved)) {
        solve_rotation(*k.rotation_spec, clip, c.path);
      }
    }
  }

  void solve_dials(const engine::DialSpec& s, const ObjectPtr& clip, const std::string& path) {
    if (!flag(s.clue) || flag(s.solved)) return;
    for (std::size_t i = 0; i < s.solution.size(); ++i) {
      const std::string name = s.prefix + std::to_string(i + 1);
      for (int presses = 0; presses < 20; ++presses) {
        auto dial = std::dynamic_pointer_cast<runtime::Clip>(clip->find(name));
        if (!dial || dial->current_frame() >= s.solution[i] || flag(s.solved)) break;
        if (!play_.tap(*dial, path + "." + name)) break;
        play_.wait(50);
      }
    }
    play_.settle(400);
  }

  // The cells of a puzzle's places as the slide solver numbers them (from 0).
  static std::vector<std::vector<int>> from_one(const engine::Neighbours& n) {
    std::vector<std::vector<int>> out;
    for (const auto& row : n) {
      out.emplace_back();
      for (int c : row) out.back().push_back(c - 1);
    }
    return out;
  }

  void solve_tiles(const engine::TileSpec& s, const ObjectPtr& clip, const std::string& path) {
    explorer::SlidePuzzle p;
    p.neighbours = from_one(s.neighbours);
    const int tiles = static_cast<int>(s.solution.size());
    for (int k = 1; k <= tiles; ++k) {
      auto tile = clip->find(s.tiles + std::to_string(k));
      if (!tile) return;
      p.at.push_back(static_cast<int>(tile->field("pos")) - 1);
      // A tile's goal: the cell with its mark; with none, any cell but those with a mark.
      int goal = -1;
      if (s.solution[static_cast<std::size_t>(k - 1)] != 0) {
        for (std::size_t c = 0; c < s.marks.size(); ++c) {
          if (s.marks[c] == s.solution[static_cast<std::size_t>(k - 1)]) goal = static_cast<int>(c);
        }
      }
      p.goal.push_back(goal);
    }
    // A marked cell no tile's solution names must end empty (a tile moved there would show its
    // mark).
    for (std::size_t c = 0; c < s.marks.size(); ++c) {
      if (s.marks[c] != 0 &&
          std::find(s.solution.begin(), s.solution.end(), s.marks[c]) == s.solution.end()) {
        p.empty_goal = static_cast<int>(c);
      }
    }
    auto presses = explorer::solve_slides(p);
    if (!presses) return;
    for (int cell : *presses) {
      ObjectPtr tile;
      for (int k = 1; k <= tiles && !tile; ++k) {
        auto t = clip->find(s.tiles + std::to_string(k));
        if (t && static_cast<int>(t->field("pos")) == cell + 1) tile = t;
      }
      if (!tile || !play_.tap(*tile, path + "." + tile->name())) return;
      play_.wait(s.move_time + 40);
    }
    play_.settle(400);
  }

  void solve_ring(const engine::RingSpec& s, const ObjectPtr& clip, const std::string& path) {
    explorer::SlidePuzzle p;
    p.neighbours = from_one(s.neighbours);
    std::vector<ObjectPtr> holes;
    for (std::size_t h = 1; h <= s.neighbours.size(); ++h) {
      holes.push_back(clip->find(s.holes + std::to_string(h)));
      if (!holes.back()) return;
    }
    // Each disc lies on the hole its middle is over.
    for (int n = 1; n <= s.count; ++n) {
      auto piece = clip->find(s.pieces + std::to_string(n));
      if (!piece) return;
      Point m = piece->stage_bounds().centre();
      int at = -1;
      double best = 1e18;
      for (std::size_t h = 0; h < holes.size(); ++h) {
        Point c = holes[h]->stage_bounds().centre();
        double d = (c.x - m.x) * (c.x - m.x) + (c.y - m.y) * (c.y - m.y);
        if (d < best) best = d, at = static_cast<int>(h);
      }
      p.at.push_back(at);
      p.goal.push_back(n - 1);
    }
    auto presses = explorer::solve_slides(p);
    if (!presses) return;
    for (int hole : *presses) {
      if (!play_.tap(*holes[static_cast<std::size_t>(hole)],
                     path + "." + s.holes + std::to_string(hole + 1))) {
        return;
      }
      play_.wait(s.move_time + 40);
    }
    play_.settle(400);
  }

  void solve_rotation(const engine::RotationSpec& s, const ObjectPtr& clip,
                      const std::string& path) {
    const int n = static_cast<int>(s.start.size());
    std::vector<int> slot_of;
    for (int k = 1; k <= n; ++k) {
      auto piece = clip->find(s.pieces + std::to_string(k));
      if (!piece) return;
      slot_of.push_back(static_cast<int>(piece->field("val")));
    }
    // A search over where the pieces stand: each move turns one ring a slot on.
    auto turned = [&s](std::vector<int> at, std::size_t ring) {
      const auto& slots = s.rings[ring].slots;
      for (int& slot : at) {
        for (std::size_t i = 0; i + 1 < slots.size(); ++i) {
          if (slot == slots[i]) {
            slot = slots[i + 1];
            break;
          }
        }
      }
      return at;
    };
    std::map<std::vector<int>, std::pair<std::vector<int>, int>> came;
    std::vector<std::vector<int>> todo{slot_of};
    came[slot_of] = {{}, -1};
    std::vector<int> goal;
    for (int k = 1; k <= n; ++k) goal.push_back(k);
    std::vector<int> rings;
    for (std::size_t i = 0; i < todo.size(); ++i) {
      if (todo[i] == goal) {
        for (auto k = todo[i]; came[k].second != -1; k = came[k].first)
          rings.push_back(came[k].second);
        std::reverse(rings.begin(), rings.end());
        break;
      }
      for (std::size_t r = 0; r < s.rings.size(); ++r) {
        auto next = turned(todo[i], r);
        if (came.count(next) != 0) continue;
        came[next] = {todo[i], static_cast<int>(r)};
        todo.push_back(next);
      }
    }
    if (came.count(goal) == 0) return;
    for (int r : rings) {
      const int first = s.rings[static_cast<std::size_t>(r)].slots.front();
      ObjectPtr lead;
      for (int k = 1; k <= n && !lead; ++k) {
        auto piece = clip->find(s.pieces + std::to_string(k));
        if (piece && static_cast<int>(piece->field("val")) == first) lead = piece;
      }
      if (!lead || !play_.tap(*lead, path + "." + lead->name())) return;
      play_.wait(s.settle + 40);
    }
    play_.settle(400);
  }

  // Opens each bar item that has an examine view, works in it and closes it.
  void examine_items() {
    for (const engine::ExamineView& view : data_.def->examine_views) {
      for (const std::string& item : view.items) {
        auto g = play_.game();
        if (!g || over()) return;
        auto held = g->inventory_names();
        if (std::find(held.begin(), held.end(), item) == held.end()) continue;
        const std::string here = g->scene_label();
        auto at = bar_item(item);
        if (!at) continue;
        play_.tap(*at, item + " in the bar");
        play_.settle(400);
        if (play_.scene() != view.label) continue;
        work_here();
        close_view();
        if (play_.scene() != here) go_to(here);
      }
    }
  }

  void close_view() {
    auto g = play_.game();
    if (!g) return;
    if (auto close = g->find("closebtn")) {
      if (play_.tap(*close, "closebtn")) play_.settle(400);
    }
  }

 private:
  Play& play_;
  const GameData& data_;
  bool hold_end_ = false;
};

// ---- Random play biased to progress ----

class Walker {
 public:
  Walker(Play& play, const GameData& data, std::uint64_t seed)
      : play_(play), data_(data), planner_(play, data), rng_(seed) {}

  // One act: mostly a step the planner would take, sometimes a way to another scene, a random
  // tap or drag, or a wait.
  void step() {
    auto g = play_.game();
    const std::string scene = play_.scene();
    if (!g || scene.empty() || scene[0] != 'p') {
      if (scene == "gover") {
        if (auto again = play_.find("playAgain")) play_.tap(*again, "playAgain");
        play_.settle(400);
        return;
      }
      planner_.to_play();
      return;
    }
    // A panel of the game open over the play (its options or its pause card): now and then a
    // press on one of its buttons.
    for (const char* name : {"pauseMc", "walkBg"}) {
      auto panel = g->find(name);
      if (panel && shown(*panel) && rng_.chance(400)) return random_input(*panel);
    }
    // Now and then the options and their pause, which puts the clock on hold.
    if (rng_.chance(10)) {
      play_.tidy = false;
      if (auto options = g->find("walkthrough"); options && play_.tap(*options, "walkthrough")) {
        play_.wait(300);
        if (auto pause = g->find("pauseBtn"); pause && play_.tap(*pause, "pauseBtn")) {
          play_.wait(rng_.between(100, 3000));
        }
      }
      play_.tidy = true;
      return;
    }
    int roll = static_cast<int>(rng_.below(100));
    if (roll < 15) {
      // A scene picked at random, and everything it offers now.
      auto order = data_.reachable(planner_.home_room());
      if (planner_.go_to(order[rng_.below(order.size())])) planner_.work_here();
      return;
    }
    if (roll < 50) return useful(*g);
    if (roll < 75) return walk(scene);
    if (roll < 90) return random_input(*g);
    play_.wait(rng_.between(10, 2000));
  }

 private:
  // Something of the scene that the game's data says is part of a solution: an item, a drop, one
  // press of a puzzle, a view opened or closed.
  void useful(engine::GameRoot& g) {
    std::vector<std::function<void()>> acts;
    const std::string label = g.scene_label();
    acts.push_back([this] { planner_.take_items(); });
    acts.push_back([this, label] { planner_.drop_items(label); });
    auto found = data_.clips.find(label);
    if (found != data_.clips.end()) {
      for (const ClipData& c : found->second) {
        auto clip = g.find_path(c.path);
        if (!clip) continue;
        // A press on any of the clip's parts that take input.
        std::vector<ObjectPtr> parts;
        std::function<void(const ObjectPtr&)> gather = [&](const ObjectPtr& o) {
          for (const ObjectPtr& child : o->children()) {
            if (child->mouse_enabled() && play_.aim(*child)) parts.push_back(child);
            gather(child);
          }
        };
        gather(clip);
        if (play_.aim(*clip)) parts.push_back(clip);
        for (const ObjectPtr& part : parts) {
          acts.push_back([this, part, path = c.path] {
            play_.tap(*part, path + "." + part->name());
            play_.wait(rng_.chance(500) ? 50 : 1100);
          });
        }
        // Now and then the whole puzzle at once.
        if (rng_.chance(200)) acts.push_back([this, label] { planner_.solve_puzzles(label); });
      }
    }
    if (data_.examine_labels.count(label) != 0) {
      acts.push_back([this] { planner_.close_view(); });
    } else {
      for (const engine::ExamineView& view : data_.def->examine_views) {
        for (const std::string& item : view.items) {
          acts.push_back([this, item] {
            if (auto at = planner_.bar_item(item)) {
              play_.tap(*at, item + " in the bar");
              play_.settle(400);
            }
          });
        }
      }
    }
    acts[rng_.below(acts.size())]();
  }

  void walk(const std::string& scene) {
    auto w = data_.ways.find(scene);
    if (data_.examine_labels.count(scene) != 0 || w == data_.ways.end() || w->second.empty()) {
      return planner_.close_view();
    }
    const Way& way = w->second[rng_.below(w->second.size())];
    auto g = play_.game();
    auto control = g ? g->find_path(way.control) : nullptr;
    if (control && play_.tap(*control, way.control)) play_.settle(400);
  }

  // A tap on anything under `within` that takes input, or a bar item dragged onto it.
  void random_input(DisplayObject& within) {
    auto game = play_.game();
    if (!game) return;
    engine::GameRoot& g = *game;
    std::vector<ObjectPtr> objects;
    std::function<void(const ObjectPtr&)> gather = [&](const ObjectPtr& o) {
      for (const ObjectPtr& child : o->children()) {
        if (child->mouse_enabled() && child->name() != "home" && play_.aim(*child)) {
          objects.push_back(child);
        }
        gather(child);
      }
    };
    play_.tidy = false;
    gather(within.shared_from_this());
    if (objects.empty()) {
      play_.tidy = true;
      return;
    }
    const ObjectPtr& o = objects[rng_.below(objects.size())];
    auto held = g.inventory_names();
    if (!held.empty() && rng_.chance(500)) {
      const std::string item = held[rng_.below(held.size())];
      auto from = planner_.bar_item(item);
      auto to = play_.aim(*o);
      if (from && to) play_.drag(*from, *to, item + " onto " + o->name());
    } else {
      play_.tap(*o, o->name());
    }
    play_.settle(rng_.chance(500) ? 100 : 900);
    play_.tidy = true;
  }

  Play& play_;
  const GameData& data_;
  Planner planner_;
  Rng rng_;
};

// ---- Samples in forked copies ----

struct Outcome {
  bool finished = false;
  std::set<std::string> flags;  // set during the planner's play
  std::string script;           // for a failure: the replay
};

// The flags set in the store now.
std::set<std::string> flags_set(Play& play) {
  std::set<std::string> out;
  auto g = play.game();
  if (!g) return out;
  for (const std::string& name : g->var().names()) {
    auto v = g->var().value(name);
    if (v && std::holds_alternative<bool>(*v) && std::get<bool>(*v)) out.insert(name);
  }
  return out;
}

// A child's report on its pipe: "1" or "0", the flags it saw set, and for a failure the script.
struct Child {
  pid_t pid = 0;
  int fd = -1;
  long sample = 0;
  std::size_t prefix = 0;
};

void write_all(int fd, const std::string& s) {
  std::size_t done = 0;
  while (done < s.size()) {
    ssize_t n = ::write(fd, s.data() + done, s.size() - done);
    if (n <= 0) return;
    done += static_cast<std::size_t>(n);
  }
}

std::string read_all(int fd) {
  std::string out;
  char buffer[65536];
  while (true) {
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n <= 0) break;
    out.append(buffer, static_cast<std::size_t>(n));
  }
  return out;
}

// Runs the planner in a forked copy of the play as it stands; the parent reads the outcome later.
Child start_sample(Play& play, const GameData& data, long sample) {
  int fds[2];
  if (::pipe(fds) != 0) {
    std::perror("escape-trio-explorer: pipe");
    std::exit(2);
  }
  // The state's own line: the play's next wait must not run into its last one.
  play.note("# state " + std::to_string(sample) + " sampled here");
  std::fflush(stdout);
  pid_t pid = ::fork();
  if (pid < 0) {
    std::perror("escape-trio-explorer: fork");
    std::exit(2);
  }
  if (pid == 0) {
    ::close(fds[0]);
    // A line of its own first, so that no wait of the planner's runs into the play's last one.
    play.note("# the planner's attempt from the sampled state");
    const std::size_t prefix = play.lines().size() - 1;
    std::set<std::string> seen = flags_set(play);
    Planner planner(play, data);
    bool finished = false;
    try {
      finished = planner.finish(sample % 2 == 1);
    } catch (const std::exception& e) {
      play.note(std::string("# the planner stopped on an error: ") + e.what());
    }
    std::string report = finished ? "1\n" : "0\n";
    for (const std::string& f : flags_set(play)) seen.insert(f);
    for (const std::string& f : seen) report += f + " ";
    report += "\n";
    if (!finished) {
      for (std::size_t i = prefix; i < play.lines().size(); ++i) report += play.lines()[i] + "\n";
    }
    write_all(fds[1], report);
    ::close(fds[1]);
    ::_exit(0);
  }
  ::close(fds[1]);
  return Child{pid, fds[0], sample, play.lines().size()};
}

Outcome end_sample(const Child& c) {
  std::string report = read_all(c.fd);
  ::close(c.fd);
  int status = 0;
  ::waitpid(c.pid, &status, 0);
  Outcome o;
  std::istringstream in(report);
  std::string line;
  if (!std::getline(in, line) || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    o.script = "# the planner's copy ended abnormally\n";
    return o;
  }
  o.finished = line == "1";
  if (std::getline(in, line)) {
    std::istringstream words(line);
    std::string f;
    while (words >> f) o.flags.insert(f);
  }
  o.script.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return o;
}

struct Report {
  long samples = 0, finished = 0, walk_game_overs = 0, steps = 0;
  std::size_t deepest = 0;  // the most flags set at once in the play
  std::set<std::string> flags;
  std::size_t all_flags = 0;
  std::vector<std::string> missed;  // flags never set
  std::vector<std::string> failures;
};

Report explore(const app::GameEntry& game, const app::MenuModules& menu, std::uint64_t seed,
               long samples, int jobs, const std::string& out_dir, const std::string& trace) {
  Report r;
  Play play(game, menu);
  if (!play.has_card()) {
    r.failures.push_back(game.module + ": no card on the menu, not explored");
    return r;
  }
  enter_play(play);
  auto root = play.game();
  if (!root) {
    r.failures.push_back(game.module + ": its card did not open it");
    return r;
  }
  const GameData data(root->package());
  Walker walker(play, data, seed);
  Rng rng(seed ^ 0x5eedull);
  std::vector<Child> running;
  auto collect = [&](const Child& c) {
    Outcome o = end_sample(c);
    r.flags.insert(o.flags.begin(), o.flags.end());
    if (o.finished) {
      ++r.finished;
      return;
    }
    const std::string file = out_dir + "/explorer-" + game.module + "-seed" + std::to_string(seed) +
                             "-sample" + std::to_string(c.sample) + ".script";
    std::ofstream script(file);
    script << "# escape-trio-explorer --game " << game.module << " --seed " << seed << ": sample "
           << c.sample << ", which the planner could not finish\n";
    for (std::size_t i = 0; i < c.prefix; ++i) script << play.lines()[i] << "\n";
    script << o.script << "expect scene gover\n";
    r.failures.push_back(game.module + ": sample " + std::to_string(c.sample) +
                         " not finished; replay: escape-trio --headless --script " + file);
  };
  std::string last_scene;
  long steps = 0;
  while (r.samples < samples) {
    walker.step();
    ++steps;
    const std::string scene = play.scene();
    if (scene == "gover" && last_scene != "gover") ++r.walk_game_overs;
    last_scene = scene;
    const std::set<std::string> now_set = flags_set(play);
    r.deepest = std::max(r.deepest, now_set.size());
    r.flags.insert(now_set.begin(), now_set.end());
    // About one act in seventeen is sampled, so that the play gets far between two samples.
    if (!rng.chance(60)) continue;
    running.push_back(start_sample(play, data, ++r.samples));
    if (static_cast<int>(running.size()) >= jobs) {
      collect(running.front());
      running.erase(running.begin());
    }
  }
  for (const Child& c : running) collect(c);
  if (!trace.empty()) {
    std::ofstream out(trace);
    out << "# escape-trio-explorer --game " << game.module << " --seed " << seed
        << ": the random play\n";
    for (const std::string& line : play.lines()) out << line << "\n";
  }
  r.steps = steps;
  r.all_flags = 0;
  for (const std::string& name : root->var().names()) {
    auto v = root->var().value(name);
    if (v && std::holds_alternative<bool>(*v)) {
      ++r.all_flags;
      if (r.flags.count(name) == 0) r.missed.push_back(name);
    }
  }
  return r;
}

const char* kUsage =
    "usage: escape-trio-explorer [--game NAME] [--samples N] [--seed N] [--jobs N] [--out DIR]\n"
    "                            [--trace FILE]\n"
    "  --game NAME  only this game (%s; default: every one)\n"
    "  --samples N  states sampled per game, each finished by the planner (default 200)\n"
    "  --seed N     the seed of the random play (default 1)\n"
    "  --jobs N     samples played at once, each in its own process (default 2)\n"
    "  --out DIR    where the replay scripts of failures go (default .)\n"
    "  --trace FILE write the random play as a script (with --game)\n";

}  // namespace

int main(int argc, char** argv) {
  std::uint64_t seed = 1;
  long samples = 200, jobs = 2;
  std::string only, out_dir = ".", trace;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
    char* end = nullptr;
    if (value == nullptr) {
    } else if (arg == "--seed") {
      seed = std::strtoull(value, &end, 10);
    } else if (arg == "--samples") {
      samples = std::strtol(value, &end, 10);
    } else if (arg == "--jobs") {
      jobs = std::strtol(value, &end, 10);
    } else if (arg == "--game" || arg == "--out" || arg == "--trace") {
      (arg == "--game" ? only : arg == "--out" ? out_dir : trace) = value;
      end = argv[i + 1] + std::string(value).size();
    }
    if (end == nullptr || *end != '\0' || end == value || samples < 0 || jobs < 1 || jobs > 64) {
      std::fprintf(stderr, kUsage, app::game_names().c_str());
      return 2;
    }
    ++i;
  }
  if (!trace.empty() && only.empty()) {
    std::fprintf(stderr, "escape-trio-explorer: --trace needs --game: one script per game\n");
    return 2;
  }
  if (!only.empty() && app::find_game(only) == nullptr) {
    std::fprintf(stderr, "escape-trio-explorer: no game %s (games: %s)\n", only.c_str(),
                 app::game_names().c_str());
    return 2;
  }
  app::MenuModules menu;
  app::add_games(menu, app::GameSettings{app::assets_dir(), app::kDefaultStoreUrl});
  std::printf("explorer: seed %llu, %ld samples per game, %ld at once\n",
              static_cast<unsigned long long>(seed), samples, jobs);
  int status = 0;
  for (const app::GameEntry& game : app::games()) {
    if (!only.empty() && game.module != only) continue;
    auto start = std::chrono::steady_clock::now();
    Report r = explore(game, menu, seed, samples, static_cast<int>(jobs), out_dir, trace);
    double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf(
        "%s: %ld states sampled along %ld acts of play (at most %zu flags set at once, %ld game "
        "overs), %ld finished by the planner; %zu of %zu flags reached; %.1f s\n",
        game.module.c_str(), r.samples, r.steps, r.deepest, r.walk_game_overs, r.finished,
        r.flags.size(), r.all_flags, wall);
    if (!r.missed.empty()) {
      std::printf("%s: flags never set:", game.module.c_str());
      for (const std::string& f : r.missed) std::printf(" %s", f.c_str());
      std::printf("\n");
    }
    for (const std::string& f : r.failures) std::printf("%s\n", f.c_str());
    if (!r.failures.empty()) status = 1;
  }
  std::printf("explorer: %s\n", status == 0 ? "every sampled state finished" : "FAILED");
  return status;
}
