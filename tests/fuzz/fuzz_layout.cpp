// libFuzzer: the layout parser on any text, and every scene of a layout it accepts built into a
// runtime and shown for a few frames, so that each clip places its children and their poses.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/content_error.h"
#include "engine/layout.h"
#include "runtime/runtime.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  std::string error;
  auto layout = engine::parse_layout("layout.txt", text, &error);
  if (!layout) return 0;
  runtime::Runtime rt;
  for (const engine::SceneLayout& scene : layout->scenes) {
    auto holder = rt.make<runtime::DisplayObject>(scene.label);
    try {
      for (const engine::NodeSpec& node : scene.nodes) {
        holder->add_child(engine::build_node(rt, node, *layout, "art/"));
      }
      rt.stage().add_child(holder);
      rt.step_frames(3);
    } catch (const engine::ContentError&) {
      // A loud content error is an answer, not a crash.
    }
    holder->destroy();
  }
  return 0;
}
