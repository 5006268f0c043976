/*
 * Builds named display objects with their paint, place and mouse setting, and leaves adding them
 * to a parent to the caller.
 */
#include "shell/art.h"

namespace shell {

runtime::ObjectPtr picture(runtime::Runtime& rt, const std::string& name, const std::string& path,
                           runtime::Rect rect) {
  // `rect` only places the drawing within the object, whose position is left alone; callers set
  // that themselves.
  auto o = rt.make<runtime::DisplayObject>(name);
  o->set_paint(runtime::Paint::picture(path, rect));
  return o;
}

runtime::ObjectPtr box(runtime::Runtime& rt, const std::string& name, runtime::Rect rect,
                       runtime::Color fill) {
  auto o = rt.make<runtime::DisplayObject>(name);
  // The paint starts at (0, 0) and the object carries the offset, so moving the object later moves
  // the box's top left corner.
  o->set_paint(runtime::Paint::box({0, 0, rect.w, rect.h}, fill));
  o->set_position({rect.x, rect.y});
  o->set_mouse_enabled(false);
  return o;
}

std::shared_ptr<runtime::TextField> label(runtime::Runtime& rt, const std::string& name,
                                          runtime::Rect rect, double size, bool bold,
                                          runtime::Color color, runtime::Align align,
                                          const std::string& text) {
  runtime::TextStyle style;
  style.size = size;
  style.bold = bold;
  style.color = color;
  style.align = align;
  auto t = rt.make<runtime::TextField>(name, runtime::Rect{0, 0, rect.w, rect.h}, style);
  t->set_position({rect.x, rect.y});
  t->set_text(text);
  // Labels lie over buttons such as back_btn, so they must not take the mouse themselves.
  t->set_mouse_enabled(false);
  return t;
}

}  // namespace shell
