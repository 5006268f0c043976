// The engine's own controls and backdrops: pictures centred on their origin, so that they turn
// and scale about their middle, as the layout's objects do.
#pragma once

#include <string>

#include "runtime/runtime.h"

namespace engine {

// A rectangle of that size centred on the origin.
runtime::Rect centred(double w, double h);

// A picture filling `r` (in its parent's space), its origin at the middle of `r`. With `input`
// it takes presses and shows the hand cursor; without, presses go through it.
runtime::ObjectPtr centred_picture(runtime::Runtime& rt, const std::string& name,
                                   const std::string& path, runtime::Rect r, bool input);

// A line of light text (bold or not) on a dark rounded panel of `w` x `h`, centred on the origin,
// which takes no input: the engine's small notes over a scene (the bar's counts, a cue).
std::shared_ptr<runtime::TextField> note_panel(runtime::Runtime& rt, const std::string& name,
                                               double w, double h, double size, bool bold,
                                               const std::string& text);

// A text laid out in `r` (in its parent's space), its origin at the middle of `r`; presses go
// through it.
std::shared_ptr<runtime::TextField> centred_text(runtime::Runtime& rt, const std::string& name,
                                                 runtime::Rect r, double size, bool bold,
                                                 runtime::Color colour, const std::string& value,
                                                 runtime::Align align = runtime::Align::Centre);

}  // namespace engine
