/*
 * Builds pictures and text fields whose local space has its origin at their middle, so turning or
 * scaling one leaves its centre in place. `centred` makes the local rectangle, and the builders
 * that are given a place `r` then move the object to the centre of `r`. Nothing is attached to a
 * parent here; the caller gets the object back to place.
 */
#include "engine/pictures.h"

#include <algorithm>

namespace engine {

namespace {

// The notes' panel and ink: night blue with a cream edge and cream letters (about 12:1).
constexpr runtime::Color kNotePanel = runtime::Color::rgb(0x1d2433);
constexpr runtime::Color kNoteInk = runtime::Color::rgb(0xefe2c6);
constexpr double kNoteEdge = 2;

}  // namespace

runtime::Rect centred(double w, double h) {
  // A 200 x 100 size gives x -100, y -50, so the edges run to 100 and 50.
  return {-w / 2, -h / 2, w, h};
}

runtime::ObjectPtr centred_picture(runtime::Runtime& rt, const std::string& name,
                                   const std::string& path, runtime::Rect r, bool input) {
  auto o = rt.make<runtime::DisplayObject>(name);
  o->set_paint(runtime::Paint::picture(path, centred(r.w, r.h)));
  o->set_position(r.centre());
  o->set_mouse_enabled(input);
  o->set_hand_cursor(input);
  return o;
}

std::shared_ptr<runtime::TextField> note_panel(runtime::Runtime& rt, const std::string& name,
                                               double w, double h, double size, bool bold,
                                               const std::string& text) {
  runtime::TextStyle style;
  style.size = size;
  style.bold = bold;
  style.color = kNoteInk;
  style.align = runtime::Align::Centre;
  style.wrap = false;
  // The text's one line sits in the middle of the panel.
  double line = style.line_height * size;
  // The field is only one line high, not `h`: with a line of 24 it runs from -12 to 12, whatever
  // the panel's height.
  auto note = rt.make<runtime::TextField>(name, runtime::Rect{-w / 2, -line / 2, w, line}, style);
  // The last value rounds the corners, capped at half the height: 10 for a panel 20 high, 12 for
  // one 40 high.
  note->set_paint(
      runtime::Paint::box(centred(w, h), kNotePanel, kNoteInk, kNoteEdge, std::min(h / 2, 12.0)));
  note->set_text(text);
  note->set_mouse_enabled(false);
  note->set_mouse_children(false);
  return note;
}

std::shared_ptr<runtime::TextField> centred_text(runtime::Runtime& rt, const std::string& name,
                                                 runtime::Rect r, double size, bool bold,
                                                 runtime::Color colour, const std::string& value,
                                                 runtime::Align align) {
  // Unlike in `note_panel`, wrap keeps the style's default and the field takes the whole of `r`.
  runtime::TextStyle style;
  style.size = size;
  style.bold = bold;
  style.color = colour;
  style.align = align;
  auto t = rt.make<runtime::TextField>(name, centred(r.w, r.h), style);
  t->set_position(r.centre());
  t->set_text(value);
  t->set_mouse_enabled(false);
  return t;
}

}  // namespace engine
