// Small builders for the shell's pictures, boxes and text.
#pragma once

#include <memory>
#include <string>

#include "runtime/runtime.h"

namespace shell {

// A picture from an SVG file, drawn in `rect` of its own space.
runtime::ObjectPtr picture(runtime::Runtime& rt, const std::string& name, const std::string& path,
                           runtime::Rect rect);
// A filled box that takes no input unless asked.
runtime::ObjectPtr box(runtime::Runtime& rt, const std::string& name, runtime::Rect rect,
                       runtime::Color fill);
// A text field at `rect` (position and box) that takes no input.
std::shared_ptr<runtime::TextField> label(runtime::Runtime& rt, const std::string& name,
                                          runtime::Rect rect, double size, bool bold,
                                          runtime::Color color, runtime::Align align,
                                          const std::string& text);

}  // namespace shell
