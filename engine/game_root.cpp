/*
 * Builds a whole game as one clip whose frames are the title, the instructions, a set-up frame,
 * the playing scenes and the game over, and runs the flow between them. `build` registers labels,
 * object factories and frame scripts; moving the playhead then brings a frame's objects and its
 * script into play. A play starts in `run_init`, which goes on to "p1", and ends in `goverFunc`.
 * Its clock and its delayed steps belong to the play scope, so destroying that scope ends them
 * together, while fades, sounds and the title's delay belong to the root's own scope.
 */
#include "engine/game_root.h"

#include <algorithm>

#include "engine/content_error.h"
#include "engine/hud.h"
#include "engine/inventory.h"
#include "engine/navigation.h"
#include "engine/pictures.h"
#include "engine/title.h"

namespace engine {

using runtime::Clip;
using runtime::Color;
using runtime::EventType;
using runtime::ObjectPtr;
using runtime::Placement;
using runtime::Rect;
using runtime::Runtime;

namespace {

constexpr Color kDarkInk = Color::rgb(0x2a2118);
// Where the title screen's pictures sit.
constexpr Rect kTitleRect{0, 0, 800, 480};
// Both buttons are centred on the 800 wide picture (290 + 220 / 2 = 400); their rows, 318 to 388
// and 398 to 468, leave 10 between them and stay inside its 480.
constexpr Rect kPlayRect{290, 318, 220, 70};
constexpr Rect kMoreRect{290, 398, 220, 70};

// The title's backdrop: the game's own picture, else the shared one.
std::string title_picture(const GamePackage& p) {
  return p.def.theme.title_art.empty() ? p.engine_art + "screen_title.svg"
                                       : p.art_root + p.def.theme.title_art;
}
constexpr runtime::Millis kChange = 301;  // a scene change waits this long
// Must stay below `kChange`, and `kFadeIn` + `kFadeHold` above it: the cover is full at 300 ms,
// the scene changes at 301, and the cover starts to clear at 400, so the change is not seen.
constexpr runtime::Millis kFadeIn = 300;
constexpr runtime::Millis kFadeHold = 100;
constexpr runtime::Millis kFadeOut = 300;

// The highest scene number of the game; its scenes are "p1" to "pN".
int scene_count(const GameDefinition& def) {
  // The map is ordered, so its last key is the highest number. Scenes 1, 2 and 5 give 5: numbers 3
  // and 4 get frames and labels too.
  return def.scenes.empty() ? 0 : def.scenes.rbegin()->first;
}

// A button: its picture with its word in the given part of it.
ObjectPtr button(Runtime& rt, const std::string& name, const std::string& path, Rect r,
                 const std::string& word, Color colour, double text_left = 0) {
  auto b = centred_picture(rt, name, path, r, true);
  // `text_left` keeps the word clear of a drawing at the picture's left. Positions count from the
  // button's middle: a width of 220 with 44 kept free puts the word between -66 and 110.
  double w = r.w - text_left;
  b->add_child(
      centred_text(rt, name + "_txt", {-r.w / 2 + text_left, -18, w, 36}, 24, true, colour, word));
  return b;
}

// Subscribes a one-shot press: the handler unsubscribes itself before it runs.
void once_on_press(const ObjectPtr& obj, std::function<void()> fn) {
  if (!obj) return;
  // The handler needs its own id, which exists only once `on` has returned, so both share a cell
  // that is filled afterwards. The object is held by a plain pointer, as a shared one inside its
  // own handler would keep it alive.
  auto id = std::make_shared<runtime::ResourceId>(0);
  runtime::DisplayObject* raw = obj.get();
  *id = obj->on(EventType::Press, [raw, id, fn = std::move(fn)](runtime::Event&) {
    raw->off(*id);
    fn();
  });
}

}  // namespace

// `pause_` and `game_score_` are looked up in `var_`, so the class must declare `var_` before
// them: members are initialised in the order of declaration, whatever this list says.
GameRoot::GameRoot(Runtime& rt, const GamePackage& package)
    : Clip(rt, "GameRoot", scene_count(package.def) + kInitFrame + 1),
      package_(package),
      var_(package.def.fields),
      pause_(var_.ref<bool>(Var::kPause)),
      game_score_(var_.ref<std::int64_t>(Var::kGameScore)) {
  // Every item's flags, looked up once: the items are the fields named NAME + "Taken".
  constexpr std::string_view kTaken = "Taken";
  for (const std::string& name : var_.names()) {
    // The name must be longer than the suffix: `keyTaken` gives the item `key` and looks up
    // `keyHitted` as well, while a field named just `Taken` names no item and is passed over.
    if (name.size() <= kTaken.size() || !name.ends_with(kTaken)) continue;
    std::string item = name.substr(0, name.size() - kTaken.size());
    items_[item] = {var_.ref<bool>(name), var_.ref<bool>(item + "Hitted")};
  }
  // Plain pointers: the package's clip list keeps owning the kinds. If two entries name the same
  // scene and path, the later one wins.
  for (const ClipSpec& c : package.def.clips) kinds_[c.scene][c.path] = c.kind.get();
  inventory_ = std::make_unique<Inventory>(*this);
  hud_ = std::make_unique<Hud>(*this);
  navigator_ = std::make_unique<Navigator>(*this);
  // The parts call each other only through what is wired here.
  inventory_->on_pick_up(
      [this](runtime::DisplayObject& item) { return navigator_->open_examine(item); });
  inventory_->on_stage_press([this](runtime::Point p) { hud_->stag_press_fun(p); });
  inventory_->on_refused_drop([this](runtime::Point p) { hud_->show_refused_drop(p); });
  navigator_->on_offer([this](runtime::DisplayObject& item) { inventory_->add_list_fun(item); });
  navigator_->on_remove([this](const std::string& name) { inventory_->remove_inv_item(name); });
  // Comes last, because `build` asks the navigator and the hud for their factories at once and
  // `place_scene` reads `kinds_`.
  build();
}

// Null for a name that is no item; otherwise a pointer into `items_`, which the constructor fills.
const ItemFlags* GameRoot::item_flags(const std::string& item) const {
  auto it = items_.find(item);
  return it == items_.end() ? nullptr : &it->second;
}

void GameRoot::add_list_fun(runtime::DisplayObject& item) {
  inventory_->add_list_fun(item);
}

void GameRoot::remove_inv_item(const std::string& name) {
  inventory_->remove_inv_item(name);
}

GameRoot::~GameRoot() = default;

std::string GameRoot::scene_label() const {
  std::string label = current_label();
  // A frame without a label is named by its number: the title, frame 1, gives "#1".
  return label.empty() ? "#" + std::to_string(current_frame()) : label;
}

int GameRoot::scene_number() const {
  // The set-up frame gives 0 and the frame after the last scene gives one too many, so the range
  // test turns both into 0, "not in a scene".
  int k = current_frame() - kInitFrame;
  return k >= 1 && k <= scene_count(def()) ? k : 0;
}

// Made on first use and again after `run_init` or `goverFunc` has destroyed it. It is a child of
// the root's scope, so it also ends with the root.
runtime::ScopeId GameRoot::play_scope() {
  if (play_scope_ == 0 || !runtime().scopes().alive(play_scope_)) {
    play_scope_ = runtime().scopes().create(scope());
  }
  return play_scope_;
}

std::vector<std::string> GameRoot::inventory_names() const {
  return inventory_->names();
}

std::string GameRoot::clock_text(int seconds) {
  auto two = [](int v) {
    std::string s = std::to_string(v);
    return s.size() < 2 ? "0" + s : s;
  };
  // Minutes are not capped: 75 gives "01:15" and 6000 gives "100:00".
  return two(seconds / 60) + ":" + two(seconds % 60);
}

// The order of the `place` calls is the stacking order, later ones on top, so a backdrop must come
// before its words and the fade cover after the screens it hides.
void GameRoot::build() {
  const GameDefinition& d = def();
  const std::string art = package_.engine_art;
  // The factories run after this function has returned, so they capture the theme and the art path
  // by value, never these locals by reference.
  const Theme& theme = d.theme;
  add_label("start", kInstructionsFrame);
  add_label("init", kInitFrame);
  for (int k = 1; k <= scene_count(d); ++k) add_label("p" + std::to_string(k), scene_frame(k));
  add_label("gover", gover_frame());

  // The title.
  const std::string title_art = title_picture(package_);
  place(runtime::frames(1, 1, [title_art](Runtime& rt) {
    return centred_picture(rt, "title_bg", title_art, kTitleRect, false);
  }));
  place(runtime::frames(1, 1, [theme](Runtime& rt) {
    return centred_text(rt, "title_txt", kTitleNameRect, 46, true, theme.ink, theme.title);
  }));
  place(runtime::frames(1, 1, [theme, art](Runtime& rt) { return make_how_to(rt, theme, art); }));
  place(runtime::frames(1, 1, [theme](Runtime& rt) { return make_legend(rt, theme); }));
  place(runtime::frames(1, 1, [art](Runtime& rt) {
    return button(rt, "playbtn", art + "btn_play.svg", kPlayRect, "Play", kDarkInk);
  }));
  place(runtime::frames(1, 1, [art](Runtime& rt) {
    return button(rt, "moregames", art + "btn_more.svg", kMoreRect, "More games", kDarkInk);
  }));
  // The instructions, labelled "start".
  place(runtime::frames(2, 2, [art](Runtime& rt) {
    return centred_picture(rt, "instructions_bg", art + "screen_instructions.svg", {0, 0, 800, 480},
                           false);
  }));
  place(runtime::frames(2, 2, [](Runtime& rt) {
    return centred_text(rt, "instructions_title_txt", {120, 84, 560, 44}, 30, true, kDarkInk,
                        "How to play");
  }));
  place(runtime::frames(2, 2, [theme](Runtime& rt) {
    return centred_text(rt, "instructions_txt", {130, 140, 540, 210}, 20, false, kDarkInk,
                        theme.instructions, runtime::Align::Left);
  }));
  place(runtime::frames(2, 2, [art](Runtime& rt) {
    return button(rt, "nextbtn", art + "btn_next.svg", {290, 378, 220, 70}, "Next", kDarkInk);
  }));
  // The playing scenes, each with the objects of its layout.
  for (int k = 1; k <= scene_count(d); ++k) place_scene(k);
  // Around the playing scenes: the clock, the navigation controls, the bar and the panels.
  place_on_playing_scenes([this, theme](Runtime& rt) {
    auto clock = rt.make<runtime::DisplayObject>("clock");
    clock->set_paint(runtime::Paint::box({-62, -20, 124, 40}, Color{17, 21, 31, 210},
                                         Color{239, 226, 198, 255}, 2, 12));
    clock->set_position({666, 36});
    clock->set_mouse_enabled(false);
    auto time =
        centred_text(rt, "time_txt", {-60, -18, 120, 36}, 24, true, theme.ink, clock_text(0));
    // Kept as a weak handle: the display tree owns the text, and the factory renews the handle
    // whenever it makes another. Users must `lock` it and accept that it may be gone.
    time_txt_ = time;
    clock->add_child(time);
    return clock;
  });
  for (auto& make : navigator_->controls()) place_on_playing_scenes(make);
  place_on_playing_scenes([this](Runtime&) { return inventory_->make_bar(); });
  for (auto& make : hud_->panels()) place_on_playing_scenes(make);
  // The game over.
  place(runtime::frames(gover_frame(), gover_frame(), [art](Runtime& rt) {
    return centred_picture(rt, "gover_bg", art + "screen_gameover.svg", {0, 0, 800, 480}, false);
  }));
  place(runtime::frames(gover_frame(), gover_frame(), [theme](Runtime& rt) {
    return centred_text(rt, "gover_txt", {100, 66, 600, 70}, 44, true, theme.ink, "You escaped!");
  }));
  place(runtime::frames(gover_frame(), gover_frame(), [](Runtime& rt) {
    return centred_text(rt, "score_label_txt", {250, 182, 300, 30}, 20, false, kDarkInk,
                        "Your score");
  }));
  place(runtime::frames(gover_frame(), gover_frame(), [this](Runtime& rt) {
    auto score = centred_text(rt, "score_txt", {250, 214, 300, 64}, 48, true, kDarkInk, "");
    score_txt_ = score;
    return score;
  }));
  // Under the score, the time it was made in, as the clock showed it.
  place(runtime::frames(gover_frame(), gover_frame(), [this, theme](Runtime& rt) {
    auto time = centred_text(rt, "time_taken_txt", {200, 292, 400, 36}, 24, true, theme.ink, "");
    time_taken_txt_ = time;
    return time;
  }));
  place(runtime::frames(gover_frame(), gover_frame(), [art](Runtime& rt) {
    return button(rt, "playAgain", art + "btn_again.svg", {170, 355, 220, 70}, "Play again",
                  Color::rgb(0xefe2c6), 44);
  }));
  place(runtime::frames(gover_frame(), gover_frame(), [art](Runtime& rt) {
    return button(rt, "moregames", art + "btn_more.svg", {410, 355, 220, 70}, "More games",
                  kDarkInk);
  }));
  // Over everything: the fade cover, and the tap effect of the playing scenes.
  place(runtime::frames(1, gover_frame(), [this, art](Runtime& rt) {
    auto cover = centred_picture(rt, "black_mc", art + "fade_cover.svg", {0, 0, 800, 480}, false);
    // Starts clear, and spans the frames from the title to the game over so that `goto_fun` can
    // fade from any of them.
    cover->set_alpha(0);
    black_mc_ = cover;
    return cover;
  }));
  place_on_playing_scenes([this](Runtime&) { return hud_->make_effect(); });

  set_frame_script(kTitleFrame, [this](Clip&) { show_title(); });
  set_frame_script(kInstructionsFrame, [this](Clip&) { show_instructions(); });
  set_frame_script(kInitFrame, [this](Clip&) { run_init(); });
  for (int k = 1; k <= scene_count(d); ++k) {
    set_frame_script(scene_frame(k), [this, k](Clip& c) {
      // Stops the playhead first, or the clip would play on into the next scene's frame.
      c.stop();
      navigator_->enter_scene(k);
    });
  }
  set_frame_script(gover_frame(), [this](Clip&) { show_gover(); });
}

// The range starts at the set-up frame, not at "p1", so that `run_init` finds the clock, controls
// and panels it prepares. With 20 scenes it covers 21 frames.
void GameRoot::place_on_playing_scenes(std::function<ObjectPtr(Runtime&)> make) {
  place(runtime::frames(kInitFrame, kInitFrame + scene_count(def()), std::move(make)));
}

void GameRoot::place_scene(int k) {
  const std::string label = "p" + std::to_string(k);
  const SceneLayout* scene = package_.layout.scene(label);
  if (scene == nullptr) return;  // a scene with nothing laid out
  // Each clip the scene makes, at any depth, gets its kind's behaviour before its first frame.
  ClipMade attach;
  auto kinds = kinds_.find(label);
  if (kinds != kinds_.end()) {
    const auto* by_path = &kinds->second;
    // `by_path` points into `kinds_` and is used whenever the scene is made, so `kinds_` must not
    // lose entries after the constructor. A path without a kind leaves its clip as built.
    attach = [this, by_path](const std::string& path, Clip& clip) {
      auto kind = by_path->find(path);
      if (kind != by_path->end()) kind->second->attach(clip, *this);
    };
  }
  for (const NodeSpec& node : scene->nodes) {
    // `node` is captured by reference into the package's layout, which therefore has to stay
    // unchanged for as long as this root can make scenes.
    place(runtime::frames(scene_frame(k), scene_frame(k), [this, &node, attach](Runtime& rt) {
      return build_node(rt, node, package_.layout, package_.art_root, attach);
    }));
  }
}

void GameRoot::playSound(const std::string& id) {
  if (package_.sounds.find(id) == nullptr) {
    // A missing sound is reported with the game's name and never reaches the runtime.
    content_error(def().name + ": the sound library has no sound '" + id + "'");
    return;
  }
  runtime().play_sound(package_.sounds, id, 1, 1, scope());
}

void GameRoot::start_music() {
  // Stops the running music first, so that a new play does not lay a second one over it. The id is
  // cleared before the lookup, so a missing "bgsnd" leaves 0, meaning no music.
  if (bg_snd_ != 0) runtime().sounds().stop(bg_snd_);
  bg_snd_ = 0;
  if (package_.sounds.find("bgsnd") == nullptr) {
    content_error(def().name + ": the sound library has no music 'bgsnd'");
    return;
  }
  bg_snd_ = runtime().play_sound(package_.sounds, "bgsnd", 1, 10000, scope());
}

void GameRoot::go(const std::string& label) {
  goto_and_stop(label);
}

// Returns at once; the scene changes 301 ms later. With the fade, input stays locked for the whole
// 700 ms (300 in, 100 held, 300 out), so no press lands on a half-shown scene.
void GameRoot::goto_fun(const std::string& label) {
  Runtime& rt = runtime();
  if (def().flow.fade) {
    if (ObjectPtr cover = black_mc_.lock()) {
      mouse_disable_fun();
      cover->set_alpha(0);
      rt.tween(cover).to(runtime::Prop::Alpha, 1).during(kFadeIn).in(scope()).then([this, cover] {
        runtime().delay(
            kFadeHold,
            [this, cover] {
              runtime()
                  .tween(cover)
                  .to(runtime::Prop::Alpha, 0)
                  .during(kFadeOut)
                  .in(scope())
                  .then([this] { mouse_enable_fun(); });
            },
            scope());
      });
    }
  }
  // Outside the fade's branch on purpose of flow: the change happens with or without a cover.
  rt.delay(
      kChange, [this, label] { go(label); }, scope());
}

void GameRoot::mouse_disable_fun() {
  // `locked_` records the lock beside the two mouse switches; set all three together, here and in
  // `mouse_enable_fun`.
  locked_ = true;
  set_mouse_enabled(false);
  set_mouse_children(false);
}

void GameRoot::mouse_enable_fun() {
  locked_ = false;
  set_mouse_enabled(true);
  set_mouse_children(true);
}

void GameRoot::goto_links() {
  runtime().open_url(package_.store_url);
}

void GameRoot::show_title() {
  stop();
  sound_status_ = 1;
  runtime().delay(
      1,
      [this] {
        // Play goes straight to the set-up frame, past the instructions; "start" is where play
        // again leads.
        once_on_press(find("playbtn"), [this] { go("init"); });
        if (ObjectPtr more = find("moregames")) {
          more->on(EventType::Press, [this](runtime::Event&) { goto_links(); });
        }
      },
      scope());
}

void GameRoot::show_instructions() {
  stop();
  if (def().flow.next_with_fade) {
    if (ObjectPtr next = find("nextbtn")) {
      next->on(EventType::Press, [this](runtime::Event&) {
        playSound("button");
        goto_fun("init");
      });
    }
    return;
  }
  runtime().delay(
      1,
      [this] {
        once_on_press(find("nextbtn"), [this] {
          playSound("button");
          go("init");
        });
      },
      scope());
}

// Sets up a play while the playhead rests on this frame, then leaves for "p1". It does not reset
// the variables: `play_again` has done that before a second play gets here.
void GameRoot::run_init() {
  Runtime& rt = runtime();
  stop();
  // A new play: what the last one started ends here.
  if (play_scope_ != 0) rt.scopes().destroy(play_scope_);
  // Zero makes the next `play_scope()` call, for the timer below, create a fresh scope.
  play_scope_ = 0;
  time_count_ = 0;
  end_pending_ = 0;
  if (auto t = time_txt_.lock()) t->set_text(clock_text(0));
  navigator_->build_back_lists();
  navigator_->hide_controls();
  hud_->setup();
  if (sound_status_ == 1) {
    start_music();
    hud_->show_sound(true);
  } else {
    hud_->show_sound(false);
  }
  timer_int_ = rt.interval(
      kTick, [this] { timerFun(); }, play_scope());
  navigator_->wire_controls();
  inventory_->prepare_glow();
  game_end_ = false;
  inventory_->reset();
  // Runs after this function has already gone to "p1", and is dropped if the play ends first.
  rt.delay(
      1, [this] { inventory_->Main(); }, play_scope());
  go("p1");
}

void GameRoot::timerFun() {
  // Ticks that fall in a pause are skipped, not made up later, so paused time costs no score.
  if (var_.flag(pause_) || game_end_) return;
  time_count_ += 1;
  if (auto t = time_txt_.lock()) t->set_text(clock_text(time_count_));
}

// Ends the play: silences it, fixes the score, empties the bar, then destroys the play scope
// before showing the game over. `time_count_` is left alone, as `show_gover` still prints it.
void GameRoot::goverFunc() {
  Runtime& rt = runtime();
  rt.sounds().stop_all();
  rt.scheduler().cancel(timer_int_);
  // Before the first tick the quotient is infinite; its whole value counts as 0.
  var_.set_number(game_score_, time_count_ > 0 ? 600000 / time_count_ : 0);
  game_end_ = true;
  inventory_->removeAllFun();
  // Nothing of the play runs on into the game-over screen.
  rt.scopes().destroy(play_scope_);
  play_scope_ = 0;
  go("gover");
}

void GameRoot::end_play_after(runtime::Millis ms) {
  // Once a play: the delay belongs to the play, so leaving the scene does not cancel it, a new
  // play does, and a clip asking again while it waits asks for nothing more.
  if (game_end_ || (end_pending_ != 0 && runtime().scheduler().alive(end_pending_))) return;
  // The clock runs on during this wait, so its ticks still count in the score.
  end_pending_ = runtime().delay(
      ms, [this] { goverFunc(); }, play_scope());
}

void GameRoot::show_gover() {
  Runtime& rt = runtime();
  stop();
  rt.sounds().stop_all();
  // Must run before `play_again`, which resets the store that holds the score.
  auto show_score = [this] {
    if (auto t = score_txt_.lock()) t->set_text(std::to_string(var_.number(game_score_)));
    if (auto t = time_taken_txt_.lock()) t->set_text("Time taken " + clock_text(time_count_));
  };
  if (def().flow.gameover_delayed) {
    rt.delay(
        1,
        [this, show_score] {
          show_score();
          if (ObjectPtr more = find("moregames")) {
            more->on(EventType::Click, [this](runtime::Event&) { goto_links(); });
          }
          once_on_press(find("playAgain"), [this] {
            play_again();
            go("start");
          });
        },
        scope());
    return;
  }
  mouse_enable_fun();
  show_score();
  rt.scheduler().cancel(timer_int_);
  // With no more-games link, play again stands alone in the middle.
  if (ObjectPtr more = find("moregames")) more->set_visible(false);
  // A button's x is its middle: beside the more-games button it stands at 280 (170 + 220 / 2).
  if (ObjectPtr again = find("playAgain")) again->set_x(runtime::kStageWidth / 2);
  once_on_press(find("playAgain"), [this] {
    play_again();
    goto_fun("start");
  });
}

void GameRoot::play_again() {
  playSound("button");
  var_.resetVar();
}

// Lists title pictures with the sizes they are drawn at. It shares `title_picture` and the
// rectangles with `build`, so a change to either reaches both; a picture newly placed on frame 1
// has to be added here by hand.
std::vector<runtime::ArtUse> GameRoot::title_art(const GamePackage& package) {
  std::vector<runtime::ArtUse> uses = {
      {title_picture(package), kTitleRect.w, kTitleRect.h},
      {package.engine_art + "btn_play.svg", kPlayRect.w, kPlayRect.h},
      {package.engine_art + "btn_more.svg", kMoreRect.w, kMoreRect.h}};
  for (runtime::ArtUse& use : how_to_art(package.engine_art)) uses.push_back(std::move(use));
  return uses;
}

}  // namespace engine
