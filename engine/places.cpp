#include "engine/places.h"

#include <algorithm>
#include <functional>

#include "engine/feedback.h"
#include "engine/game_root.h"
#include "engine/layout.h"

namespace engine {

using runtime::Clip;
using runtime::DisplayObject;
using runtime::Ease;
using runtime::EventType;
using runtime::Millis;
using runtime::ObjectPtr;
using runtime::Point;
using runtime::Prop;

namespace {

// What the dark face of a ring puzzle says when a piece moves while its gate is shut.
constexpr const char* kGateNote = "gate_note";
constexpr const char* kGateWords = "No power yet: these moves do not count";
// What a slot rotation says when a piece that turns no ring is pressed.
constexpr const char* kTurnNote = "turn_note";
constexpr const char* kTurnWords = "Only a ringed piece turns its loop";

// Children `base` + 1 .. `base` + `count`, each checked.
std::vector<std::string> bind_children(KindBinder& b, const std::string& base, int count) {
  std::vector<std::string> names = numbered(base, count);
  for (const std::string& name : names) b.child(name);
  return names;
}

// The children of a made clip by these names, null where one is missing.
std::vector<ObjectPtr> find_all(const Clip& clip, const std::vector<std::string>& names) {
  std::vector<ObjectPtr> out;
  for (const std::string& name : names) out.push_back(clip.find(name));
  return out;
}

// Where an object stands in its parent.
Point position(const DisplayObject& o) {
  return {o.x(), o.y()};
}

// A straight move to `to` in `ms`, easing out; `then` runs when it ends.
void slide(GameRoot& game, const ObjectPtr& piece, Point to, Millis ms,
           std::function<void()> then) {
  game.runtime()
      .tween(piece)
      .to(Prop::X, to.x)
      .to(Prop::Y, to.y)
      .during(ms)
      .via(Ease::QuadOut)
      .then(std::move(then))
      .start();
}

// What the puzzles here share: a solved flag, an input lock and the finished frame's work. Frame
// 1 stops, sets up the unsolved puzzle (`set_up`) and shows the finished frame at once when the
// puzzle is solved; the finished frame stops and does its work each time it is reached.
class PlacePuzzle : public ClipKind {
 public:
  PlacePuzzle(InputLock lock, LastFrameWork work) : lock_(lock), work_(std::move(work)) {}

  std::vector<std::string> offered_items() const override { return work_.work().offers; }

  void attach(Clip& clip, GameRoot& game) const override {
    GameRoot* g = &game;
    const int last = finished_frame(clip);
    FrameScripts scripts;
    scripts.add(1, [this, g, last](Clip& c) {
      c.stop();
      set_up(c, *g);
      if (g->var().flag(solved_)) c.goto_and_stop(last);
    });
    scripts.lock(game, lock_);
    scripts.add(last, [this, g](Clip& c) {
      c.stop();
      show_solved(c);
      work_.run(c, *g);
    });
    scripts.install(clip);
  }

 protected:
  // Prepares the unsolved puzzle on frame 1, each time the clip shows.
  virtual void set_up(Clip& c, GameRoot& g) const = 0;
  // Shows the solved puzzle's controls taking no press, on its finished frame.
  virtual void show_solved(Clip& c) const = 0;

  // The solved flag, the solving animation, the lock and the work, checked.
  void bind_solving(KindBinder& b, const std::string& solved) {
    solved_ = b.flag(solved);
    b.frame(2, "the solving animation");
    if (lock_.off > 0) {
      b.frame(lock_.on, "the input lock");
      b.frame(lock_.off, "the input lock's end");
    }
    work_.bind(b);
  }
  // "sets FLAG; input lock ...; finished frame ..." for the dump.
  std::string describe_solving(const std::string& solved) const {
    return "sets " + solved + "; " + describe_lock(lock_) + "; finished frame " + work_.describe();
  }
  bool solved(GameRoot& game) const { return game.var().flag(solved_); }
  // Sets the solved flag and plays the solving animation of the puzzle, if it is still there.
  void solve(Clip* puzzle, GameRoot& game) const {
    game.var().set_flag(solved_, true);
    if (puzzle != nullptr) puzzle->goto_and_play(2);
  }

 private:
  InputLock lock_;
  BoundWork work_;
  FlagRef solved_;
};

// Numbered places with their neighbours: what the tiles and the rings share.
class Places {
 public:
  // Checks the places' children and that the table names only places of its own.
  void bind(KindBinder& b, const std::string& base, const Neighbours& table) {
    table_ = table;
    names_ = bind_children(b, base, static_cast<int>(table.size()));
    for (std::size_t i = 0; i < table.size(); ++i) {
      for (int n : table[i]) {
        if (n < 1 || n > count() || n == static_cast<int>(i) + 1) {
          b.fault(names_[i] + "'s neighbours name " + std::to_string(n) + ", no other place of " +
                  names_.front() + "-" + names_.back());
        }
      }
    }
  }
  int count() const { return static_cast<int>(names_.size()); }
  const std::vector<std::string>& names() const { return names_; }
  // The first neighbour of place `from` that is empty, or 0.
  int first_empty(int from, const std::function<bool(int)>& empty) const {
    if (from < 1 || from > count()) return 0;
    for (int n : table_[from - 1]) {
      if (empty(n)) return n;
    }
    return 0;
  }

 private:
  Neighbours table_;
  std::vector<std::string> names_;
};

class TileKind : public PlacePuzzle {
 public:
  explicit TileKind(TileSpec data) : PlacePuzzle(data.lock, data.work), spec_(std::move(data)) {}

  std::string kind_name() const override { return "sliding tiles"; }
  void read(KindReader& reader) const override { reader.tiles(spec_); }

  void bind(KindBinder& b) override {
    cells_.bind(b, spec_.cells, spec_.neighbours);
    tiles_ = bind_children(b, spec_.tiles, static_cast<int>(spec_.solution.size()));
    if (spec_.marks.size() != spec_.neighbours.size()) {
      b.fault("the cells " + spec_.cells + "1-" + std::to_string(cells_.count()) + " have " +
              std::to_string(spec_.marks.size()) + " marks");
    }
    if (tiles_.empty() || tiles_.size() >= spec_.neighbours.size()) {
      b.fault("the " + std::to_string(tiles_.size()) + " tiles leave no cell of " +
              std::to_string(cells_.count()) + " empty");
    }
    bind_solving(b, spec_.solved);
  }

  std::string describe() const override {
    return kind_name() + ": tiles " + spec_.tiles + "1-" + spec_.tiles +
           std::to_string(spec_.solution.size()) + " in cells " + spec_.cells + "1-" + spec_.cells +
           std::to_string(spec_.neighbours.size()) +
           ", a click moves a tile to an empty neighbour in " + std::to_string(spec_.move_time) +
           " ms; solved at marks " + join_numbers(spec_.solution) + "; " +
           describe_solving(spec_.solved);
  }

 private:
  // Tile k in cell k, the cells past the last tile empty, nothing moved yet.
  void set_up(Clip& c, GameRoot& g) const override {
    std::vector<ObjectPtr> cells = find_all(c, cells_.names());
    for (std::size_t i = 0; i < cells.size(); ++i) {
      if (!cells[i]) continue;
      cells[i]->set_field("pos", static_cast<double>(i + 1));
      cells[i]->set_field("val", i < tiles_.size() ? 1 : 0);
      cells[i]->set_field("ans", i < spec_.marks.size() ? spec_.marks[i] : 0);
    }
    std::vector<ObjectPtr> tiles = find_all(c, tiles_);
    for (std::size_t i = 0; i < tiles.size(); ++i) {
      if (!tiles[i]) continue;
      tiles[i]->set_field("pos", static_cast<double>(i + 1));
      tiles[i]->set_field("ans", 0);
      if (cells[i]) tiles[i]->set_position(position(*cells[i]));
      tiles[i]->set_hand_cursor(true);
      Clip* puzzle = &c;
      GameRoot* game = &g;
      DisplayObject* tile = tiles[i].get();
      tiles[i]->on(EventType::Press, [this, game, tile](runtime::Event&) {
        if (!solved(*game)) feedback::pressed(*tile);
      });
      tiles[i]->on(EventType::Click,
                   [this, puzzle, game, tile](runtime::Event&) { click(*puzzle, *tile, *game); });
    }
  }

  // The tiles take no press: the plain ones fade, those of the picture they make stay bright.
  void show_solved(Clip& c) const override {
    std::vector<ObjectPtr> tiles = find_all(c, tiles_);
    for (std::size_t i = 0; i < tiles.size(); ++i) {
      if (!tiles[i]) continue;
      if (spec_.solution[i] == 0) {
        feedback::set_inert(*tiles[i], true);
      } else {
        tiles[i]->set_hand_cursor(false);
      }
    }
  }

  // The tile moves to the first empty neighbour of its cell, with the puzzle's input off; with
  // none empty it says no.
  void click(Clip& puzzle, DisplayObject& tile, GameRoot& game) const {
    if (solved(game)) return;
    const int from = static_cast<int>(tile.field("pos"));
    auto cell = [&](int k) { return puzzle.find(cells_.names()[k - 1]); };
    const int to = cells_.first_empty(from, [&](int k) {
      ObjectPtr o = cell(k);
      return o && o->field("val") == 0;
    });
    if (to == 0) {
      feedback::refused(tile);
      return;
    }
    puzzle.set_mouse_children(false);
    Clip* p = &puzzle;
    GameRoot* g = &game;
    DisplayObject* t = &tile;
    slide(game, tile.shared_from_this(), position(*cell(to)), spec_.move_time,
          [this, p, g, t, from, to] { arrive(*p, *t, *g, from, to); });
  }

  // The move's end: the input on again, the numbers of the tile and its two cells, the test.
  void arrive(Clip& puzzle, DisplayObject& tile, GameRoot& game, int from, int to) const {
    puzzle.set_mouse_children(true);
    ObjectPtr old_cell = puzzle.find(cells_.names()[from - 1]);
    ObjectPtr new_cell = puzzle.find(cells_.names()[to - 1]);
    if (!old_cell || !new_cell) return;
    tile.set_field("pos", to);
    new_cell->set_field("val", 1);
    old_cell->set_field("val", 0);
    tile.set_field("ans", new_cell->field("ans"));
    for (std::size_t i = 0; i < tiles_.size(); ++i) {
      ObjectPtr t = puzzle.find(tiles_[i]);
      if (!t || t->field("ans") != spec_.solution[i]) return;
    }
    show_solved(puzzle);
    solve(&puzzle, game);
  }

  TileSpec spec_;
  Places cells_;
  std::vector<std::string> tiles_;
};

class RingKind : public PlacePuzzle {
 public:
  explicit RingKind(RingSpec data) : PlacePuzzle(data.lock, data.work), spec_(std::move(data)) {}

  std::string kind_name() const override { return "ring puzzle"; }
  void read(KindReader& reader) const override { reader.ring(spec_); }

  void bind(KindBinder& b) override {
    holes_.bind(b, spec_.holes, spec_.neighbours);
    pieces_ = bind_children(b, spec_.pieces, spec_.count);
    if (spec_.count < 1 || spec_.count >= holes_.count()) {
      b.fault("the " + std::to_string(spec_.count) + " pieces leave no hole of " +
              std::to_string(holes_.count()) + " empty");
    }
    if (!spec_.gate.empty()) gate_ = b.flag(spec_.gate);
    if (!spec_.dark.empty()) {
      b.child(spec_.dark);
      if (spec_.gate.empty())
        b.fault(spec_.dark + " shows while the gate is shut, but no gate is named");
    }
    bind_solving(b, spec_.solved);
  }

  std::string describe() const override {
    std::string out = kind_name() + ": pieces " + spec_.pieces + "1-" + spec_.pieces +
                      std::to_string(spec_.count) + " on holes " + spec_.holes + "1-" +
                      spec_.holes + std::to_string(spec_.neighbours.size()) +
                      ", a press moves a hole's piece to an empty neighbour in " +
                      std::to_string(spec_.move_time) + " ms; solved with every piece on its hole";
    if (!spec_.gate.empty()) out += " once " + spec_.gate;
    if (!spec_.dark.empty()) out += ", " + spec_.dark + " shown until then";
    return out + "; " +
           describe_solving(spec_.solved + " " + std::to_string(spec_.solve_delay) + " ms later");
  }

 private:
  // What one showing of the puzzle keeps: the holes' press handlers, whether a piece moves, and
  // whether it is won.
  struct Showing {
    std::vector<std::pair<std::weak_ptr<DisplayObject>, runtime::ResourceId>> presses;
    bool moving = false;
    bool won = false;
  };

  // Holes 1 .. count hold a piece, the others are empty; every hole a button.
  void set_up(Clip& c, GameRoot& g) const override {
    auto showing = std::make_shared<Showing>();
    std::vector<ObjectPtr> holes = find_all(c, holes_.names());
    for (std::size_t i = 0; i < holes.size(); ++i) {
      if (!holes[i]) continue;
      holes[i]->set_field("id", static_cast<int>(i) < spec_.count ? 1 : 0);
      holes[i]->set_hand_cursor(true);
      Clip* puzzle = &c;
      GameRoot* game = &g;
      const int hole = static_cast<int>(i) + 1;
      runtime::ResourceId id =
          holes[i]->on(EventType::Press, [this, puzzle, game, showing, hole](runtime::Event&) {
            press(*puzzle, *game, showing, hole);
          });
      showing->presses.emplace_back(holes[i], id);
    }
    show_gate(c, g);
  }

  void show_solved(Clip& c) const override {
    for (const ObjectPtr& hole : find_all(c, holes_.names())) {
      if (hole) feedback::set_inert(*hole, true);
    }
  }

  // The dark child shows exactly while the gate is shut. The gate opens elsewhere in the scene
  // (a lever pulled beside the puzzle), so each frame looks until it is open; the gate never
  // shuts again in a play.
  void show_gate(Clip& c, GameRoot& g) const {
    ObjectPtr dark = spec_.dark.empty() ? nullptr : c.find(spec_.dark);
    if (!dark) return;
    GameRoot* game = &g;
    std::weak_ptr<DisplayObject> weak = dark;
    auto show = [this, game, weak] {
      ObjectPtr d = weak.lock();
      const bool shut = !game->var().flag(gate_);
      if (d && d->visible() != shut) d->set_visible(shut);
      return shut;
    };
    if (!show()) return;
    auto looking = std::make_shared<runtime::ResourceId>(0);
    Clip* clip = &c;
    *looking = c.on(EventType::Frame, [show, clip, looking](runtime::Event&) {
      if (!show()) clip->off(*looking);
    });
  }

  // The first piece whose bounds overlap the hole's, or null.
  ObjectPtr piece_on(const Clip& puzzle, const DisplayObject& hole) const {
    const runtime::Rect at = hole.stage_bounds();
    for (const ObjectPtr& piece : find_all(puzzle, pieces_)) {
      if (piece && piece->stage_bounds().intersects(at)) return piece;
    }
    return nullptr;
  }

  // The piece on hole `from` moves to its first empty neighbour. While a piece moves the rings
  // take no press: one that lies on two holes on its way would be found on either. A press that
  // moves nothing says no with a light alone, as turning the hole would move its bounds.
  void press(Clip& puzzle, GameRoot& game, const std::shared_ptr<Showing>& showing,
             int from) const {
    auto hole = [&](int k) { return puzzle.find(holes_.names()[k - 1]); };
    ObjectPtr start = hole(from);
    if (showing->won || !start) return;
    ObjectPtr piece;
    if (!showing->moving && start->field("id") != 0) piece = piece_on(puzzle, *start);
    const int to = !piece ? 0 : holes_.first_empty(from, [&](int k) {
      ObjectPtr o = hole(k);
      return o && o->field("id") == 0;
    });
    // With the gate shut no move wins: the dark face says so at any press.
    if (gate_.valid() && !game.var().flag(gate_) && !spec_.dark.empty()) {
      if (ObjectPtr dark = puzzle.find(spec_.dark)) {
        feedback::say(*dark, kGateNote, kGateWords);
      }
    }
    if (to == 0) {
      feedback::refused_still(*start);
      return;
    }
    feedback::pressed(*start);
    hole(to)->set_field("id", 1);
    start->set_field("id", 0);
    showing->moving = true;
    Clip* p = &puzzle;
    GameRoot* g = &game;
    slide(game, piece, position(*hole(to)), spec_.move_time, [this, p, g, showing] {
      showing->moving = false;
      moved(*p, *g, showing);
    });
  }

  // A move's end: with the gate open and every piece on its own hole, the puzzle is won.
  void moved(Clip& puzzle, GameRoot& game, const std::shared_ptr<Showing>& showing) const {
    if (showing->won || (gate_.valid() && !game.var().flag(gate_))) return;
    for (int k = 1; k <= spec_.count; ++k) {
      ObjectPtr hole = puzzle.find(holes_.names()[k - 1]);
      ObjectPtr piece = puzzle.find(pieces_[k - 1]);
      if (!hole || !piece || !piece->stage_bounds().intersects(hole->stage_bounds())) return;
    }
    showing->won = true;
    for (auto& [weak, id] : showing->presses) {
      if (ObjectPtr hole = weak.lock()) {
        hole->off(id);
        feedback::set_inert(*hole, true);
      }
    }
    // The play's, not the clip's: the win stands even if the scene is left in the meantime.
    GameRoot* g = &game;
    std::weak_ptr<DisplayObject> clip = puzzle.shared_from_this();
    game.runtime().delay(
        spec_.solve_delay,
        [this, g, clip] { solve(std::dynamic_pointer_cast<Clip>(clip.lock()).get(), *g); },
        game.play_scope());
  }

  RingSpec spec_;
  Places holes_;
  std::vector<std::string> pieces_;
  FlagRef gate_;
};

// The pressed piece's way round its ring: two quadratic curves, the first bent by path point 1
// and the second by path point 2, meeting halfway between the two points, where both run along
// the line between them; so the way is smooth and each half takes half the time, evenly.
void curve(GameRoot& game, const ObjectPtr& piece, Point via1, Point via2, Point end, Millis ms) {
  runtime::Runtime* rt = &game.runtime();
  const Point half{(via1.x + via2.x) / 2, (via1.y + via2.y) / 2};
  std::weak_ptr<DisplayObject> weak = piece;
  rt->tween(piece)
      .along(via1, half)
      .during(ms / 2)
      .via(Ease::Linear)
      .then([rt, weak, via2, end, rest = ms - ms / 2] {
        if (ObjectPtr p = weak.lock()) {
          rt->tween(p).along(via2, end).during(rest).via(Ease::Linear).start();
        }
      })
      .start();
}

class RotationKind : public PlacePuzzle {
 public:
  explicit RotationKind(RotationSpec data)
      : PlacePuzzle(data.lock, data.work), spec_(std::move(data)) {}

  std::string kind_name() const override { return "slot rotation"; }
  void read(KindReader& reader) const override { reader.rotation(spec_); }

  void bind(KindBinder& b) override {
    const int slots = static_cast<int>(spec_.start.size());
    pieces_ = bind_children(b, spec_.pieces, slots);
    markers_ = bind_children(b, spec_.markers, slots);
    std::vector<int> sorted = spec_.start;
    std::sort(sorted.begin(), sorted.end());
    for (int k = 1; k <= slots; ++k) {
      if (sorted[k - 1] != k) {
        b.fault("the pieces' start slots " + join_numbers(spec_.start) + " are not slots 1-" +
                std::to_string(slots) + " once each");
        break;
      }
    }
    for (const SlotRing& ring : spec_.rings) {
      const std::vector<int>& s = ring.slots;
      const bool in_range =
          std::all_of(s.begin(), s.end(), [&](int n) { return n >= 1 && n <= slots; });
      if (s.size() < 3 || s.front() != s.back() || !in_range) {
        b.fault("the ring " + join_numbers(s) + " is no ring of slots 1-" + std::to_string(slots));
      }
      for (const std::string& via : ring.via) b.child(via);
    }
    bind_solving(b, spec_.solved);
  }

  std::string describe() const override {
    std::vector<std::string> rings;
    for (const SlotRing& r : spec_.rings) {
      rings.push_back(join_numbers(r.slots) + " by " + r.via[0] + " " + r.via[1]);
    }
    return kind_name() + ": pieces " + spec_.pieces + "1-" + spec_.pieces +
           std::to_string(spec_.start.size()) + " from slots " + join_numbers(spec_.start) +
           ", turned on rings " + join(rings) + "; solved with every piece moved home; " +
           describe_solving(spec_.solved);
  }

 private:
  void set_up(Clip& c, GameRoot& g) const override {
    std::vector<ObjectPtr> markers = find_all(c, markers_);
    for (std::size_t i = 0; i < markers.size(); ++i) {
      if (!markers[i]) continue;
      markers[i]->set_field("val", static_cast<double>(i + 1));
      markers[i]->set_field("ans", static_cast<double>(i + 1));
    }
    std::vector<ObjectPtr> pieces = find_all(c, pieces_);
    for (std::size_t i = 0; i < pieces.size(); ++i) {
      if (!pieces[i]) continue;
      pieces[i]->set_field("val", spec_.start[i]);
      pieces[i]->set_field("ans", 0);
      Clip* puzzle = &c;
      GameRoot* game = &g;
      DisplayObject* piece = pieces[i].get();
      // Every piece listens; only one standing in a ring's first slot answers.
      pieces[i]->on(EventType::Press, [this, puzzle, game, piece](runtime::Event&) {
        press(*puzzle, *game, *piece);
      });
    }
    show_pressable(pieces);
  }

  void show_solved(Clip& c) const override {
    for (const ObjectPtr& piece : find_all(c, pieces_)) {
      if (piece) feedback::set_inert_readable(*piece, true);
    }
  }

  // The ring whose first slot is `slot`, or null.
  const SlotRing* ring_from(int slot) const {
    for (const SlotRing& r : spec_.rings) {
      if (r.slots.front() == slot) return &r;
    }
    return nullptr;
  }

  // The hand cursor on exactly the pieces that take a press.
  void show_pressable(const std::vector<ObjectPtr>& pieces) const {
    for (const ObjectPtr& p : pieces) {
      if (p) p->set_hand_cursor(ring_from(static_cast<int>(p->field("val"))) != nullptr);
    }
  }

  // The pressed piece's ring turns one slot on; a piece in no ring's first slot says no.
  void press(Clip& puzzle, GameRoot& game, DisplayObject& pressed) const {
    if (solved(game)) return;
    const SlotRing* ring = ring_from(static_cast<int>(pressed.field("val")));
    if (ring == nullptr) {
      feedback::refused(pressed);
      feedback::say(puzzle, kTurnNote, kTurnWords);
      return;
    }
    std::vector<ObjectPtr> pieces = find_all(puzzle, pieces_);
    // The piece in each slot of the ring, in ring order, and where each stands now: the targets
    // are read before anything moves, so the pieces change places exactly.
    std::vector<ObjectPtr> in_order;
    for (int slot : ring->slots) {
      auto at = std::find_if(pieces.begin(), pieces.end(),
                             [&](const ObjectPtr& p) { return p && p->field("val") == slot; });
      if (at == pieces.end()) return;
      in_order.push_back(*at);
    }
    std::vector<Point> targets;
    for (const ObjectPtr& p : in_order) targets.push_back(position(*p));
    ObjectPtr via1 = puzzle.find(ring->via[0]);
    ObjectPtr via2 = puzzle.find(ring->via[1]);
    if (!via1 || !via2) return;
    feedback::pressed(pressed);
    game.mouse_disable_fun();
    for (std::size_t i = 0; i + 1 < in_order.size(); ++i) {
      const ObjectPtr& piece = in_order[i];
      if (i == 0) {
        curve(game, piece, position(*via1), position(*via2), targets[1], spec_.lead_time);
      } else {
        slide(game, piece, targets[i + 1], spec_.follow_time, {});
      }
      if (ObjectPtr marker = puzzle.find(markers_[ring->slots[i + 1] - 1])) {
        piece->set_field("val", marker->field("val"));
        piece->set_field("ans", marker->field("ans"));
      }
    }
    show_pressable(pieces);
    // The play's, so that the input comes back whatever happens to the clip.
    GameRoot* g = &game;
    std::weak_ptr<DisplayObject> clip = puzzle.shared_from_this();
    game.runtime().delay(
        spec_.settle,
        [this, g, clip] {
          g->mouse_enable_fun();
          if (auto c = std::dynamic_pointer_cast<Clip>(clip.lock())) check(*c, *g);
        },
        game.play_scope());
  }

  // Solved when every piece n has moved into slot n.
  void check(Clip& puzzle, GameRoot& game) const {
    for (std::size_t i = 0; i < pieces_.size(); ++i) {
      ObjectPtr p = puzzle.find(pieces_[i]);
      if (!p || p->field("ans") != static_cast<double>(i + 1)) return;
    }
    solve(&puzzle, game);
  }

  RotationSpec spec_;
  std::vector<std::string> pieces_;
  std::vector<std::string> markers_;
};

}  // namespace

std::shared_ptr<ClipKind> clip_kind(TileSpec data) {
  return std::make_shared<TileKind>(std::move(data));
}

std::shared_ptr<ClipKind> clip_kind(RingSpec data) {
  return std::make_shared<RingKind>(std::move(data));
}

std::shared_ptr<ClipKind> clip_kind(RotationSpec data) {
  return std::make_shared<RotationKind>(std::move(data));
}

}  // namespace engine
