#include "engine/feedback.h"

#include <algorithm>
#include <array>
#include <memory>
#include <string>

#include "engine/pictures.h"

namespace engine::feedback {

using runtime::DisplayObject;
using runtime::Glow;
using runtime::Millis;
using runtime::ObjectPtr;
using runtime::Prop;

namespace {

// The shake: the turns it swings through, each reached in kSwing ms, back upright at the end.
constexpr std::array<double, 5> kTurns = {-9, 7, -5, 3, 0};
constexpr Millis kSwing = 60;
// What counts as a whole thing rather than a piece, in stage units squared.
constexpr double kLargeArea = 150.0 * 150.0;
// How faded an inert control is.
constexpr double kInertAlpha = 0.5;
// The copies of a picture that carry the lights of `refused_keeping_glow` and
// `pressed_keeping_glow`.
constexpr const char* kNoLightName = "no_light";
constexpr const char* kPressLightName = "press_light";
// What greys the rim of an inert control that shows a digit: a ring laid over the outer part of
// its art, the middle, where the digit is, left as it is.
constexpr const char* kRimName = "inert_rim";
constexpr runtime::Color kRimColour = runtime::Color::rgb(0x59606b);
constexpr double kRimAlpha = 0.7;
constexpr double kRimWidth = 0.12;  // of the art's smaller side

// The glow of a lit control.
Glow lit_glow() {
  return halo(kLitLight, 2.5);
}

// The glow an object rests in: its lit glow while it is lit, else none.
std::optional<Glow> resting_glow(const DisplayObject& obj) {
  if (obj.field("lit") != 0) return lit_glow();
  return std::nullopt;
}

// One swing of the shake, then the next.
void swing(const std::shared_ptr<DisplayObject>& obj, std::size_t turn) {
  if (turn >= kTurns.size()) return;
  std::weak_ptr<DisplayObject> weak = obj;
  obj->runtime()
      .tween(obj)
      .to(Prop::Rotation, kTurns[turn])
      .during(kSwing)
      .via(runtime::Ease::Linear)
      .then([weak, turn] {
        if (auto o = weak.lock(); o && !o->destroyed()) swing(o, turn + 1);
      })
      .start();
}

}  // namespace

Glow halo(runtime::Color colour, double strength) {
  // An outer glow, soft and wide enough to read round a 50-unit item.
  return Glow{colour, 1, 9, 9, strength, 2, false};
}

void glow_for(DisplayObject& obj, const Glow& glow, Millis ms) {
  if (obj.destroyed()) return;
  obj.set_glow(glow);
  std::weak_ptr<DisplayObject> weak = obj.shared_from_this();
  obj.runtime().delay(
      ms,
      [weak, glow] {
        auto o = weak.lock();
        // Something else set its glow meanwhile (a roll-over, another answer): that one stays.
        if (o && o->glow() == glow) o->set_glow(resting_glow(*o));
      },
      obj.scope());
}

void pressed(DisplayObject& obj) {
  glow_for(obj, halo(kPressLight, 3), kPressTime);
}

namespace {

// Round a piece, a halo; over a whole thing (a box, a door) a light from inside, which reads as
// well and costs one copy of its pictures where a halo costs a dozen.
Glow light_for(const DisplayObject& obj, runtime::Color colour) {
  const runtime::Rect r = obj.stage_bounds();
  return r.w * r.h > kLargeArea ? Glow{colour, 1, 9, 9, 1.5, 1, true} : halo(colour, 3);
}

}  // namespace

void accepted(DisplayObject& obj) {
  glow_for(obj, light_for(obj, kYesLight), kYesTime);
}

void touched(DisplayObject& obj) {
  glow_for(obj, light_for(obj, kPressLight), kYesTime);
}

void refused(DisplayObject& obj) {
  refused_still(obj);
  shake(obj);
}

void refused_still(DisplayObject& obj) {
  glow_for(obj, halo(kNoLight, 3), kNoTime);
}

void shake(DisplayObject& obj) {
  if (obj.destroyed()) return;
  // A new turn of the object takes the rotation from any shake still running.
  swing(obj.shared_from_this(), 0);
}

void stop_shake(DisplayObject& obj) {
  if (obj.destroyed()) return;
  obj.runtime().tween(obj.shared_from_this()).to(Prop::Rotation, 0).during(1).start();
  obj.set_rotation(0);
}

void glow_on_copy_for(DisplayObject& obj, const std::string& name, const Glow& glow, Millis ms) {
  if (obj.destroyed() || obj.paint().kind != runtime::Paint::Kind::Image) return;
  if (ObjectPtr old = obj.find(name)) old->destroy();
  // The copy draws the same pixels as the object; only its glow shows.
  auto light = obj.runtime().make<DisplayObject>(name);
  light->set_paint(obj.paint());
  light->set_mouse_enabled(false);
  light->set_glow(glow);
  obj.add_child_at(light, 0);
  std::weak_ptr<DisplayObject> weak = light;
  obj.runtime().delay(
      ms,
      [weak] {
        if (auto l = weak.lock(); l && !l->destroyed()) l->destroy();
      },
      obj.scope());
}

void refused_keeping_glow(DisplayObject& obj, Millis ms) {
  if (obj.destroyed()) return;
  shake(obj);
  glow_on_copy_for(obj, kNoLightName, halo(kNoLight, 3), ms);
}

void pressed_keeping_glow(DisplayObject& obj, Millis ms) {
  glow_on_copy_for(obj, kPressLightName, halo(kPressLight, 3), ms);
}

void stop_refused(DisplayObject& obj) {
  if (obj.destroyed()) return;
  stop_shake(obj);
  for (const char* name : {kNoLightName, kPressLightName}) {
    if (ObjectPtr light = obj.find(name)) light->destroy();
  }
}

namespace {

// The note panel of `say` by `obj` (clear of the top controls and of the bar), made and put
// in `into` at `index` (past the end: on top); a note of that name there before goes.
void say_in(DisplayObject& obj, DisplayObject& into, std::size_t index, const std::string& name,
            const std::string& words, Millis ms) {
  for (const ObjectPtr& child : into.children()) {
    if (child->name() == name) {
      child->destroy();
      break;
    }
  }
  runtime::Runtime& rt = obj.runtime();
  const double w = std::clamp(11.0 * static_cast<double>(words.size()), 220.0, 760.0), h = 36;
  auto note = note_panel(rt, name, w, h, 18, false, words);
  // Just above the object; where that would reach the home button, the options and the clock
  // (the top 72 units), just below it; where that would reach the bar, just under the top band.
  constexpr double kTopBand = 72, kBarTop = 404;
  runtime::Rect b = obj.stage_bounds();
  double y = b.y - h / 2 - 6;
  if (y - h / 2 < kTopBand) y = b.y + b.h + h / 2 + 6;
  if (y + h / 2 > kBarTop) y = kTopBand + h / 2 + 4;
  runtime::Point at{std::clamp(b.centre().x, w / 2 + 8, runtime::kStageWidth - w / 2 - 8), y};
  note->set_position(into.stage_to_local(at));
  into.add_child_at(note, std::min(index, into.children().size()));
  std::weak_ptr<DisplayObject> weak = note;
  rt.delay(
      ms,
      [weak] {
        if (auto n = weak.lock(); n && !n->destroyed()) n->destroy();
      },
      into.scope());
}

}  // namespace

void say(DisplayObject& obj, const std::string& name, const std::string& words, Millis ms) {
  if (obj.destroyed()) return;
  say_in(obj, obj, obj.children().size(), name, words, ms);
}

void say_beside(DisplayObject& obj, const std::string& name, const std::string& words, Millis ms) {
  DisplayObject* parent = obj.parent();
  if (obj.destroyed() || parent == nullptr) return;
  say_in(obj, *parent, parent->children().size(), name, words, ms);
}

void set_lit(DisplayObject& obj, bool lit) {
  obj.set_field("lit", lit ? 1 : 0);
  obj.set_glow(resting_glow(obj));
}

void lit_for(DisplayObject& obj, Millis ms) {
  glow_for(obj, lit_glow(), ms);
}

void set_inert(DisplayObject& obj, bool inert) {
  obj.set_alpha(inert ? kInertAlpha : 1);
  obj.set_hand_cursor(!inert);
}

void set_inert_readable(DisplayObject& obj, bool inert) {
  obj.set_hand_cursor(!inert);
  runtime::ObjectPtr rim;
  for (const runtime::ObjectPtr& child : obj.children()) {
    if (child->name() == kRimName) rim = child;
  }
  if (!inert) {
    if (rim) rim->destroy();
    return;
  }
  if (rim) return;
  const runtime::Rect art = obj.own_bounds();
  if (art.empty()) return;
  const double width = std::min(art.w, art.h) * kRimWidth;
  rim = obj.runtime().make<DisplayObject>(kRimName);
  rim->set_paint(
      runtime::Paint::box(art, {0, 0, 0, 0}, kRimColour, width, std::min(art.w, art.h) / 2));
  rim->set_alpha(kRimAlpha);
  rim->set_mouse_enabled(false);
  obj.add_child(rim);
}

}  // namespace engine::feedback
