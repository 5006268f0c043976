// The slowest pictures the package check lets through, each drawn once through the painter into a
// surface of the stage's size, as a first picture of a scene is: how long the main thread can be
// held by one picture. Each picture is made here at the check's bounds (straight pieces, dashes),
// and checked to pass it.
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <random>
#include <string>

#include "engine/package.h"
#include "platform/sdl/painter.h"
#include "runtime/runtime.h"

namespace {

// Outlines of `pieces` straight pieces in all, each from one random point of the stage to
// another, `per_path` to a path, `width` wide, dashed `dash` on and `dash` off when `dash` > 0.
std::string crossing_lines(int pieces, int per_path, int width, double dash) {
  std::mt19937 rng(1);
  std::uniform_int_distribution<int> x(0, 800), y(0, 480);
  std::string svg =
      "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"800\" height=\"480\" viewBox=\"0 0 800 "
      "480\">";
  for (int done = 0; done < pieces; done += per_path) {
    svg += "<path d=\"M" + std::to_string(x(rng)) + " " + std::to_string(y(rng)) + " L";
    for (int k = 0; k < per_path; ++k) {
      svg += std::to_string(x(rng)) + " " + std::to_string(y(rng)) + " ";
    }
    svg += "\" fill=\"none\" stroke=\"#123456\" stroke-width=\"" + std::to_string(width) + "\"";
    if (dash > 0) {
      svg += " stroke-dasharray=\"" + std::to_string(dash) + " " + std::to_string(dash) + "\"";
    }
    svg += "/>";
  }
  return svg + "</svg>";
}

// Draws the picture once, with a fresh painter each time (nothing cached).
void draw_once(benchmark::State& state, const std::string& svg) {
  if (std::string why = engine::picture_fault(svg); !why.empty()) {
    state.SkipWithError(("the check refuses it: " + why).c_str());
    return;
  }
  char dir[] = "/tmp/escape-trio-bench-XXXXXX";
  if (mkdtemp(dir) == nullptr) return state.SkipWithError("no temporary folder");
  const std::string file = std::string(dir) + "/picture.svg";
  std::ofstream(file) << svg;
  runtime::Runtime rt;
  auto o = rt.make<runtime::DisplayObject>("picture");
  o->set_paint(runtime::Paint::picture(file, {0, 0, 800, 480}));
  rt.stage().add_child(o);
  SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, 800, 480, 32, SDL_PIXELFORMAT_ARGB8888);
  for (auto _ : state) {
    platform::sdl::Painter painter(target);
    painter.draw(rt.stage());
  }
  SDL_FreeSurface(target);
  std::remove(file.c_str());
  rmdir(dir);
  state.counters["bytes"] = static_cast<double>(svg.size());
}

// Thin and wide strokes at the check's 20,000 straight pieces, and dashes at its 20,000.
void BM_ThinLinesAtTheBound(benchmark::State& s) {
  draw_once(s, crossing_lines(19900, 100, 2, 0));
}
void BM_WideLinesAtTheBound(benchmark::State& s) {
  draw_once(s, crossing_lines(19900, 100, 300, 0));
}
void BM_DashesAtTheBound(benchmark::State& s) {
  draw_once(s, crossing_lines(200, 10, 30, 1.8));
}
BENCHMARK(BM_ThinLinesAtTheBound)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_WideLinesAtTheBound)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_DashesAtTheBound)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
