#include "engine/hud.h"

#include <algorithm>

#include "engine/game_package.h"
#include "engine/pictures.h"
#include "engine/play_context.h"
#include "runtime/words.h"

namespace engine {

using runtime::Clip;
using runtime::Color;
using runtime::Ease;
using runtime::EventType;
using runtime::ObjectPtr;
using runtime::Paint;
using runtime::Point;
using runtime::Prop;
using runtime::Rect;
using runtime::ResourceId;
using runtime::Runtime;

namespace {

// Where the panels rest and where they show.
constexpr double kOptionsShown = 0;
constexpr double kOptionsHidden = -500;
constexpr double kWalkShown = 0;
constexpr double kWalkHidden = -850;
constexpr runtime::Millis kOpen = 1000;
constexpr runtime::Millis kClose = 500;

// The options panel's picture on the stage while it shows, and its parts within the picture.
constexpr Rect kOptionsPanel{472, 72, 320, 250};
// The walkthrough panel's picture on the stage while it shows.
constexpr Rect kWalkPanel{20, 58, 760, 420};
// Within the walkthrough picture: the text window and the groove of the scroll thumb.
constexpr Rect kTextWindow{40, 70, 640, 320};
constexpr Rect kGroove{700, 70, 30, 320};
constexpr double kThumbHeight = 60;
// One step of the mouse wheel scrolls the walkthrough text this many lines.
constexpr double kWheelLines = 3;

// The walkthrough text: dark on the light page, at a fixed line height so that its lines, and
// so its height, are known here rather than left to the renderer.
constexpr double kTextSize = 18;
constexpr double kLineHeight = 1.25;
constexpr double kTextPadX = 14;
constexpr double kTextPadY = 10;
constexpr Color kPageInk = Color::rgb(0x2a2118);
// Headings and button words sit on the panels' night blue.
constexpr Color kPanelInk = Color::rgb(0xefe2c6);
// The pause card's words sit on cream.
constexpr Color kCardInk = Color::rgb(0x1d2433);
constexpr Color kCardHint = Color::rgb(0x3a3f4b);

constexpr int kEffectFrames = 14;

// A pressable picture centred on the middle of `r` (in its parent's space).
ObjectPtr button(Runtime& rt, const std::string& name, const std::string& art, Rect r) {
  return centred_picture(rt, name, art, r, true);
}

// A line or block of text that takes no input, its box at `r` in its parent's space.
std::shared_ptr<runtime::TextField> label(Runtime& rt, const std::string& name, Rect r, double size,
                                          bool bold, Color ink, runtime::Align align,
                                          const std::string& value) {
  runtime::TextStyle style;
  style.size = size;
  style.bold = bold;
  style.color = ink;
  style.align = align;
  style.wrap = false;
  auto t = rt.make<runtime::TextField>(name, Rect{0, 0, r.w, r.h}, style);
  t->set_position({r.x, r.y});
  t->set_text(value);
  t->set_mouse_enabled(false);
  return t;
}

// An object whose art is an unseen box: a size and place for the scroll bar's arithmetic.
ObjectPtr area(Runtime& rt, const std::string& name, Rect r) {
  auto o = rt.make<runtime::DisplayObject>(name);
  o->set_paint(Paint::box({0, 0, r.w, r.h}, Color{0, 0, 0, 0}));
  o->set_position({r.x, r.y});
  o->set_mouse_enabled(false);
  return o;
}

// Breaks `text` into lines no wider than `width` at `size`, as the platform measures them.
std::vector<std::string> break_lines(const Runtime& rt, const std::string& text, double width,
                                     double size) {
  runtime::TextStyle style;
  style.size = size;
  return runtime::wrap_lines(text, true, width,
                             [&](const std::string& s) { return rt.line_width(s, style); });
}

// The lines as one text, a line feed between each two.
std::string join_lines(const std::vector<std::string>& lines) {
  std::string out;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i > 0) out += '\n';
    out += lines[i];
  }
  return out;
}

}  // namespace

// The heads-up display's objects and what its handlers do with them.
struct Hud::State {
  explicit State(PlayContext& g) : game(g), paused(g.var().ref<bool>(Var::kPause)) {}

  PlayContext& game;
  FlagRef paused;
  ObjectPtr walkthrough;
  ObjectPtr walk_bg;
  std::shared_ptr<Clip> mute;
  ObjectPtr pause_btn;
  ObjectPtr options_close;
  ObjectPtr text_btn;
  ObjectPtr walk;
  ObjectPtr walk_close;
  ObjectPtr thumb;
  ObjectPtr track;
  ObjectPtr content;
  ObjectPtr window;
  ObjectPtr pause_mc;
  ObjectPtr resume_btn;
  std::shared_ptr<Clip> effect;

  // The scroll bar, measured when the walkthrough panel is made.
  double top = 0;
  double range = 0;
  double content_range = 0;
  // Following the pointer after a press on the thumb, or on the text itself (`grabbed_text`:
  // the text then moves with the pointer, from `grab_y` where it was `grab_scrolled` down).
  bool following = false;
  bool grabbed_text = false;
  double grab_y = 0;
  double grab_scrolled = 0;
  double offset = 0;
  ResourceId move_id = 0;
  ResourceId release_id = 0;

  // What `setup` subscribed, so that a second "init" does not subscribe twice.
  std::vector<std::pair<std::weak_ptr<runtime::DisplayObject>, ResourceId>> wired;

  // Moves one coordinate of a panel, in the panel's own scope.
  void slide(const ObjectPtr& panel, Prop prop, double to, runtime::Millis ms, Ease ease) {
    if (!panel) return;
    game.runtime().tween(panel).to(prop, to).during(ms).via(ease).in(panel->scope());
  }

  // The sound toggle's picture: frame 1 sound on, frame 2 off.
  void show_sound(bool on) {
    if (mute) mute->goto_and_stop(on ? 1 : 2);
  }

  // `walkFunc`: the options panel drops into view.
  void walkFunc() { slide(walk_bg, Prop::Y, kOptionsShown, kOpen, Ease::BounceOut); }

  // `mute_fun`: the sound toggle.
  void mute_fun() {
    if (game.soundStatus() == 1) {
      game.set_soundStatus(0);
      game.runtime().sounds().stop_all();
      show_sound(false);
    } else {
      game.set_soundStatus(1);
      show_sound(true);
      game.start_music();
    }
  }

  // `pause_fun`: pauses the clock under the cover, or resumes; the sound toggle keeps its state.
  void pause_fun() {
    Var& var = game.var();
    if (!var.flag(paused)) {
      var.set_flag(paused, true);
      if (pause_mc) pause_mc->set_visible(true);
      slide(walk_bg, Prop::Y, kOptionsHidden, kClose, Ease::QuadOut);
      show_sound(false);
      game.runtime().sounds().stop_all();
    } else {
      var.set_flag(paused, false);
      if (pause_mc) pause_mc->set_visible(false);
      if (game.soundStatus() == 1) {
        show_sound(true);
        game.start_music();
      }
    }
  }

  // How far the text is scrolled down, 0 to `content_range`.
  double scrolled() const { return window->y() - content->y(); }

  // The text scrolled `by` down from where it is (up when negative), within its ends, and the
  // thumb moved to match.
  void scroll_to(double by) {
    if (!content || !thumb || content_range <= 0) return;
    double s = std::clamp(by, 0.0, content_range);
    content->set_y(window->y() - s);
    thumb->set_y(top + s / content_range * range);
    game.runtime().mark_changed();
  }

  // A press on the thumb (`on_text` false) or on the text: from now on pointer moves anywhere
  // drag it until a release anywhere.
  void thumb_press(Point p, bool on_text = false) {
    if (!thumb || thumb->parent() == nullptr) return;
    stop_following();
    Runtime& rt = game.runtime();
    offset = thumb->parent()->stage_to_local(p).y - thumb->y();
    grabbed_text = on_text;
    grab_y = p.y;
    grab_scrolled = scrolled();
    following = true;
    runtime::ScopeId play = game.play_scope();
    move_id = rt.stage().on(
        EventType::Move, [this](runtime::Event& e) { thumb_follow(e.stage_point); }, play);
    release_id = rt.stage().on(
        EventType::Release, [this](runtime::Event&) { stop_following(); }, play);
  }

  // The thumb at the pointer, within the track, and the text scrolled to match.
  void thumb_follow(Point p) {
    if (!following || !thumb || thumb->parent() == nullptr) return;
    if (grabbed_text) {
      // The text stays under the finger: the pointer moving up scrolls it down.
      scroll_to(grab_scrolled - (p.y - grab_y));
      return;
    }
    double y = std::clamp(thumb->parent()->stage_to_local(p).y - offset, top, top + range);
    thumb->set_y(y);
    double fraction = range > 0 ? (y - track->y()) / range : 0;
    content->set_y(window->y() - fraction * content_range);
    game.runtime().mark_changed();
  }

  ObjectPtr make_options_panel(Runtime& rt, const std::string& art);
  ObjectPtr make_walk_panel(Runtime& rt, const std::string& art, const std::string& text);
  ObjectPtr make_pause_cover(Runtime& rt, const std::string& art);

  // A release anywhere: the thumb stays where it is.
  void stop_following() {
    Runtime& rt = game.runtime();
    if (move_id != 0) rt.stage().off(move_id);
    if (release_id != 0) rt.stage().off(release_id);
    move_id = 0;
    release_id = 0;
    following = false;
  }
};

Hud::Hud(PlayContext& game) : game_(game), s_(std::make_unique<State>(game)) {}

Hud::~Hud() = default;

std::vector<std::function<ObjectPtr(Runtime&)>> Hud::panels() {
  State* s = s_.get();
  const std::string art = game_.package().engine_art;
  const std::string walkthrough = game_.def().walkthrough;
  return {[s, art](Runtime& rt) { return s->make_pause_cover(rt, art); },
          [s, art](Runtime& rt) {
            s->walkthrough = button(rt, "walkthrough", art + "btn_options.svg", {736, 8, 56, 56});
            return s->walkthrough;
          },
          [s, art](Runtime& rt) { return s->make_options_panel(rt, art); },
          [s, art, walkthrough](Runtime& rt) { return s->make_walk_panel(rt, art, walkthrough); }};
}

// The options panel with the sound toggle, pause, close and the walkthrough's button.
ObjectPtr Hud::State::make_options_panel(Runtime& rt, const std::string& art) {
  State& s = *this;
  // The options panel: its own origin sits on the stage's, so its y is how far it has dropped.
  s.walk_bg = rt.make<runtime::DisplayObject>("walkBg");
  s.walk_bg->set_paint(Paint::picture(art + "options_panel.svg", kOptionsPanel));
  s.walk_bg->set_y(kOptionsHidden);
  const double ox = kOptionsPanel.x;
  const double oy = kOptionsPanel.y;
  s.walk_bg->add_child(label(rt, "options_txt", {ox, oy + 17, kOptionsPanel.w, 38}, 24, true,
                             kPanelInk, runtime::Align::Centre, "Options"));
  s.mute = rt.make<Clip>("mute", 2);
  s.mute->set_position(Rect{ox + 40, oy + 80, 64, 64}.centre());
  s.mute->set_hand_cursor(true);
  const std::string sound_on = art + "btn_sound_on.svg";
  const std::string sound_off = art + "btn_sound_off.svg";
  s.mute->set_frame_script(1, [sound_on](Clip& c) {
    c.stop();
    c.set_paint(Paint::picture(sound_on, centred(64, 64)));
  });
  s.mute->set_frame_script(2, [sound_off](Clip& c) {
    c.stop();
    c.set_paint(Paint::picture(sound_off, centred(64, 64)));
  });
  s.walk_bg->add_child(s.mute);
  s.pause_btn = button(rt, "pauseBtn", art + "btn_pause.svg", {ox + 128, oy + 80, 64, 64});
  s.walk_bg->add_child(s.pause_btn);
  s.text_btn = button(rt, "textBtn", art + "btn_text.svg", {ox + 216, oy + 80, 64, 64});
  s.walk_bg->add_child(s.text_btn);
  s.options_close = button(rt, "closeBtn", art + "btn_close.svg", {ox + 250, oy + 190, 56, 56});
  s.walk_bg->add_child(s.options_close);
  s.options_close->on(EventType::Click, [&s](runtime::Event&) {
    s.slide(s.walk_bg, Prop::Y, kOptionsHidden, kClose, Ease::QuadOut);
  });
  s.text_btn->on(EventType::Click, [&s](runtime::Event&) {
    s.slide(s.walk_bg, Prop::Y, kOptionsHidden, kClose, Ease::QuadOut);
    s.slide(s.walk, Prop::X, kWalkShown, kOpen, Ease::BounceOut);
  });
  return s.walk_bg;
}

// The walkthrough text panel with its scroll bar.
ObjectPtr Hud::State::make_walk_panel(Runtime& rt, const std::string& art,
                                      const std::string& text) {
  State& s = *this;
  s.stop_following();
  // The walkthrough panel: its own origin sits on the stage's, so its x is how far it has slid.
  s.walk = rt.make<runtime::DisplayObject>("walk");
  s.walk->set_paint(Paint::picture(art + "walk_panel.svg", kWalkPanel));
  s.walk->set_x(kWalkHidden);
  const double wx = kWalkPanel.x;
  const double wy = kWalkPanel.y;
  s.walk->add_child(label(rt, "walk_txt", {wx + kTextWindow.x, wy + 17, kTextWindow.w, 38}, 26,
                          true, kPanelInk, runtime::Align::Centre, "Walkthrough"));
  // The scroll bar's parts have their origins at their top-left corners: the thumb's y runs
  // from the track's y over the track's height, and the text's top follows the window's.
  const Rect window_box{wx + kTextWindow.x, wy + kTextWindow.y, kTextWindow.w, kTextWindow.h};
  s.window = area(rt, "window", window_box);
  // A press on the text grabs it.
  s.window->set_mouse_enabled(true);
  s.walk->add_child(s.window);
  auto page = rt.make<runtime::DisplayObject>("page");
  page->set_mouse_enabled(false);
  page->set_mouse_children(false);
  page->set_mask(window_box);
  s.walk->add_child(page);
  const double text_w = window_box.w - 2 * kTextPadX;
  std::vector<std::string> lines = break_lines(rt, text, text_w, kTextSize);
  const double text_h = static_cast<double>(lines.size()) * kLineHeight * kTextSize + 2 * kTextPadY;
  // The box starts inside the window's edge; the content's height is the box's.
  runtime::TextStyle style;
  style.size = kTextSize;
  style.color = kPageInk;
  style.wrap = false;
  style.line_height = kLineHeight;
  auto field =
      rt.make<runtime::TextField>("content", Rect{kTextPadX, kTextPadY, text_w, text_h}, style);
  field->set_text(join_lines(lines));
  field->set_position({window_box.x, window_box.y});
  field->set_mouse_enabled(false);
  s.content = field;
  page->add_child(s.content);
  const Rect groove{wx + kGroove.x, wy + kGroove.y, kGroove.w, kGroove.h};
  s.track = area(rt, "track", {groove.x, groove.y, groove.w, groove.h - kThumbHeight});
  s.walk->add_child(s.track);
  s.thumb = rt.make<runtime::DisplayObject>("thumb");
  s.thumb->set_paint(Paint::picture(art + "scroll_thumb.svg", {0, 0, groove.w, kThumbHeight}));
  s.thumb->set_position({groove.x, groove.y});
  s.thumb->set_hand_cursor(true);
  s.walk->add_child(s.thumb);
  s.walk_close = button(rt, "closeBtn", art + "btn_close.svg", {wx + 687, wy + 8, 56, 56});
  s.walk->add_child(s.walk_close);
  s.top = s.track->y();
  s.range = s.track->height();
  s.content_range = std::max(0.0, s.content->height() - s.window->height());
  s.walk_close->on(EventType::Click, [&s](runtime::Event&) {
    s.slide(s.walk, Prop::X, kWalkHidden, kClose, Ease::QuadOut);
  });
  s.thumb->on(EventType::Press, [&s](runtime::Event& e) { s.thumb_press(e.stage_point); });
  s.window->on(EventType::Press, [&s](runtime::Event& e) { s.thumb_press(e.stage_point, true); });
  // The wheel scrolls the text wherever the pointer is on the panel.
  s.walk->on(EventType::Wheel, [&s](runtime::Event& e) {
    s.scroll_to(s.scrolled() + e.wheel * kWheelLines * kLineHeight * kTextSize);
  });
  return s.walk;
}

// The pause cover over the whole stage, with its panel in the middle.
ObjectPtr Hud::State::make_pause_cover(Runtime& rt, const std::string& art) {
  State& s = *this;
  s.pause_mc = rt.make<runtime::DisplayObject>("pauseMc");
  s.pause_mc->set_paint(Paint::picture(art + "pause_cover.svg", centred(800, 480)));
  s.pause_mc->set_position({400, 240});
  s.pause_mc->set_visible(false);
  // The card and its words as the shell's own pause screen shows them, so both pauses look
  // alike: a cream card, its heading and hint in night ink, the teal Continue button.
  s.pause_mc->add_child(label(rt, "pause_txt", {-190, -96, 380, 60}, 44, true, kCardInk,
                              runtime::Align::Centre, "Paused"));
  s.pause_mc->add_child(label(rt, "hint_txt", {-170, -22, 340, 30}, 18, false, kCardHint,
                              runtime::Align::Centre, "Press Continue when you are ready."));
  s.resume_btn = button(rt, "btn", art + "btn_resume.svg", {-110, 22, 220, 70});
  s.resume_btn->add_child(label(rt, "btn_txt", {-60, -19, 160, 40}, 26, true, kPanelInk,
                                runtime::Align::Centre, "Continue"));
  s.pause_mc->add_child(s.resume_btn);
  // The options button and its panels stay above the pause cover (`panels` makes them after it),
  // so that a paused player can still reach the sound toggle.
  return s.pause_mc;
}

ObjectPtr Hud::make_effect() {
  Runtime& rt = game_.runtime();
  const std::string art = game_.package().engine_art;
  auto effect = rt.make<Clip>("effect_mc", kEffectFrames);
  effect->set_mouse_enabled(false);
  effect->set_mouse_children(false);
  // The ring grows and fades from frame 2; frame 1 shows nothing while the effect waits. Under
  // the input lock (a thing playing its answer) the tap shows `wait`, a ring round a small
  // clock, in its place: the tap was seen and has to wait.
  for (const char* name : {"ring", "wait", "no"}) {
    const std::string picture = art + "tap_" + name + ".svg";
    runtime::Placement p = runtime::frames(2, kEffectFrames, [name, picture](Runtime& r) {
      auto o = r.make<runtime::DisplayObject>(name);
      o->set_paint(Paint::picture(picture, centred(60, 60)));
      o->set_mouse_enabled(false);
      return o;
    });
    // Full strength while it grows to its size, so that it reads on busy art too; then it
    // widens and fades.
    p.keys = {{2, 0, 0, 0.4, 0.4, 0, 1, true},
              {9, 0, 0, 1.0, 1.0, 0, 1, true},
              {kEffectFrames, 0, 0, 1.4, 1.4, 0, 0, false}};
    effect->place(std::move(p));
  }
  effect->set_frame_script(1, [](Clip& c) { c.stop(); });
  effect->set_frame_script(kEffectFrames, [](Clip& c) { c.stop(); });
  s_->effect = effect;
  return effect;
}

void Hud::setup() {
  State& s = *s_;
  for (auto& [obj, id] : s.wired) {
    if (auto o = obj.lock()) o->off(id);
  }
  s.wired.clear();
  if (s.pause_mc) s.pause_mc->set_visible(false);
  s.show_sound(game_.soundStatus() == 1);
  runtime::ScopeId play = game_.play_scope();
  auto wire = [&](const ObjectPtr& obj, EventType type, void (State::*fn)()) {
    if (!obj) return;
    ResourceId id = obj->on(
        type, [&s, fn](runtime::Event&) { (s.*fn)(); }, play);
    s.wired.emplace_back(obj, id);
  };
  wire(s.mute, EventType::Press, &State::mute_fun);
  wire(s.walkthrough, EventType::Click, &State::walkFunc);
  wire(s.pause_btn, EventType::Click, &State::pause_fun);
  wire(s.resume_btn, EventType::Click, &State::pause_fun);
}

void Hud::show_sound(bool on) {
  s_->show_sound(on);
}

void Hud::stag_press_fun(Point p) {
  play_effect(p, game_.input_locked() ? "wait" : "ring");
}

void Hud::show_refused_drop(Point p) {
  play_effect(p, "no");
}

void Hud::play_effect(Point p, const std::string& shown) {
  if (game_.gameEnd() || !s_->effect) return;
  Clip& effect = *s_->effect;
  effect.set_position(effect.parent() != nullptr ? effect.parent()->stage_to_local(p) : p);
  effect.goto_and_play(2);
  for (const char* name : {"ring", "wait", "no"}) {
    if (auto o = effect.find(name)) o->set_visible(shown == name);
  }
}

}  // namespace engine
