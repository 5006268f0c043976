// libFuzzer: what the painter is given to draw. An input that begins with a line `%%text SIZE`
// is the text of a text field of that size (1 to 1000) wrapped in a room-sized box; any other
// input is an SVG picture, drawn when the package check takes it. Either is drawn through the
// painter into a surface of a quarter of the stage's pixels, as a screenshot is: it must come
// back, within the painter's raster budget, whatever the bytes hold.
#include <SDL.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "engine/package.h"
#include "platform/sdl/painter.h"
#include "platform/sdl/raster.h"
#include "runtime/runtime.h"
#include "tests/fuzz/scratch.h"

namespace {

// Draws the stage into a 400 x 240 surface; aborts (a finding) when the painter holds more than
// its budget allows.
void draw(runtime::Runtime& rt) {
  SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, 400, 240, 32, SDL_PIXELFORMAT_ARGB8888);
  if (target == nullptr) return;
  {
    platform::sdl::Painter painter(target);
    painter.draw(rt.stage());
    if (painter.cached_bytes() > 4u * platform::sdl::kMaxRasterPixels * 4u) {
      std::fprintf(stderr, "the painter holds %zu bytes\n", painter.cached_bytes());
      std::abort();
    }
  }
  SDL_FreeSurface(target);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string input(reinterpret_cast<const char*>(data), size);
  runtime::Runtime rt;
  if (input.rfind("%%text ", 0) == 0) {
    std::size_t end = input.find('\n');
    if (end == std::string::npos) return 0;
    runtime::TextStyle style;
    style.size = std::clamp(std::atof(input.substr(7, end - 7).c_str()), 1.0, 1000.0);
    style.color = runtime::Color::rgb(0xffffff);
    auto t = rt.make<runtime::TextField>("t", runtime::Rect{0, 0, 800, 410}, style);
    t->set_text(input.substr(end + 1, 4096));
    rt.stage().add_child(t);
    draw(rt);
    return 0;
  }
  if (!engine::picture_fault(input).empty()) return 0;
  std::ofstream(fuzz::scratch_file("picture.svg"), std::ios::binary | std::ios::trunc) << input;
  auto o = rt.make<runtime::DisplayObject>("picture");
  o->set_paint(runtime::Paint::picture(fuzz::scratch_file("picture.svg"), {0, 0, 800, 410}));
  rt.stage().add_child(o);
  draw(rt);
  return 0;
}
