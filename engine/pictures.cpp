/*
 * Builds picture objects that have their origin in the middle.
 */
#include "engine/pictures.h"

namespace engine {

runtime::Rect centred(double w, double h) {
  return {-w / 2, -h / 2, w, h};
}

runtime::ObjectPtr centred_picture(runtime::Runtime& rt, const std::string& name,
                                   const std::string& path, runtime::Rect r, bool input) {
  auto o = rt.make<runtime::DisplayObject>(name);
  // A 100 x 40 rectangle at 10, 20 is painted from -50, -20 and positioned at 60, 40.
  o->set_paint(runtime::Paint::picture(path, centred(r.w, r.h)));
  o->set_position(r.centre());
  o->set_mouse_enabled(input);
  o->set_hand_cursor(input);
  return o;
}

}  // namespace engine
