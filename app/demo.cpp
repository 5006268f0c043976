/*
 * Builds a fixed 800 by 480 scene that keeps running on the runtime's clock and events after
 * build_demo returns. Small helpers make boxes, pictures and text, which build_demo adds to the
 * stage from back to front. Clips, tweens and a timer move the lamp, ball and ring, while event
 * handlers work the button and the tap effect. Some handlers keep references to the runtime and
 * the sound library, so both must outlive the scene.
 */
#include "app/demo.h"

#include <memory>

namespace app {

using runtime::Clip;
using runtime::Color;
using runtime::DisplayObject;
using runtime::Ease;
using runtime::EventType;
using runtime::ObjectPtr;
using runtime::Paint;
using runtime::Prop;
using runtime::Rect;
using runtime::Runtime;
using runtime::TextField;
using runtime::TextStyle;

namespace {

// The box is drawn from the object's own origin and the object is then moved, so its x and y are
// the box's top left corner. Mouse input is off, as a box is only decoration.
ObjectPtr box(Runtime& rt, const std::string& name, Rect r, Color fill, Color line = {},
              double line_width = 0, double radius = 0) {
  auto o = rt.make<DisplayObject>(name);
  o->set_paint(Paint::box({0, 0, r.w, r.h}, fill, line, line_width, radius));
  o->set_position({r.x, r.y});
  o->set_mouse_enabled(false);
  return o;
}

// Unlike in box, r stays in the object's own coordinates and no position is set, so a caller can
// put the origin anywhere in the picture.
ObjectPtr picture(Runtime& rt, const std::string& name, const std::string& path, Rect r) {
  auto o = rt.make<DisplayObject>(name);
  o->set_paint(Paint::picture(path, r));
  return o;
}

std::shared_ptr<TextField> text(Runtime& rt, const std::string& name, Rect r, double size,
                                bool bold, Color color, runtime::Align align,
                                const std::string& value) {
  TextStyle style;
  style.size = size;
  style.bold = bold;
  style.color = color;
  style.align = align;
  auto t = rt.make<TextField>(name, Rect{0, 0, r.w, r.h}, style);
  t->set_position({r.x, r.y});
  t->set_text(value);
  t->set_mouse_enabled(false);
  return t;
}

constexpr Color kInk = Color::rgb(0xe8f1f5);
constexpr Color kDark = Color::rgb(0x1b2a38);

}  // namespace

runtime::SoundLibrary demo_sounds(const std::string& assets_dir) {
  runtime::SoundLibrary lib;
  for (const char* id : {"click", "chime"}) {
    std::string path = assets_dir + "/demo/" + id + ".wav";
    // A file whose length cannot be read is still added, with a duration of 0.
    lib.add({id, path, runtime::wav_duration(path).value_or(0)});
  }
  return lib;
}

void build_demo(Runtime& rt, const std::string& assets_dir, const runtime::SoundLibrary& sounds) {
  const std::string art = assets_dir + "/demo/";
  runtime::Stage& stage = rt.stage();
  stage.add_child(box(rt, "sky", {0, 0, 800, 480}, Color::rgb(0x2e4057)));
  stage.add_child(box(rt, "floor", {0, 360, 800, 120}, Color::rgb(0x4f6d7a)));
  stage.add_child(box(rt, "floor_edge", {0, 356, 800, 8}, Color::rgb(0x3b5563)));
  stage.add_child(
      text(rt, "title", {30, 18, 740, 56}, 40, true, kInk, runtime::Align::Left, "Escape Trio"));
  stage.add_child(text(rt, "subtitle", {32, 70, 740, 30}, 18, false, Color::rgb(0xa3c4d4),
                       runtime::Align::Left,
                       "Runtime demo: tap the button, watch the lamp and the ball."));

  // A lamp: one clip of 90 frames with three labelled parts, each showing its own picture.
  stage.add_child(box(rt, "lamp_panel", {560, 120, 200, 200}, Color::rgb(0xe8f1f5),
                      Color::rgb(0x1b2a38), 3, 16));
  auto lamp = rt.make<Clip>("lamp", 90);
  lamp->set_position({615, 140});
  const char* colours[] = {"red", "amber", "green"};
  auto label =
      text(rt, "lamp_txt", {565, 248, 190, 30}, 22, true, kDark, runtime::Align::Centre, "");
  for (int i = 0; i < 3; ++i) {
    std::string name = colours[i];
    // The parts start at frames 1, 31 and 61 and last 30 frames each, so the last one ends at 90,
    // the clip's length.
    int first = 1 + 30 * i;
    lamp->add_label(name, first);
    lamp->place({[path = art + "lamp_" + name + ".svg"](Runtime& r) {
                   return picture(r, "light", path, {0, 0, 90, 90});
                 },
                 first,
                 first + 29,
                 {}});
    lamp->set_frame_script(first, [label, name](Clip&) { label->set_text("frame: " + name); });
  }
  stage.add_child(lamp);
  stage.add_child(label);

  // A ball that drops and bounces, over and over, left and right.
  auto ball = picture(rt, "ball", art + "ball.svg", {-40, -80, 80, 80});
  ball->set_position({250, 140});
  ball->set_mouse_enabled(false);
  stage.add_child(ball);
  // Each call restarts the drop at y 150 and heads for the far side: from x 250 the ball goes to
  // 470, and the next call, finding 470, sends it back to 250. Both tweens end within 1400 ms,
  // before the 1600 ms interval calls again.
  auto bounce = [&rt, ball] {
    bool right = ball->x() < 400;
    ball->set_y(150);
    rt.tween(ball).to(Prop::Y, 360).during(1200).via(Ease::BounceOut);
    rt.tween(ball).to(Prop::X, right ? 470 : 250).during(1400).via(Ease::Linear);
  };
  bounce();
  rt.interval(1600, bounce, ball->scope());

  // A button that plays a tick and, 50 ms later, a chime; it glows while the pointer is on it.
  auto button = rt.make<DisplayObject>("button");
  button->set_paint(Paint::picture(art + "button.svg", {0, 0, 220, 72}));
  button->set_position({60, 390});
  button->set_hand_cursor(true);
  button->add_child(text(rt, "button_txt", {0, 14, 220, 40}, 24, true, Color::rgb(0x5b3a29),
                         runtime::Align::Centre, "Play sound"));
  auto count = text(rt, "count_txt", {300, 408, 460, 40}, 22, false, kInk, runtime::Align::Left,
                    "Not pressed yet");
  // The count is shared with the handler, which outlasts this function.
  auto presses = std::make_shared<int>(0);
  button->on(EventType::Press, [&rt, &sounds, button, count, presses](runtime::Event&) {
    rt.play_sound(sounds, "click", 1, 1, button->scope());
    rt.delay(
        50, [&rt, &sounds, button] { rt.play_sound(sounds, "chime", 1, 1, button->scope()); },
        button->scope());
    ++*presses;
    count->set_text("Pressed " + std::to_string(*presses) + (*presses == 1 ? " time" : " times"));
  });
  button->on(EventType::RollOver, [button](runtime::Event&) { button->set_glow(runtime::Glow{}); });
  button->on(EventType::RollOut, [button](runtime::Event&) { button->set_glow(std::nullopt); });
  stage.add_child(button);
  stage.add_child(count);

  // A tap effect: a ring that grows and fades where the player presses, 14 frames long.
  auto effect = rt.make<Clip>("effect_mc", 14);
  effect->set_mouse_enabled(false);
  effect->set_mouse_children(false);
  // The ring exists on frames 2 to 14 only, so the clip shows nothing while it rests on frame 1.
  // It grows from 0.3 to 1.2 of its 60 units, that is from 18 to 72, as it fades out.
  effect->place({[path = art + "tap.svg"](Runtime& r) {
                   return picture(r, "ring", path, {-30, -30, 60, 60});
                 },
                 2,
                 14,
                 {{2, 0, 0, 0.3, 0.3, 0, 1, true}, {14, 0, 0, 1.2, 1.2, 0, 0, false}}});
  effect->set_frame_script(1, [](Clip& c) { c.stop(); });
  effect->set_frame_script(14, [](Clip& c) { c.stop(); });
  stage.add_child(effect);
  // Jumping to frame 2 passes over the stop on frame 1, and a press during the effect starts it
  // again at the new point.
  stage.on(EventType::Press, [effect](runtime::Event& e) {
    effect->set_position(e.stage_point);
    effect->goto_and_play(2);
  });
}

}  // namespace app
