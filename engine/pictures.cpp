#include "engine/pictures.h"

namespace engine {

runtime::Rect centred(double w, double h) {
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

std::shared_ptr<runtime::TextField> centred_text(runtime::Runtime& rt, const std::string& name,
                                                 runtime::Rect r, double size, bool bold,
                                                 runtime::Color colour, const std::string& value,
                                                 runtime::Align align) {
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
