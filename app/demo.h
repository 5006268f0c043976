// A small scene that shows the runtime at work: a clip with labelled frames, a tween, a button
// that plays a sound, text and a tap effect. The app shows it until the shell takes its place.
#pragma once

#include <string>

#include "runtime/runtime.h"

namespace app {

// The demo's sounds; it must outlive the scene.
runtime::SoundLibrary demo_sounds(const std::string& assets_dir);

// Builds the demo scene on the stage of `rt`.
void build_demo(runtime::Runtime& rt, const std::string& assets_dir,
                const runtime::SoundLibrary& sounds);

}  // namespace app
