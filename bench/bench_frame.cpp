// One frame of a busy room: the runtime's update, hit tests and a software render (through SDL's
// software renderer, as a window without a GPU draws, and straight into a surface, as snapshots
// are drawn), apart and together.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/sdl/painter.h"
#include "runtime/runtime.h"

#ifndef ESCAPE_TRIO_BENCH_ART
// Used when the build sets no art directory. Being relative, it works only when the program starts
// in the directory that holds bench/art.
#define ESCAPE_TRIO_BENCH_ART "bench/art"
#endif

namespace {

using runtime::Color;
using runtime::DisplayObject;
using runtime::Paint;
using runtime::Rect;

// The total that `count` must reach, nested objects included; the filling loop in Room() stops
// there.
constexpr int kObjects = 200;

std::string art(const char* name) {
  return std::string(ESCAPE_TRIO_BENCH_ART) + "/" + name;
}

// Moves an object back and forth for as long as the runtime runs.
void ping_pong(runtime::Runtime& rt, const std::shared_ptr<DisplayObject>& obj, double from,
               double to) {
  // The finish callback starts the next leg with the ends swapped, so `from` serves only as the
  // next target. The callback holds the object by shared pointer but the runtime by reference, so
  // the runtime must outlive the tween.
  rt.tween(obj)
      .to(runtime::Prop::X, to)
      .during(1500)
      .via(runtime::Ease::Linear)
      .then([&rt, obj, from, to] { ping_pong(rt, obj, to, from); });
}

// A room of 200 objects drawn in software at 800 x 480.
struct Room {
  // Declared before the painters, so it is destroyed after them.
  runtime::Runtime rt;
  SDL_Surface* screen = nullptr;  // the software renderer's output
  SDL_Renderer* renderer = nullptr;
  std::unique_ptr<platform::sdl::Painter> painter;
  SDL_Surface* canvas = nullptr;  // drawn into directly
  std::unique_ptr<platform::sdl::Painter> canvas_painter;
  int count = 0;

  // Raises `count` for each object; code that builds objects without this helper must do so
  // itself.
  std::shared_ptr<DisplayObject> add(DisplayObject& parent, const std::string& name, Paint p,
                                     double x, double y) {
    auto o = rt.make<DisplayObject>(name);
    o->set_paint(std::move(p));
    o->set_position({x, y});
    parent.add_child(o);
    ++count;
    return o;
  }

  Room() {
    runtime::Stage& stage = rt.stage();
    add(stage, "room", Paint::picture(art("room.svg"), {0, 0, 800, 480}), 0, 0);
    const char* furniture[] = {"drawer.svg", "pot.svg"};
    for (int i = 0; i < 6; ++i) {
      // Even turns place a drawer of 120 x 80, odd ones a pot of 90 x 120. The last starts at x =
      // 665 and ends at 755, inside the 800 wide room.
      auto o = add(
          stage, "hit" + std::to_string(i),
          Paint::picture(art(furniture[i % 2]), {0, 0, i % 2 ? 90.0 : 120.0, i % 2 ? 120.0 : 80.0}),
          40 + i * 125, 150);
      o->set_hand_cursor(true);
    }
    // The inventory bar: a panel with slots holding items.
    auto bar = add(stage, "invMc", Paint::box({0, 0, 800, 70}, Color::rgb(0x2e4057, 230)), 0, 410);
    const char* items[] = {"key.svg", "coin.svg", "star.svg"};
    for (int i = 0; i < 12; ++i) {
      // Slots are 58 wide and 64 apart, leaving gaps of 6; the last spans 716 to 774. The item's
      // 50 x 50 picture sits 4 in from each edge of its slot.
      auto slot = add(*bar, "slot" + std::to_string(i),
                      Paint::box({0, 0, 58, 58}, Color::rgb(0x4f6d7a), Color::rgb(0x1b2838), 3, 8),
                      12 + i * 64, 6);
      add(*slot, "item" + std::to_string(i), Paint::picture(art(items[i % 3]), {4, 4, 50, 50}), 0,
          0);
    }
    // Clips whose timelines move their pieces, as animated props do.
    for (int c = 0; c < 4; ++c) {
      auto clip = rt.make<runtime::Clip>("anim" + std::to_string(c), 40);
      clip->set_position({60.0 + c * 180, 300});
      ++count;
      for (int k = 0; k < 5; ++k) {
        runtime::Placement pl;
        std::string picture = art(items[(c + k) % 3]);
        // Captures by value, because the placement is moved into the clip and outlives this turn
        // of the loop.
        pl.make = [picture, k](runtime::Runtime& r) {
          auto o = r.make<DisplayObject>("piece" + std::to_string(k));
          o->set_paint(Paint::picture(picture, {-15, -15, 30, 30}));
          return o;
        };
        pl.first = 1;
        pl.last = 40;
        // The first and last keys put the piece at the same spot, with the middle one 40 away in
        // y, so a pass over the 40 frames ends where it began.
        pl.keys = {{1, k * 25.0, 0, 1, 1, 0, 1, true},
                   {20, k * 25.0, -40, 1, 1, 180, 1, true},
                   {40, k * 25.0, 0, 1, 1, 360, 1, false}};
        clip->place(std::move(pl));
        // The piece comes from the `make` callback and not from add(), so it is counted by hand.
        ++count;
      }
      stage.add_child(clip);
    }
    // Scattered small props and tiles until the tree is full, a few text fields among them.
    runtime::TextStyle style;
    style.size = 18;
    style.color = Color::rgb(0xefe2c6);
    int n = 0;
    // The room, furniture, bar and clips make 56 objects, so this runs 144 times, n = 0 to 143.
    // The multipliers spread positions without random numbers, so each run builds the same room: n
    // = 3 lands at (179, 161).
    while (count < kObjects) {
      double x = 20 + (n * 53) % 760, y = 50 + ((n * 37) % 240);
      // Tested before the multiples of 3, so n = 0 and n = 75 become labels and not tiles.
      if (n % 25 == 0) {
        auto t =
            rt.make<runtime::TextField>("label" + std::to_string(n), Rect{0, 0, 160, 50}, style);
        t->set_text("Drawer " + std::to_string(n) + ": it seems to be locked");
        t->set_position({x, y});
        stage.add_child(t);
        ++count;
      } else if (n % 3 == 0) {
        add(stage, "tile" + std::to_string(n),
            Paint::box({0, 0, 36, 36}, Color::rgb(0xa3c4d4), Color::rgb(0x2e4057), 3, 6), x, y);
      } else {
        add(stage, "prop" + std::to_string(n), Paint::picture(art(items[n % 3]), {0, 0, 40, 40}), x,
            y);
      }
      ++n;
    }
    for (int i = 0; i < 6; ++i) {
      // In the order added, twelve stage children come before the scattered ones. Indexes 20 to 55
      // therefore pick props and tiles from n = 8 to n = 43, and the first moves between x = 444
      // and 544.
      auto o = stage.children()[static_cast<std::size_t>(20 + i * 7)];
      ping_pong(rt, o, o->x(), o->x() + 100);
    }
    screen = SDL_CreateRGBSurfaceWithFormat(0, 800, 480, 32, SDL_PIXELFORMAT_ARGB8888);
    renderer = SDL_CreateSoftwareRenderer(screen);
    painter = std::make_unique<platform::sdl::Painter>(renderer);
    canvas = SDL_CreateRGBSurfaceWithFormat(0, 800, 480, 32, SDL_PIXELFORMAT_ARGB8888);
    canvas_painter = std::make_unique<platform::sdl::Painter>(canvas);
    rt.step_frames(1);
    // Fills the caches, as the first frame on screen does.
    render();
    // Each painter reports its own cached textures, so both must draw once before anything is
    // timed.
    render_canvas();
  }

  ~Room() {
    // The painters go first, while the renderer and surface they draw to still exist; the renderer
    // goes before the surface it writes into.
    painter.reset();
    canvas_painter.reset();
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(screen);
    SDL_FreeSurface(canvas);
  }

  void update() { rt.step_frames(1); }

  void hit_tests() {
    static const runtime::Point points[] = {{100, 190}, {400, 200}, {700, 180}, {30, 440},
                                            {420, 440}, {780, 460}, {250, 320}, {600, 60}};
    // The points cover furniture, slots, bare bar and open room: (420, 440) lies in the slot
    // spanning 396 to 454, and (780, 460) is past the last slot. DoNotOptimize keeps the compiler
    // from dropping the unused results.
    for (runtime::Point p : points) benchmark::DoNotOptimize(rt.stage().hit_test(p));
  }

  void render() {
    painter->draw(rt.stage());
    // SDL may queue draw commands; flushing carries them out here, so their cost falls inside the
    // measured time.
    SDL_RenderFlush(renderer);
  }

  void render_canvas() { canvas_painter->draw(rt.stage()); }
};

// Built on first use and shared by all the benchmarks, so the scene carries on from where the
// previous one left it. Callers fetch it before their timing loop, which keeps construction out of
// the figures.
Room& room() {
  static Room r;
  return r;
}

void BM_Update(benchmark::State& state) {
  Room& r = room();
  for (auto _ : state) r.update();
}
BENCHMARK(BM_Update);

void BM_HitTest(benchmark::State& state) {
  Room& r = room();
  for (auto _ : state) r.hit_tests();
}
BENCHMARK(BM_HitTest);

void BM_UpdateAndHitTest(benchmark::State& state) {
  Room& r = room();
  for (auto _ : state) {
    r.update();
    r.hit_tests();
  }
}
BENCHMARK(BM_UpdateAndHitTest);

void BM_RendererDraw(benchmark::State& state) {
  Room& r = room();
  for (auto _ : state) {
    // Only the draw is timed, though the update still runs on each pass.
    state.PauseTiming();
    r.update();  // keeps the picture moving, as it does between real frames
    state.ResumeTiming();
    r.render();
  }
  state.counters["objects"] = r.count;
}
BENCHMARK(BM_RendererDraw);

void BM_SurfaceDraw(benchmark::State& state) {
  Room& r = room();
  for (auto _ : state) {
    state.PauseTiming();
    r.update();
    state.ResumeTiming();
    r.render_canvas();
  }
  state.counters["objects"] = r.count;
}
BENCHMARK(BM_SurfaceDraw);

void BM_FrameThroughRenderer(benchmark::State& state) {
  Room& r = room();
  for (auto _ : state) {
    r.update();
    r.hit_tests();
    r.render();
  }
  // Read once after the loop, so it shows how many textures the cache holds at the end of the run.
  state.counters["textures"] = static_cast<double>(r.painter->cached_textures());
}
BENCHMARK(BM_FrameThroughRenderer);

void BM_FrameIntoSurface(benchmark::State& state) {
  Room& r = room();
  for (auto _ : state) {
    r.update();
    r.hit_tests();
    // Differs from BM_FrameThroughRenderer only in this step, so the gap between the two figures
    // is the cost of the drawing path.
    r.render_canvas();
  }
  state.counters["textures"] = static_cast<double>(r.canvas_painter->cached_textures());
}
BENCHMARK(BM_FrameIntoSurface);

}  // namespace

// Stands outside the unnamed namespace because it defines main, which must be global.
BENCHMARK_MAIN();
