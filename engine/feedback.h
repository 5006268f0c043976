// The answers the screen gives to what the player does: a pressed control lights for a moment, a
// refused item shakes, what takes an item glows; a control that holds a state stays lit, and one
// that takes no press looks inert. Only looks: no sound, no geometry (x, y and the bounds that
// input and overlap tests use stay as they are), nothing a rule reads. Each answer belongs to the
// object it is shown on and ends with it.
#pragma once

#include <string>

#include "runtime/runtime.h"

namespace engine::feedback {

// The colours of the answers.
inline constexpr runtime::Color kPressLight = runtime::Color::rgb(0xfff4d6);
inline constexpr runtime::Color kYesLight = runtime::Color::rgb(0xffe08a);
inline constexpr runtime::Color kNoLight = runtime::Color::rgb(0xe0485c);
inline constexpr runtime::Color kLitLight = runtime::Color::rgb(0xffd25e);

// How long the short answers last.
inline constexpr runtime::Millis kPressTime = 180;
inline constexpr runtime::Millis kYesTime = 450;
// A "no" stays red well after its shake, long enough to be seen by a player who looks up.
inline constexpr runtime::Millis kNoTime = 800;
// An item refused over the scene stays red for its way back to the bar (500 ms) and most of a
// second in its slot, so that a player who looks down at the bar still sees the "no".
inline constexpr runtime::Millis kRefusedItemTime = 1400;

// A line of words stays this long.
inline constexpr runtime::Millis kSayTime = 2500;

// A glow of one colour around an object's shape.
runtime::Glow halo(runtime::Color colour, double strength = 2);

// Shows `glow` on the object for `ms`, then gives back the glow it had before, unless something
// else changed its glow meanwhile.
void glow_for(runtime::DisplayObject& obj, const runtime::Glow& glow, runtime::Millis ms);

// A pressed control: a short light.
void pressed(runtime::DisplayObject& obj);
// What took an item, or a piece put in its place: a short warm glow.
void accepted(runtime::DisplayObject& obj);
// A tap on what waits for an item (a lock, a socket): a short light, a halo round a piece or a
// light from inside a whole thing, as `accepted` does: it is something, but a tap does not do it.
void touched(runtime::DisplayObject& obj);
// A short "no": a red light and a shake.
void refused(runtime::DisplayObject& obj);
// A short "no" that leaves the object where it is: the red light alone, for a control whose
// bounds a rule reads (a shake would turn them).
void refused_still(runtime::DisplayObject& obj);
// A shake about the object's middle (a turn to and fro that ends where it began); a shake
// already running is replaced.
void shake(runtime::DisplayObject& obj);
// Ends a shake at once, the object upright again.
void stop_shake(runtime::DisplayObject& obj);
// A light for `ms` on an object whose own glow is not to be touched (an item back in its slot:
// its glow is its roll-over's): the glow shines round a copy of its picture, the child `name`,
// laid just over it (under its children), inside its bounds. Without a picture nothing shows.
void glow_on_copy_for(runtime::DisplayObject& obj, const std::string& name,
                      const runtime::Glow& glow, runtime::Millis ms);
// The "no" for such an object: the red light on its copy `no_light` for `ms`, while it shakes.
void refused_keeping_glow(runtime::DisplayObject& obj, runtime::Millis ms = kNoTime);
// A press taken by such an object: the short light on its copy `press_light`.
void pressed_keeping_glow(runtime::DisplayObject& obj, runtime::Millis ms = kPressTime);
// Ends those answers at once: no shake, no light.
void stop_refused(runtime::DisplayObject& obj);

// A short line of words on a dark panel just above the object (below it near the top of the
// stage, so that the home button, the options and the clock stay clear), for `ms`: what the screen
// says when a press is taken but cannot do its work yet. The panel is the object's child `name`, on
// top of its other children and taking no input; saying it again starts it afresh.
void say(runtime::DisplayObject& obj, const std::string& name, const std::string& words,
         runtime::Millis ms = kSayTime);

// The same line for an object whose bounds a rule reads (a target that takes a dropped item), or
// one low among its siblings (a remark): the panel joins the object's parent, on top of its
// children, so that the object's bounds stay its own and nothing covers the line.
void say_beside(runtime::DisplayObject& obj, const std::string& name, const std::string& words,
                runtime::Millis ms = kSayTime);

// A control that holds a state: lit (a glow that stays) or out.
// Its field `lit` says which (1 or 0), for scripts.
void set_lit(runtime::DisplayObject& obj, bool lit);
// Lit for `ms` and out again, its field `lit` unchanged: a press taken that holds no state (the
// last button of an order pressed before its clue was seen).
void lit_for(runtime::DisplayObject& obj, runtime::Millis ms);
// A control that takes no press: faded and without the hand cursor; or live again.
void set_inert(runtime::DisplayObject& obj, bool inert);
// The same for a round control that shows a digit (a solved dial): not faded, as the digit must
// keep its contrast with the face behind it, but its rim greyed by a ring laid over it; or live
// again, the ring gone.
void set_inert_readable(runtime::DisplayObject& obj, bool inert);

}  // namespace engine::feedback
