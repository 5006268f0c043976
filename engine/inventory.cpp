#include "engine/inventory.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <optional>
#include <set>

#include "engine/content_error.h"
#include "engine/feedback.h"
#include "engine/game_package.h"
#include "engine/pictures.h"
#include "engine/play_context.h"

namespace engine {

using runtime::Clip;
using runtime::DisplayObject;
using runtime::Ease;
using runtime::Event;
using runtime::EventType;
using runtime::ObjectPtr;
using runtime::Point;
using runtime::Prop;
using runtime::ResourceId;

namespace {

constexpr double kSlot = 100;     // one slot of the strip, in strip units
constexpr double kItemSize = 50;  // an item's size in the bar
constexpr double kBarTop = 410;   // the bar's top edge on the screen
constexpr double kBarHeight = 70;
constexpr Point kStripOrigin{50, 445};  // so that strip (100, 0) is the first well's centre
// The arrows at the bar's two ends.
constexpr Point kLeftEnd{50, 445};
constexpr Point kRightEnd{750, 445};
constexpr double kArrowSize = 56;
constexpr runtime::Millis kSlide = 500;    // older items moving to their new slots
constexpr runtime::Millis kFlight = 500;   // the fly-in
constexpr runtime::Millis kLanding = 501;  // landing, and the strip's follow-up after a removal
constexpr runtime::Millis kCollectAfter = 50;
constexpr double kEase = 0.2;  // share of the remaining distance the strip covers per frame
constexpr double kArrowSpeed = 10;
constexpr double kSettled = 0.01;  // how near its target the strip stops easing
// The window's left edge in the strip's parent: a slot whose centre lies left of it, or right of
// the last visible slot's far edge, is out of sight.
constexpr double kWindowLeft = kSlot - kStripOrigin.x;
// The counts of items out of sight: a pill on the inner top corner of each arrow.
constexpr Point kLeftCount{80, 424};
constexpr Point kRightCount{720, 424};
constexpr double kCountWidth = 38;
constexpr double kCountHeight = 24;
constexpr double kCountText = 16;
// The mark of an item that opens an examine view: in its bottom-left corner, this big in the bar.
constexpr double kMarkSize = 20;

// The piece number of `name` in the family `base` (1 to `count`), if it is one of its pieces.
std::optional<int> piece_of(const std::string& name, const std::string& base, int count) {
  if (name.size() <= base.size() || name.compare(0, base.size(), base) != 0) return std::nullopt;
  std::string rest = name.substr(base.size());
  if (!std::all_of(rest.begin(), rest.end(), [](unsigned char c) { return std::isdigit(c); })) {
    return std::nullopt;
  }
  if (rest.size() > 9) return std::nullopt;
  int m = std::stoi(rest);
  // "key01" is not the piece "key1": the name must read back exactly.
  if (std::to_string(m) != rest || m < 1 || m > count) return std::nullopt;
  return m;
}

// The length of a transform's x or y axis: how much it scales that way.
double axis_scale(double a, double b) {
  return std::hypot(a, b);
}

}  // namespace

// A scene's use rule with its names looked up once.
struct BoundRule {
  const UseRule* rule = nullptr;
  NumberRef counter;
  // The pieces the rule accepts with their `Hitted` flags (a single rule: its one item).
  std::vector<std::pair<std::string, FlagRef>> pieces;
};

// The bar's play state, and the handlers that work on it.
struct Inventory::State {
  explicit State(PlayContext& g) : game(g) {
    const Var& var = g.var();
    for (const ExamineView& view : g.def().examine_views) {
      viewers.insert(view.items.begin(), view.items.end());
    }
    for (const UseRule& r : g.def().rules) {
      BoundRule& b = rules[r.scene];
      if (b.rule != nullptr) continue;  // a scene's first rule is its rule
      b.rule = &r;
      if (r.kind == UseRule::Kind::CountedSet) b.counter = var.ref<std::int64_t>(r.counter);
      for (const std::string& piece : r.pieces()) {
        b.pieces.emplace_back(piece, var.ref<bool>(piece + "Hitted"));
      }
    }
  }

  PlayContext& game;
  std::map<std::string, BoundRule, std::less<>> rules;
  // The items that open an examine view when pressed in the bar.
  std::set<std::string, std::less<>> viewers;
  std::function<bool(DisplayObject&)> pick_up;
  std::function<void(Point)> stage_press;
  std::function<void(Point)> refused_drop;
  std::weak_ptr<DisplayObject> bar;    // `invMc`
  std::weak_ptr<DisplayObject> strip;  // `invMc1`, the child `mc` of `invMc`
  // `Lcount` and `Rcount` of the bar, and the counts they show.
  std::weak_ptr<runtime::TextField> counts[2];
  int shown_counts[2] = {0, 0};
  std::vector<ObjectPtr> inv_arr;  // oldest first
  std::vector<std::weak_ptr<DisplayObject>> flying;
  double speed = 0;
  bool moved = false;
  std::weak_ptr<DisplayObject> cur_mc;
  ObjectPtr temp_mc;
  bool draged = false;
  runtime::Glow glow;
  std::vector<ResourceId> stage_handlers;
  // The every-frame handler (`eve_fun`), subscribed while the strip has somewhere to go or its
  // counts may change, so that a still bar leaves the frames alone.
  ResourceId easing = 0;
  std::vector<ResourceId> delays;
  struct Offer {
    std::weak_ptr<DisplayObject> item;
    ResourceId press = 0;
  };
  std::vector<Offer> offers;

  // The runtime the game runs on.
  runtime::Runtime& rt() { return game.runtime(); }

  // The bar shown now: the one last made, or, once that has gone, whatever `invMc` the game shows.
  ObjectPtr the_bar() {
    ObjectPtr b = bar.lock();
    if (!b || b->destroyed()) {
      b = game.stage_root().find("invMc");
      bar = b;
    }
    return b;
  }
  // The strip `mc` of the bar shown now.
  ObjectPtr the_strip() {
    ObjectPtr st = strip.lock();
    if (!st || st->destroyed()) {
      ObjectPtr b = the_bar();
      st = b ? b->find("mc") : nullptr;
      strip = st;
    }
    return st;
  }
  // `Lcount` (side 0) or `Rcount` (side 1) of the bar shown now.
  std::shared_ptr<runtime::TextField> the_count(int side) {
    std::shared_ptr<runtime::TextField> c = counts[side].lock();
    if (!c || c->destroyed()) {
      ObjectPtr b = the_bar();
      c = b ? std::dynamic_pointer_cast<runtime::TextField>(
                  b->find(side == 0 ? "Lcount" : "Rcount"))
            : nullptr;
      counts[side] = c;
    }
    return c;
  }

  // A one-shot delay that ends with the play and with this inventory.
  void later(runtime::Millis ms, std::function<void()> fn) {
    std::erase_if(delays, [this](ResourceId id) { return !rt().scheduler().alive(id); });
    delays.push_back(rt().delay(ms, std::move(fn), game.play_scope()));
  }

  // V: how many slots of the strip show at once.
  int visible_slots() const { return game.def().flow.visible_slots; }

  // ---- Collecting ----

  // Press on an offered item: the two sounds, and the fly-in the first time.
  void taken_fun(const ObjectPtr& item) {
    game.playSound("click");
    later(kCollectAfter, [this] { game.playSound("collect"); });
    const ItemFlags* flags = game.item_flags(item->name());
    if (flags == nullptr || game.var().flag(flags->taken)) return;
    for (Offer& o : offers) {
      if (o.item.lock() == item) {
        item->off(o.press);
        o.press = 0;
      }
    }
    game.var().set_flag(flags->taken, true);
    inv_fun(item);
  }

  // The fly-in: along a curve into the bar's first slot, shrinking and fading, input locked.
  void inv_fun(const ObjectPtr& item) {
    ObjectPtr b = the_bar();
    ObjectPtr st = the_strip();
    if (!b || !st) return;
    game.mouse_disable_fun();
    st->set_field("vx", 0);
    st->set_x(0);
    keep_easing();
    runtime::Matrix m = item->stage_matrix();
    Point s = b->stage_to_local(item->local_to_stage({0, 0}));
    Point e = b->stage_to_local(st->local_to_stage({kSlot, 0}));
    for (const ObjectPtr& older : inv_arr) {
      older->set_field("vx", older->field("vx") + kSlot);
      if (older->parent() == st.get()) {
        rt().tween(older).to(Prop::X, older->field("vx")).during(kSlide);
      }
    }
    // The item keeps its place and size on the screen as it changes parent.
    runtime::Matrix p = b->stage_matrix();
    b->add_child(item);
    item->set_position(s);
    item->set_scale_x(axis_scale(m.a, m.b) / axis_scale(p.a, p.b));
    item->set_scale_y(axis_scale(m.c, m.d) / axis_scale(p.c, p.d));
    item->set_field("vx", e.x);
    item->set_field("vy", e.y);
    Point c{s.x - (s.x - e.x) / 2, s.y - 200};
    rt().tween(item)
        .along(c, e)
        .to(Prop::Width, kItemSize)
        .to(Prop::Height, kItemSize)
        .to(Prop::Alpha, 0.5)
        .during(kFlight)
        .via(Ease::CircIn)
        .blur(5, 2);
    flying.push_back(item);
    std::weak_ptr<DisplayObject> weak = item;
    later(kLanding, [this, weak] {
      if (ObjectPtr it = weak.lock(); it && !it->destroyed()) inv_fun1(it);
    });
  }

  // The landing: the item takes the strip's first slot and becomes pressable.
  void inv_fun1(const ObjectPtr& item) {
    std::erase_if(flying, [&](const auto& w) { return w.expired() || w.lock() == item; });
    item->set_alpha(1);
    game.mouse_enable_fun();
    ObjectPtr st = the_strip();
    if (!st) return;
    st->add_child(item);
    item->set_position({kSlot, 0});
    item->set_field("vx", kSlot);
    item->set_field("vy", 0);
    item->set_width(kItemSize);
    item->set_height(kItemSize);
    if (viewers.count(item->name()) != 0) mark_viewer(*item);
    inv_arr.push_back(item);
    keep_easing();
    item->set_hand_cursor(true);
    DisplayObject* raw = item.get();
    item->on(EventType::RollOver, [this, raw](Event&) {
      if (!game.gameEnd()) raw->set_glow(glow);
    });
    item->on(EventType::RollOut, [this, raw](Event&) {
      if (!game.gameEnd()) raw->set_glow(std::nullopt);
    });
    item->on(EventType::Press,
             [this, raw](Event& e) { press_fun(raw->shared_from_this(), e.stage_point); });
  }

  // The mark of an item that opens an examine view, in its bottom-left corner and inside its
  // bounds, so that its size, its overlap with targets and its centre stay as they are.
  void mark_viewer(DisplayObject& item) {
    if (item.find("examine_mark")) return;
    runtime::Rect r = item.content_bounds();
    double w = kMarkSize / std::abs(item.scale_x());
    double h = kMarkSize / std::abs(item.scale_y());
    auto mark = rt().make<DisplayObject>("examine_mark");
    mark->set_paint(runtime::Paint::picture(game.package().engine_art + "examine_mark.svg",
                                            {r.x, r.y + r.h - h, w, h}));
    mark->set_mouse_enabled(false);
    item.add_child(mark);
  }

  // ---- Scrolling ----

  // Wakes the every-frame handler, if it sleeps: the strip or its items moved.
  void keep_easing() {
    if (easing != 0 && rt().events().alive(easing)) return;
    easing = rt().stage().on(
        EventType::Frame, [this](Event&) { eve_fun(); }, game.play_scope());
  }
  void stop_easing() {
    rt().events().cancel(easing);
    easing = 0;
  }

  // Roll-over of an arrow: the strip's target starts moving its way.
  void over_fun(DisplayObject& arrow) {
    if (game.gameEnd() || moved) return;
    arrow.set_glow(glow);
    speed = kArrowSpeed * arrow.field("dir");
    moved = true;
    keep_easing();
  }

  // Roll-out of an arrow: the target stops.
  void out_fun(DisplayObject& arrow) {
    if (game.gameEnd() || !moved) return;
    arrow.set_glow(std::nullopt);
    moved = false;
  }

  // Every frame: moves the target while an arrow is held and eases the strip after it.
  void eve_fun() {
    if (game.gameEnd()) return;
    ObjectPtr st = the_strip();
    if (!st) return;
    double vx = st->field("vx");
    if (moved) {
      vx += speed;
      if (vx >= 0) vx = 0;
      double over = std::max(0, static_cast<int>(inv_arr.size()) - visible_slots());
      if (vx <= -over * kSlot) vx = -over * kSlot;
      st->set_field("vx", vx);
    }
    double x = st->x() + (vx - st->x()) * kEase;
    // The last hundredth of a unit would take the ease a hundred frames more, each a redraw
    // that shows nothing new.
    st->set_x(std::abs(vx - x) < kSettled ? vx : x);
    show_counts(*st);
    // Settled and not scrolling: nothing changes until an arrow or an item moves it again.
    if (!moved && st->x() == vx) stop_easing();
  }

  // How many items lie out of sight on each side of the strip's window as it shows now; the
  // pills change only when a count does.
  void show_counts(const DisplayObject& st) {
    int hidden[2] = {0, 0};
    double right = kWindowLeft + kSlot * visible_slots();
    for (const ObjectPtr& item : inv_arr) {
      double at = st.x() + item->field("vx");
      if (at < kWindowLeft) ++hidden[0];
      if (at > right) ++hidden[1];
    }
    for (int side = 0; side < 2; ++side) {
      if (hidden[side] == shown_counts[side]) continue;
      shown_counts[side] = hidden[side];
      if (auto c = the_count(side)) {
        c->set_text("+" + std::to_string(hidden[side]));
        c->set_visible(hidden[side] > 0);
      }
    }
  }

  // ---- Removing ----

  // Takes an item out of the game and closes its gap in the bar.
  void re_arrange_fun(const ObjectPtr& item) {
    auto at = std::find(inv_arr.begin(), inv_arr.end(), item);
    if (temp_mc == item) {
      rt().stage().stop_drag();
      temp_mc.reset();
      draged = false;
    }
    // Destroying it ends its handlers with it.
    item->destroy();
    if (at == inv_arr.end()) return;
    std::size_t i = static_cast<std::size_t>(at - inv_arr.begin());
    inv_arr.erase(at);
    keep_easing();
    ObjectPtr st = the_strip();
    for (std::size_t j = 0; j < i; ++j) {
      const ObjectPtr& older = inv_arr[j];
      older->set_field("vx", older->field("vx") - kSlot);
      if (st && older->parent() == st.get()) {
        rt().tween(older).to(Prop::X, older->field("vx")).during(kSlide);
      }
    }
    later(kLanding, [this] {
      ObjectPtr s = the_strip();
      if (s && s->field("vx") < 0) {
        s->set_field("vx", std::min(s->field("vx") + kSlot, 0.0));
        keep_easing();
      }
    });
  }

  // ---- Using ----

  // Press on a bar item: "catch", the examine branch, and the drag with its origin on the pointer.
  void press_fun(const ObjectPtr& item, Point pointer) {
    if (game.gameEnd() || temp_mc || draged) return;
    ObjectPtr b = the_bar();
    if (!b) return;
    game.playSound("catch");
    // A "no" still showing ends: the item is upright and plain under the finger.
    feedback::stop_refused(*item);
    cur_mc = item;
    b->add_child(item);
    item->set_position(b->stage_to_local(pointer));
    if (pick_up) pick_up(*item);
    // Opening a view changes the scene; the item may have to be put back under the pointer.
    item->set_position(b->stage_to_local(rt().stage().pointer()));
    rt().stage().start_drag(item, true);
    temp_mc = item;
    draged = true;
  }

  // Puts a held item back into its slot, as hidden or shown as it is now, in its full look.
  void back_to_slot(const ObjectPtr& item) {
    ObjectPtr st = the_strip();
    if (!st) return;
    // It leaves the pointer without a roll-out, so its roll-over glow ends here.
    item->set_glow(std::nullopt);
    bool shown = item->visible();
    item->set_visible(true);
    st->add_child(item);
    item->set_position({item->field("vx"), item->field("vy")});
    item->set_visible(shown);
  }

  // Any release while an item is held: the scene's rule decides between use and return.
  void reles_fun() {
    if (game.gameEnd() || !temp_mc || !draged) return;
    rt().stage().stop_drag();
    ObjectPtr item = temp_mc;
    bool hit = use_on_target(*item);
    back_to_slot(item);
    if (hit) {
      game.playSound("drop");
      re_arrange_fun(item);
    } else {
      game.playSound("dropfail");
      // An item let go over the scene says "not here"; one let go on the bar (a tap, or brought
      // back) lights for a moment, as it stays put; an examined one is hidden in its slot. Back
      // in its slot its own glow is its roll-over's, which it lost on the way.
      if (item->visible()) {
        const Point at = rt().stage().pointer();
        if (at.y < kBarTop) {
          feedback::refused_keeping_glow(*item, feedback::kRefusedItemTime);
          if (refused_drop) refused_drop(at);
        } else {
          // As long as a "yes": a tap on an item is an act of its own, to be seen.
          feedback::pressed_keeping_glow(*item, feedback::kYesTime);
        }
      }
    }
    draged = false;
    temp_mc.reset();
  }

  // The pointer leaves the stage while an item is held: back to its slot, without a sound.
  void leave_fun() {
    if (game.gameEnd() || !draged || !temp_mc) return;
    rt().stage().stop_drag();
    back_to_slot(temp_mc);
    draged = false;
    temp_mc.reset();
    cur_mc.reset();
  }

  // The current scene's use rule applied to the dropped item; true on a hit.
  bool use_on_target(DisplayObject& item) {
    auto found = rules.find(game.scene_label());
    if (found == rules.end()) return false;
    const BoundRule& bound = found->second;
    const UseRule& rule = *bound.rule;
    auto target = std::dynamic_pointer_cast<Clip>(game.stage_root().find(rule.target));
    if (!target || target->destroyed() || target->current_frame() != 1) return false;
    const std::string& name = item.name();
    std::size_t piece = 0;
    if (rule.kind == UseRule::Kind::Single) {
      if (name != rule.item) return false;
    } else {
      std::optional<int> m = piece_of(name, rule.item, rule.count);
      if (!m) return false;
      piece = static_cast<std::size_t>(*m - 1);
    }
    if (!item.stage_bounds().intersects(target->stage_bounds())) return false;
    Var& var = game.var();
    var.set_flag(bound.pieces[piece].second, true);
    if (rule.kind == UseRule::Kind::Single) {
      target->goto_and_play(2);
      feedback::accepted(*target);
      return true;
    }
    // The piece shows in place at once, with a warm glow; the target plays on the last one.
    if (ObjectPtr placed = target->find(name)) {
      placed->set_visible(true);
      feedback::accepted(*placed);
    }
    feedback::accepted(*target);
    int placed_count = 0;
    if (rule.kind == UseRule::Kind::CountedSet) {
      var.set_number(bound.counter, var.number(bound.counter) + 1);
      placed_count = static_cast<int>(var.number(bound.counter));
    } else {
      for (const auto& [p, hitted] : bound.pieces) placed_count += var.flag(hitted) ? 1 : 0;
    }
    if (placed_count >= rule.count) target->goto_and_play(2);
    return true;
  }
};

// Holds the play state of one game's bar.
Inventory::Inventory(PlayContext& game) : game_(game), s_(std::make_unique<State>(game)) {}

void Inventory::on_pick_up(std::function<bool(runtime::DisplayObject& item)> fn) {
  s_->pick_up = std::move(fn);
}

void Inventory::on_stage_press(std::function<void(runtime::Point)> fn) {
  s_->stage_press = std::move(fn);
}

void Inventory::on_refused_drop(std::function<void(runtime::Point)> fn) {
  s_->refused_drop = std::move(fn);
}

// Cancels what the bar subscribed on the stage and what it still waits for.
Inventory::~Inventory() {
  // Handlers and delays that outlive the bar must not call into it.
  runtime::Runtime& rt = game_.runtime();
  for (ResourceId id : s_->stage_handlers) rt.events().cancel(id);
  rt.events().cancel(s_->easing);
  for (ResourceId id : s_->delays) rt.scheduler().cancel(id);
}

// `invMc`: the bar's art, the window with the strip `mc`, and the arrows `Lbtn` and `Rbtn`.
ObjectPtr Inventory::make_bar() {
  runtime::Runtime& rt = game_.runtime();
  const std::string& art = game_.package().engine_art;
  auto bar = rt.make<DisplayObject>("invMc");
  bar->set_paint(runtime::Paint::picture(
      art + (game_.def().flow.visible_slots == 4 ? "inv_bar_4.svg" : "inv_bar.svg"),
      {0, kBarTop, runtime::kStageWidth, kBarHeight}));
  // The window clips the strip to the visible slots; items held in `invMc` stay unclipped.
  auto window = rt.make<DisplayObject>("window");
  window->set_position(kStripOrigin);
  window->set_mask(runtime::Rect{kSlot - kStripOrigin.x, kBarTop - kStripOrigin.y,
                                 kSlot * s_->visible_slots(), kBarHeight});
  auto strip = rt.make<Clip>("mc", 1);
  strip->stop();
  strip->add_child(rt.make<DisplayObject>("art"));
  window->add_child(strip);
  bar->add_child(window);
  auto arrow = [&](const char* name, const char* picture, Point at) {
    auto a = rt.make<DisplayObject>(name);
    double h = kArrowSize / 2;
    a->set_paint(runtime::Paint::picture(art + picture, {-h, -h, kArrowSize, kArrowSize}));
    a->set_position(at);
    bar->add_child(a);
  };
  // `Lbtn` moves the strip left, so it brings in the items beyond the window's right end: it sits
  // at that end and points there, as a player expects of the arrow that shows what lies that way;
  // `Rbtn`, which moves the strip back right, sits at the left end.
  arrow("Lbtn", "inv_arrow_right.svg", kRightEnd);
  arrow("Rbtn", "inv_arrow_left.svg", kLeftEnd);
  // Over the arrows, how many items lie beyond each end of the window; hidden while none do.
  for (auto [name, at] : {std::pair{"Lcount", kLeftCount}, std::pair{"Rcount", kRightCount}}) {
    auto count = note_panel(rt, name, kCountWidth, kCountHeight, kCountText, true, "+0");
    count->set_position(at);
    count->set_visible(false);
    bar->add_child(count);
  }
  s_->bar = bar;
  s_->strip = strip;
  return bar;
}

// The roll-over glow of the arrows and the bar's items.
void Inventory::prepare_glow() {
  // An inner white glow: alpha 1, blur 7 by 7, strength 3, quality 1.
  s_->glow = runtime::Glow{runtime::Color::rgb(0xffffff), 1, 7, 7, 3, 1, true};
}

// A new play: nothing scrolls, nothing is held, the bar is empty.
void Inventory::reset() {
  s_->moved = false;
  s_->speed = 0;
  s_->draged = false;
  s_->temp_mc.reset();
  s_->cur_mc.reset();
  s_->inv_arr.clear();
  s_->flying.clear();
  s_->offers.clear();
  s_->strip.reset();
  s_->the_strip();
  for (int side = 0; side < 2; ++side) {
    s_->counts[side].reset();
    s_->shown_counts[side] = 0;
  }
}

// The strip at its start, the arrows wired and the stage handlers of the play: press, release,
// leaving the stage, and every frame while the strip eases.
void Inventory::Main() {
  State& s = *s_;
  runtime::Runtime& rt = game_.runtime();
  runtime::ScopeId play = game_.play_scope();
  if (ObjectPtr st = s.the_strip()) {
    st->set_x(0);
    st->set_field("vx", 0);
  }
  if (ObjectPtr b = s.the_bar()) {
    for (auto [name, dir] : {std::pair{"Lbtn", -1.0}, std::pair{"Rbtn", 1.0}}) {
      ObjectPtr a = b->find(name);
      if (!a) continue;
      DisplayObject* raw = a.get();
      a->set_field("dir", dir);
      a->set_hand_cursor(true);
      a->on(
          EventType::RollOver, [&s, raw](Event&) { s.over_fun(*raw); }, play);
      a->on(
          EventType::RollOut, [&s, raw](Event&) { s.out_fun(*raw); }, play);
    }
  }
  runtime::Stage& stage = rt.stage();
  s.stage_handlers = {
      stage.on(
          EventType::Press,
          [&s](Event& e) {
            if (s.stage_press) s.stage_press(e.stage_point);
          },
          play),
      stage.on(
          EventType::Release, [&s](Event&) { s.reles_fun(); }, play),
      stage.on(
          EventType::Leave, [&s](Event&) { s.leave_fun(); }, play),
  };
  s.keep_easing();
}

// Hides an item already taken; otherwise makes it collectable with a press.
void Inventory::add_list_fun(runtime::DisplayObject& item) {
  State& s = *s_;
  const ItemFlags* flags = game_.item_flags(item.name());
  if (flags == nullptr) {
    content_error(game_.def().name + ": '" + item.name() + "' is offered but is no item");
    return;
  }
  if (game_.var().flag(flags->taken)) {
    item.set_visible(false);
    return;
  }
  ObjectPtr self = item.shared_from_this();
  std::erase_if(s.offers, [](const State::Offer& o) { return o.item.expired(); });
  for (const State::Offer& o : s.offers) {
    // Offered twice (a clip's last frame shown again): one press handler is enough.
    if (o.item.lock() == self && o.press != 0) return;
  }
  item.set_hand_cursor(true);
  DisplayObject* raw = &item;
  ResourceId id =
      item.on(EventType::Press, [&s, raw](Event&) { s.taken_fun(raw->shared_from_this()); });
  s.offers.push_back({self, id});
}

// The first strip item of that name leaves the bar; the strip's art is never one.
void Inventory::remove_inv_item(const std::string& name) {
  ObjectPtr st = s_->the_strip();
  if (!st) return;
  const auto& kids = st->children();
  for (std::size_t i = 1; i < kids.size(); ++i) {
    if (kids[i]->name() == name) {
      ObjectPtr item = kids[i];
      s_->re_arrange_fun(item);
      return;
    }
  }
}

// Game over: the stage handlers end and every item of the bar goes.
void Inventory::removeAllFun() {
  State& s = *s_;
  runtime::Runtime& rt = game_.runtime();
  for (ResourceId id : s.stage_handlers) rt.events().cancel(id);
  s.stage_handlers.clear();
  s.stop_easing();
  if (s.temp_mc) rt.stage().stop_drag();
  s.temp_mc.reset();
  s.draged = false;
  std::vector<ObjectPtr> items;
  items.swap(s.inv_arr);
  // An item still flying in would land in the emptied bar: it goes too, and with it its landing,
  // which would have lifted the input lock.
  bool landing_lost = false;
  for (auto& w : s.flying) {
    if (ObjectPtr f = w.lock(); f && !f->destroyed()) {
      items.push_back(f);
      landing_lost = true;
    }
  }
  s.flying.clear();
  for (const ObjectPtr& item : items) item->destroy();
  if (landing_lost) game_.mouse_enable_fun();
}

// The bar's items by instance name, oldest first.
std::vector<std::string> Inventory::names() const {
  std::vector<std::string> out;
  for (const ObjectPtr& item : s_->inv_arr) out.push_back(item->name());
  return out;
}

// Whether an item is being dragged now.
bool Inventory::dragging() const {
  return s_->draged;
}

}  // namespace engine
