#include "engine/navigation.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <map>
#include <set>

#include "engine/content_error.h"
#include "engine/game_package.h"
#include "engine/pictures.h"
#include "engine/play_context.h"

namespace engine {

using runtime::EventType;
using runtime::ObjectPtr;
using runtime::Rect;
using runtime::ResourceId;
using runtime::Runtime;

namespace {

// The number after `prefix` when the rest of `name` is all digits, else 0.
int number_after(std::string_view name, std::string_view prefix) {
  if (name.size() <= prefix.size() || name.substr(0, prefix.size()) != prefix) return 0;
  std::string_view rest = name.substr(prefix.size());
  int n = 0;
  auto [end, ec] = std::from_chars(rest.data(), rest.data() + rest.size(), n);
  return ec == std::errc() && end == rest.data() + rest.size() && n > 0 ? n : 0;
}

// The cue the first examine view that takes an item shows in a play: where it sits (clear of the
// home button, the clock and options, and every view's close button), what it says and how long it
// stays.
constexpr runtime::Point kCueAt{335, 30};
constexpr double kCueWidth = 480;
constexpr double kCueHeight = 40;
constexpr double kCueText = 18;
constexpr const char* kCueWords = "Drag items from the bar onto what you see here";
constexpr runtime::Millis kCueTime = 5000;

// Shows or hides a control that may not be there (outside the playing scenes).
void set_shown(const ObjectPtr& obj, bool shown) {
  if (obj) obj->set_visible(shown);
}

}  // namespace

// A scene's objects shown by flags, with the flags looked up once.
struct ShownBy {
  std::string object;
  FlagRef flag;
  bool set = true;
};

// The controls, the back lists and what the current scene subscribed.
struct Navigator::State {
  explicit State(PlayContext& g) : game(g) {
    const Var& var = g.var();
    for (const auto& [k, scene_spec] : g.def().scenes) {
      std::vector<ShownBy>& shown = shown_by[k];
      for (const auto& [picture, item] : scene_spec.taken_pictures) {
        shown.push_back({picture, var.ref<bool>(item + "Taken"), false});
      }
      for (const ShownWhile& w : scene_spec.shown_while) {
        shown.push_back({w.object, var.ref<bool>(w.flag), w.set});
      }
      for (const std::string& flag : scene_spec.flags_on_entry) {
        entry_flags[k].push_back(var.ref<bool>(flag));
      }
    }
    cframe = var.ref<std::string>(Var::kCframe);
    for (const UseRule& r : g.def().rules) scenes_with_rules.insert(r.scene);
  }

  PlayContext& game;
  std::map<int, std::vector<ShownBy>> shown_by;
  std::map<int, std::vector<FlagRef>> entry_flags;
  TextRef cframe;
  // The scenes where an item can be used: only an examine view among them shows the cue.
  std::set<std::string, std::less<>> scenes_with_rules;
  std::function<void(runtime::DisplayObject&)> offer;
  std::function<void(const std::string&)> remove;
  ObjectPtr back_btn;
  ObjectPtr left_btn;
  ObjectPtr right_btn;
  // `drop_cue`, whether this play has shown it, and what takes it down.
  ObjectPtr cue;
  bool cue_shown = false;
  ResourceId cue_time = 0;
  ResourceId cue_press = 0;
  // `bg1Array` to `bg3Array`; element 0 of each is an empty placeholder.
  std::vector<int> back[3];
  // `zomMc`: the item being examined.
  ObjectPtr zom;
  // Handlers of the arrows and back button, and those of the scene shown now, so that neither a
  // second "init" nor a second entry subscribes anything twice.
  std::vector<std::pair<std::weak_ptr<runtime::DisplayObject>, ResourceId>> controls;
  std::vector<std::pair<std::weak_ptr<runtime::DisplayObject>, ResourceId>> scene;

  // Unsubscribes what the list holds and empties it.
  static void drop(std::vector<std::pair<std::weak_ptr<runtime::DisplayObject>, ResourceId>>& v) {
    for (auto& [obj, id] : v) {
      if (auto o = obj.lock()) o->off(id);
    }
    v.clear();
  }

  // The examine view shown as scene `label`, if it is one.
  const ExamineView* view_of_scene(const std::string& label) const {
    for (const ExamineView& v : game.def().examine_views) {
      if (v.label == label) return &v;
    }
    return nullptr;
  }

  // `rightfunc` and `leftfuncc`: the arrow tables move at once; a scene not in them stays.
  void arrow(const std::map<std::string, std::string>& table) {
    auto to = table.find(game.scene_label());
    if (to != table.end()) game.go(to->second);
  }

  // `backFunc`: a close-up goes back to the room whose back list holds its number.
  void backFunc() {
    int n = number_after(game.scene_label(), "p");
    if (n == 0) return;
    for (int r = 0; r < 3; ++r) {
      if (std::find(back[r].begin() + 1, back[r].end(), n) != back[r].end()) {
        game.go("p" + std::to_string(r + 1));
        return;
      }
    }
  }

  // The rule that ends an examine view, then the way back to the scene it was opened from.
  void close_view() {
    Var& var = game.var();
    if (const ExamineView* view = view_of_scene(game.scene_label())) {
      if (!view->remove_when_flag.empty() && var.flag(view->remove_when_flag)) {
        if (remove) remove(view->remove_item);
      } else if (zom) {
        zom->set_visible(true);
      }
    }
    zom.reset();
    const std::string back_to = var.text(cframe);
    if (!back_to.empty()) game.go(back_to);
  }

  // The cue of the play's first examine view that takes an item: it goes after a while or on the
  // next press.
  void show_cue(const std::string& view) {
    if (cue_shown || !cue || scenes_with_rules.count(view) == 0) return;
    cue_shown = true;
    cue->set_visible(true);
    Runtime& rt = game.runtime();
    runtime::ScopeId play = game.play_scope();
    cue_time = rt.delay(
        kCueTime, [this] { hide_cue(); }, play);
    // The press that opened the view is still on its way up to the stage: that one stays.
    bool opening_press = rt.stage().pointer_down_now();
    cue_press = rt.stage().on(
        EventType::Press,
        [this, opening_press](runtime::Event&) mutable {
          if (opening_press) {
            opening_press = false;
            return;
          }
          hide_cue();
        },
        play);
  }
  void hide_cue() {
    if (cue) cue->set_visible(false);
    Runtime& rt = game.runtime();
    rt.scheduler().cancel(cue_time);
    rt.events().cancel(cue_press);
    cue_time = 0;
    cue_press = 0;
  }

  // A room's entry: its arrows, its hotspots, its taken pictures hidden, its extras.
  void enter_room(const std::string& label, const SceneSpec& entry) {
    set_shown(left_btn, entry.left_arrow);
    set_shown(right_btn, entry.right_arrow);
    set_shown(back_btn, false);
    const GameDefinition& def = game.def();
    // The room's hotspots are the scene's objects named "hit" and a number.
    std::vector<ObjectPtr> hotspots;
    for (const ObjectPtr& child : game.stage_root().children()) {
      if (number_after(child->name(), "hit") > 0) hotspots.push_back(child);
    }
    for (const ObjectPtr& spot : hotspots) {
      int n = number_after(spot->name(), "hit");
      runtime::DisplayObject* raw = spot.get();
      if (def.hotspots_by_number) {
        // `bgs_fun`: pressed once, the hotspot waits for the room's next entry.
        spot->set_field("num", n);
        auto id = std::make_shared<ResourceId>(0);
        *id = spot->on(EventType::Press,
                       [this, raw, id, to = "p" + std::to_string(n + 3)](runtime::Event&) {
                         raw->off(*id);
                         game.go(to);
                       });
        scene.emplace_back(spot, *id);
      } else {
        spot->set_hand_cursor(true);
        ResourceId id = spot->on(EventType::Press, [this, label, n](runtime::Event&) {
          auto room = game.def().hotspots.find(label);
          if (room == game.def().hotspots.end()) return;
          auto to = room->second.find(n);
          if (to != room->second.end()) game.go(to->second);
        });
        scene.emplace_back(spot, id);
      }
    }
    for (const SceneLink& link : entry.links) {
      ObjectPtr control = game.stage_root().find(link.control);
      if (!control) continue;
      control->set_hand_cursor(true);
      const std::string to = link.to;
      ResourceId id = control->on(EventType::Click, [this, to](runtime::Event&) { game.go(to); });
      scene.emplace_back(control, id);
    }
  }

  // Shows and hides the scene's objects that follow the store, and sets its entry flags.
  void follow_store(int k) {
    Var& var = game.var();
    // An object named by several entries shows only while every one of them holds (a drawer
    // drawn open once all its pieces are in, with its prize until that is taken).
    std::map<std::string, bool> shown;
    for (const ShownBy& s : shown_by[k]) {
      auto it = shown.try_emplace(s.object, true).first;
      it->second = it->second && var.flag(s.flag) == s.set;
    }
    for (const auto& [name, show] : shown) {
      if (ObjectPtr obj = game.stage_root().find(name)) obj->set_visible(show);
    }
  }
  void set_entry_flags(int k) {
    for (FlagRef f : entry_flags[k]) game.var().set_flag(f, true);
  }

  // A close-up's entry: the back button, its items offered, its flags set.
  void enter_close_up(int k, const std::string& label, const SceneSpec& entry) {
    set_shown(left_btn, false);
    set_shown(right_btn, false);
    set_shown(back_btn, true);
    for (const std::string& name : entry.items) {
      ObjectPtr item = game.stage_root().find(name);
      if (!item) {
        content_error(game.def().name + ": scene " + label + " has no item '" + name + "'");
        continue;
      }
      if (offer) offer(*item);
    }
    set_entry_flags(k);
  }

  // An examine view's entry: its flags set first (a clue read counts even if the view is closed
  // at once), then no arrows and no back button, only its close control.
  void enter_examine(int k, const std::string& label) {
    set_entry_flags(k);
    set_shown(left_btn, false);
    set_shown(right_btn, false);
    set_shown(back_btn, false);
    show_cue(label);
    ObjectPtr close = game.stage_root().find("closebtn");
    if (!close) {
      content_error(game.def().name + ": examine view " + label + " has no 'closebtn'");
      return;
    }
    // The close control wears the engine's own picture.
    close->set_paint(
        runtime::Paint::picture(game.package().engine_art + "btn_close.svg", centred(56, 56)));
    close->set_hand_cursor(true);
    runtime::DisplayObject* raw = close.get();
    if (game.def().examine_close_on_press) {
      // `closebtn_func`: the control goes away with its handler before the view closes.
      close->set_visible(true);
      auto id = std::make_shared<ResourceId>(0);
      *id = close->on(EventType::Press, [this, raw, id](runtime::Event&) {
        raw->off(*id);
        raw->set_visible(false);
        close_view();
      });
      scene.emplace_back(close, *id);
    } else {
      // `close_fun`: the control stays as it is.
      ResourceId id = close->on(EventType::Click, [this](runtime::Event&) { close_view(); });
      scene.emplace_back(close, id);
    }
  }
};

Navigator::Navigator(PlayContext& game) : game_(game), s_(std::make_unique<State>(game)) {}

// The cue's wait and its press handler on the stage must not outlive the navigator.
Navigator::~Navigator() {
  s_->hide_cue();
}

void Navigator::on_offer(std::function<void(runtime::DisplayObject& item)> fn) {
  s_->offer = std::move(fn);
}

void Navigator::on_remove(std::function<void(const std::string& name)> fn) {
  s_->remove = std::move(fn);
}

std::vector<std::function<ObjectPtr(Runtime&)>> Navigator::controls() {
  const std::string art = game_.package().engine_art;
  State* s = s_.get();
  auto control = [art, s](ObjectPtr State::*slot, const char* name, const char* picture, Rect r) {
    return [=](Runtime& rt) -> ObjectPtr {
      s->*slot = centred_picture(rt, name, art + picture, r, true);
      return s->*slot;
    };
  };
  return {control(&State::back_btn, "back_btn", "btn_back.svg", {8, 340, 64, 64}),
          control(&State::left_btn, "left_btn", "btn_left.svg", {0, 190, 48, 96}),
          control(&State::right_btn, "right_btn", "btn_right.svg", {752, 190, 48, 96}),
          [s](Runtime& rt) -> ObjectPtr {
            s->cue = note_panel(rt, "drop_cue", kCueWidth, kCueHeight, kCueText, false, kCueWords);
            s->cue->set_position(kCueAt);
            s->cue->set_visible(false);
            return s->cue;
          }};
}

void Navigator::build_back_lists() {
  for (int r = 0; r < 3; ++r) {
    s_->back[r].assign(1, 0);
    const std::vector<int>& list = game_.def().back_lists[r];
    s_->back[r].insert(s_->back[r].end(), list.begin(), list.end());
  }
}

void Navigator::hide_controls() {
  set_shown(s_->back_btn, false);
  set_shown(s_->left_btn, false);
  set_shown(s_->right_btn, false);
  set_shown(s_->cue, false);
  s_->cue_shown = false;
}

void Navigator::wire_controls() {
  State& s = *s_;
  State::drop(s.controls);
  runtime::ScopeId play = game_.play_scope();
  auto wire = [&](const ObjectPtr& obj, std::function<void()> fn) {
    if (!obj) return;
    ResourceId id = obj->on(
        EventType::Click, [fn = std::move(fn)](runtime::Event&) { fn(); }, play);
    s.controls.emplace_back(obj, id);
  };
  wire(s.back_btn, [&s] { s.backFunc(); });
  wire(s.right_btn, [&s] { s.arrow(s.game.def().right_arrows); });
  wire(s.left_btn, [&s] { s.arrow(s.game.def().left_arrows); });
}

void Navigator::enter_scene(int k) {
  State& s = *s_;
  State::drop(s.scene);
  const std::string label = "p" + std::to_string(k);
  auto it = game_.def().scenes.find(k);
  if (it == game_.def().scenes.end()) {
    content_error(game_.def().name + ": scene " + label + " is not in the game's scene table");
    return;
  }
  switch (it->second.kind) {
    case SceneKind::Room:
      s.enter_room(label, it->second);
      break;
    case SceneKind::CloseUp:
      s.enter_close_up(k, label, it->second);
      break;
    case SceneKind::Examine:
      s.enter_examine(k, label);
      break;
  }
  s.follow_store(k);
}

bool Navigator::open_examine(runtime::DisplayObject& item) {
  State& s = *s_;
  const std::string here = game_.scene_label();
  if (s.view_of_scene(here) != nullptr) return false;
  for (const ExamineView& view : game_.def().examine_views) {
    if (std::find(view.items.begin(), view.items.end(), item.name()) == view.items.end()) continue;
    s.zom = item.shared_from_this();
    item.set_visible(false);
    game_.var().set_text(s.cframe, here);
    game_.go(view.label);
    return true;
  }
  return false;
}

ObjectPtr Navigator::zomMc() const {
  return s_->zom;
}

}  // namespace engine
