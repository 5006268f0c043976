// The painter, seen through the pixels of the snapshots it draws.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/headless/headless.h"
#include "platform/sdl/fonts.h"
#include "platform/sdl/painter.h"
#include "platform/sdl/raster.h"
#include "platform/sdl/renderer_choice.h"
#include "runtime/runtime.h"
#include "runtime/words.h"

namespace {

using runtime::Color;
using runtime::DisplayObject;
using runtime::Paint;
using runtime::Rect;

constexpr Color kRed = Color::rgb(0xff0000);
constexpr Color kWhite = Color::rgb(0xffffff);

// A picture read back as ARGB pixels.
class Pixels {
 public:
  explicit Pixels(SDL_Surface* s) : s_(s) {}
  Pixels(const Pixels&) = delete;
  Pixels& operator=(const Pixels&) = delete;
  ~Pixels() { SDL_FreeSurface(s_); }
  bool valid() const { return s_ != nullptr; }
  int w() const { return s_->w; }
  int h() const { return s_->h; }
  Color at(int x, int y) const {
    std::uint32_t p =
        reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(s_->pixels) +
                                               static_cast<std::ptrdiff_t>(y) * s_->pitch)[x];
    return {static_cast<std::uint8_t>(p >> 16), static_cast<std::uint8_t>(p >> 8),
            static_cast<std::uint8_t>(p), 255};
  }
  bool lit(int x, int y) const {
    Color c = at(x, y);
    return c.r + c.g + c.b > 60;
  }
  // Lit pixels inside [x0, x1) x [y0, y1).
  int lit_in(int x0, int y0, int x1, int y1) const {
    int n = 0;
    for (int y = std::max(y0, 0); y < std::min(y1, h()); ++y) {
      for (int x = std::max(x0, 0); x < std::min(x1, w()); ++x) n += lit(x, y) ? 1 : 0;
    }
    return n;
  }

 private:
  SDL_Surface* s_;
};

::testing::AssertionResult near(Color got, Color want, int tolerance = 3) {
  if (std::abs(got.r - want.r) <= tolerance && std::abs(got.g - want.g) <= tolerance &&
      std::abs(got.b - want.b) <= tolerance) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure()
         << "got " << int(got.r) << "," << int(got.g) << "," << int(got.b) << " want "
         << int(want.r) << "," << int(want.g) << "," << int(want.b);
}

// A picture object showing `path` over `r`, on the runtime's stage.
std::shared_ptr<DisplayObject> add_picture(runtime::Runtime& rt, const std::string& path, Rect r) {
  auto o = rt.make<DisplayObject>("pic");
  o->set_paint(Paint::picture(path, r));
  rt.stage().add_child(o);
  return o;
}

// A file of this process only: the test runner runs tests side by side.
std::string temp(const std::string& name) {
  return ::testing::TempDir() + std::to_string(getpid()) + "-" + name;
}

// Where the painter draws: through `write_snapshot` (a surface, read back from the PNG) or
// through SDL's software renderer, as a window without a GPU does.
enum class Output { Snapshot, Renderer };

class PainterTest : public ::testing::TestWithParam<Output> {
 protected:
  std::shared_ptr<DisplayObject> box(DisplayObject& parent, Rect r, Color fill, Color line = {},
                                     double line_width = 0, double radius = 0) {
    auto o = rt.make<DisplayObject>("box");
    o->set_paint(Paint::box(r, fill, line, line_width, radius));
    parent.add_child(o);
    return o;
  }
  std::shared_ptr<DisplayObject> group(DisplayObject& parent, double x, double y) {
    auto o = rt.make<DisplayObject>("group");
    o->set_position({x, y});
    parent.add_child(o);
    return o;
  }

  // Draws the stage at 800 x 480 on the output under test and reads the pixels back.
  std::unique_ptr<Pixels> snapshot() {
    if (GetParam() == Output::Renderer) return render_at(800, 480);
    std::string path = temp("painter_test.png");
    std::string error;
    EXPECT_TRUE(platform::headless::write_snapshot(rt.stage(), path, "", &error)) << error;
    SDL_Surface* loaded = IMG_Load(path.c_str());
    std::remove(path.c_str());
    SDL_Surface* s = nullptr;
    if (loaded != nullptr) s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(loaded);
    auto px = std::make_unique<Pixels>(s);
    EXPECT_TRUE(px->valid());
    return px;
  }

  // Draws the stage at any size, into a surface or through a software renderer.
  std::unique_ptr<Pixels> render_at(int w, int h) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (GetParam() == Output::Snapshot) {
      platform::sdl::Painter painter(s);
      painter.draw(rt.stage());
      return std::make_unique<Pixels>(s);
    }
    SDL_Renderer* r = SDL_CreateSoftwareRenderer(s);
    {
      platform::sdl::Painter painter(r);
      painter.draw(rt.stage());
      SDL_RenderFlush(r);
    }
    SDL_DestroyRenderer(r);
    return std::make_unique<Pixels>(s);
  }

  runtime::Runtime rt;
};

INSTANTIATE_TEST_SUITE_P(Outputs, PainterTest,
                         ::testing::Values(Output::Snapshot, Output::Renderer),
                         [](const auto& param_info) {
                           return param_info.param == Output::Snapshot ? "Snapshot" : "Renderer";
                         });

TEST_P(PainterTest, BoxShowsItsFillAtItsPlace) {
  box(rt.stage(), {100, 50, 80, 40}, kRed);
  auto px = snapshot();
  ASSERT_EQ(px->w(), 800);
  ASSERT_EQ(px->h(), 480);
  EXPECT_TRUE(near(px->at(140, 70), kRed));
  EXPECT_TRUE(near(px->at(101, 51), kRed));
  EXPECT_TRUE(near(px->at(178, 88), kRed));
  for (auto [x, y] : {std::pair{97, 70}, {183, 70}, {140, 47}, {140, 93}}) {
    EXPECT_FALSE(px->lit(x, y)) << x << "," << y;
  }
}

TEST_P(PainterTest, ExactFitScalesEachAxisOnItsOwn) {
  box(rt.stage(), {100, 50, 80, 40}, kRed);
  auto px = render_at(400, 960);  // half as wide, twice as tall
  EXPECT_TRUE(near(px->at(70, 140), kRed));
  EXPECT_TRUE(near(px->at(51, 101), kRed));
  EXPECT_TRUE(near(px->at(88, 178), kRed));
  for (auto [x, y] : {std::pair{47, 140}, {93, 140}, {70, 97}, {70, 183}}) {
    EXPECT_FALSE(px->lit(x, y)) << x << "," << y;
  }
}

TEST_P(PainterTest, AlphaMultipliesDownTheTree) {
  struct Case {
    double parent;
    double child;
    int grey;
  };
  const Case cases[] = {{1, 1, 255}, {0.5, 1, 128}, {1, 0.5, 128}, {0.5, 0.5, 64}};
  for (int i = 0; i < 4; ++i) {
    auto g = group(rt.stage(), 20 + i * 100.0, 20);
    g->set_alpha(cases[i].parent);
    box(*g, {0, 0, 50, 50}, kWhite)->set_alpha(cases[i].child);
  }
  auto px = snapshot();
  for (int i = 0; i < 4; ++i) {
    auto grey = static_cast<std::uint8_t>(cases[i].grey);
    EXPECT_TRUE(near(px->at(45 + i * 100, 45), {grey, grey, grey, 255})) << "case " << i;
  }
}

TEST_P(PainterTest, HiddenOrTransparentObjectsDrawNothing) {
  auto hidden = group(rt.stage(), 0, 0);
  box(*hidden, {100, 100, 100, 100}, kWhite);
  hidden->set_visible(false);
  box(rt.stage(), {300, 100, 100, 100}, kWhite)->set_alpha(0);
  auto px = snapshot();
  EXPECT_EQ(px->lit_in(0, 0, 800, 480), 0);
}

TEST_P(PainterTest, MasksCutChildrenAndNestedMasksIntersect) {
  auto outer = group(rt.stage(), 200, 200);
  outer->set_mask(Rect{0, 0, 60, 100});
  auto inner = group(*outer, 0, 0);
  inner->set_mask(Rect{0, 0, 100, 40});
  box(*inner, {0, 0, 100, 100}, kRed);
  auto px = snapshot();
  EXPECT_TRUE(near(px->at(230, 220), kRed));  // inside both
  EXPECT_FALSE(px->lit(280, 220));            // outside the outer mask only
  EXPECT_FALSE(px->lit(230, 270));            // outside the inner mask only
  EXPECT_FALSE(px->lit(280, 270));
  EXPECT_EQ(px->lit_in(263, 0, 800, 480), 0);
  EXPECT_EQ(px->lit_in(0, 243, 800, 480), 0);
}

TEST_P(PainterTest, RotationAndScaleOfParentsCarryToChildren) {
  // Turned a quarter clockwise: (0, 0, 100, 20) lies over x -20..0, y 0..100.
  auto turned = group(rt.stage(), 400, 240);
  turned->set_scale_y(2);
  auto child = box(*turned, {0, 0, 100, 20}, kRed);
  child->set_rotation(90);
  auto px = snapshot();
  EXPECT_TRUE(near(px->at(390, 250), kRed));
  EXPECT_TRUE(near(px->at(390, 430), kRed));  // the parent's height scale stretches it down
  EXPECT_FALSE(px->lit(390, 235));
  EXPECT_FALSE(px->lit(390, 445));
  EXPECT_FALSE(px->lit(410, 300));
  EXPECT_FALSE(px->lit(450, 250));  // where it would lie unturned
}

TEST_P(PainterTest, RoundedBoxHasSoftCornersAndItsOutlineInside) {
  box(rt.stage(), {100, 100, 200, 100}, kRed, Color::rgb(0x0000ff), 4, 30);
  auto px = snapshot();
  EXPECT_FALSE(px->lit(102, 102));                            // the corner is cut away
  EXPECT_TRUE(near(px->at(200, 101), Color::rgb(0x0000ff)));  // the outline at the edge
  EXPECT_TRUE(near(px->at(200, 150), kRed));
  EXPECT_FALSE(px->lit(200, 99));  // nothing outside the box
  EXPECT_FALSE(px->lit(301, 150));
  // Anti-aliased: some pixels on the curve are neither background nor outline.
  int partial = 0;
  for (int y = 100; y < 115; ++y) {
    for (int x = 100; x < 115; ++x) {
      Color c = px->at(x, y);
      partial += c.b > 20 && c.b < 230 && c.r < 20 ? 1 : 0;
    }
  }
  EXPECT_GT(partial, 3);
}

TEST_P(PainterTest, PictureIsStretchedOverItsRectangle) {
  std::string svg = temp("painter_square.svg");
  std::ofstream(svg) << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" height=\"10\" "
                        "viewBox=\"0 0 10 10\"><rect width=\"10\" height=\"10\" "
                        "fill=\"#00ff00\"/></svg>";
  auto o = rt.make<DisplayObject>("pic");
  o->set_paint(Paint::picture(svg, {300, 300, 200, 50}));
  rt.stage().add_child(o);
  auto px = snapshot();
  EXPECT_TRUE(near(px->at(302, 302), Color::rgb(0x00ff00)));
  EXPECT_TRUE(near(px->at(497, 347), Color::rgb(0x00ff00)));
  EXPECT_FALSE(px->lit(296, 325));
  EXPECT_FALSE(px->lit(504, 325));
  EXPECT_FALSE(px->lit(400, 354));
  EXPECT_EQ(rt.reports(), 0u);
}

TEST_P(PainterTest, PictureIsSharpAlongItsMostStretchedAxis) {
  // Ten stripes one unit tall; shown ten and twelve times taller than wide, so a raster at the
  // width's scale would blur them.
  std::string svg = temp("painter_stripes.svg");
  {
    std::ofstream out(svg);
    out << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"100\" height=\"10\" "
           "viewBox=\"0 0 100 10\">";
    for (int k = 0; k < 10; k += 2) {
      out << "<rect x=\"0\" y=\"" << k << "\" width=\"100\" height=\"1\" fill=\"#ffffff\"/>";
    }
    out << "</svg>";
  }
  for (int i = 0; i < 2; ++i) {
    auto o = rt.make<DisplayObject>("stripes");
    o->set_paint(Paint::picture(svg, {100 + i * 200.0, 100, 100, 100 + i * 20.0}));
    rt.stage().add_child(o);
  }
  auto px = snapshot();
  for (int i = 0; i < 2; ++i) {
    double stripe = 10 + i * 2;
    for (int k = 0; k < 10; ++k) {
      // A third of a stripe in from its top edge.
      int y = 100 + static_cast<int>(k * stripe + stripe / 3);
      std::uint8_t want = k % 2 == 0 ? 255 : 0;
      EXPECT_TRUE(near(px->at(150 + i * 200, y), {want, want, want, 255}, 12))
          << "picture " << i << " stripe " << k;
    }
  }
}

TEST_P(PainterTest, TextDrawsInsideItsBox) {
  runtime::TextStyle style;
  style.size = 24;
  style.color = kWhite;
  auto t = rt.make<runtime::TextField>("t", Rect{100, 100, 200, 120}, style);
  t->set_text("Three short lines of text wrap inside this box");
  rt.stage().add_child(t);
  auto px = snapshot();
  EXPECT_GT(px->lit_in(100, 100, 300, 130), 100);  // first line
  EXPECT_GT(px->lit_in(100, 130, 300, 160), 100);  // wrapped onto the second
  EXPECT_EQ(px->lit_in(0, 0, 800, 480), px->lit_in(98, 98, 302, 222));
}

TEST_P(PainterTest, TextFollowsItsAlignment) {
  const runtime::Align aligns[] = {runtime::Align::Left, runtime::Align::Centre,
                                   runtime::Align::Right};
  for (int i = 0; i < 3; ++i) {
    runtime::TextStyle style;
    style.size = 20;
    style.align = aligns[i];
    auto t = rt.make<runtime::TextField>("t", Rect{100, 50 + i * 100.0, 400, 40}, style);
    t->set_text("Hi");
    rt.stage().add_child(t);
  }
  auto px = snapshot();
  for (int i = 0; i < 3; ++i) {
    int y0 = 50 + i * 100;
    long sum = 0, n = 0;
    for (int y = y0; y < y0 + 40; ++y) {
      for (int x = 0; x < 800; ++x) {
        if (px->lit(x, y)) sum += x, ++n;
      }
    }
    ASSERT_GT(n, 0) << "line " << i;
    double middle = static_cast<double>(sum) / n;
    double want[] = {112, 300, 488};
    EXPECT_NEAR(middle, want[i], 10) << "line " << i;
  }
}

TEST_P(PainterTest, EffectsDrawBeyondTheArt) {
  auto glowing = box(rt.stage(), {100, 100, 40, 40}, kRed);
  runtime::Glow glow;
  glow.inner = false;
  glow.color = Color::rgb(0xffff00);
  glow.blur_x = glow.blur_y = 16;
  glowing->set_glow(glow);
  auto moving = box(rt.stage(), {400, 100, 40, 40}, kRed);
  moving->set_motion_blur({8, 2, {30, 0}});
  auto px = snapshot();
  EXPECT_GT(px->lit_in(141, 100, 150, 140), 0);  // a halo right of the glowing box
  EXPECT_GT(px->lit_in(90, 100, 99, 140), 0);    // and left of it
  EXPECT_GT(px->lit_in(375, 110, 398, 130), 0);  // a trail behind the moving one
  EXPECT_EQ(px->lit_in(442, 100, 470, 140), 0);  // and none ahead
}

// The measure snapshots use: a line grows with each character added and with its size, bold is
// never narrower, and the runtime's estimate for when no platform measures is never narrower
// than ordinary text really is.
TEST(TextMeasureTest, WiderForMoreTextLargerSizeAndBoldAndTheEstimateIsWiderStill) {
  std::unique_ptr<runtime::TextMeasure> measure = platform::headless::snapshot_text_measure("");
  struct Line {
    std::string text;
    bool ordinary;  // words as people write them, not runs of the widest letters
  };
  const Line lines[] = {{"i", true},
                        {"Hi there", true},
                        {"The way out of the study, step by step.", true},
                        {"Collect the four square tiles: in the desk drawer (first room)", true},
                        {"WWW mmm \u00e9t\u00e9 caf\u00e9", false}};
  for (double size : {12.0, 18.0, 26.0}) {
    runtime::TextStyle regular;
    regular.size = size;
    runtime::TextStyle bold = regular;
    bold.bold = true;
    runtime::TextStyle larger = regular;
    larger.size = size * 1.5;
    for (const auto& [line, ordinary] : lines) {
      double w = measure->line_width(line, regular);
      EXPECT_GT(w, 0) << line;
      EXPECT_GT(measure->line_width(line + "n", regular), w) << line;
      EXPECT_GT(measure->line_width(line, larger), w) << line;
      EXPECT_GE(measure->line_width(line, bold), w) << line;
      if (!ordinary) continue;
      EXPECT_GE(runtime::estimate_line_width(line, regular), w) << line;
      EXPECT_GE(runtime::estimate_line_width(line, bold), measure->line_width(line, bold)) << line;
    }
    EXPECT_GT(measure->line_width(lines[3].text, bold),
              measure->line_width(lines[3].text, regular));
  }
}

// Paragraphs as the walkthrough has them, with runs of wide and narrow letters, whose glyphs
// land on whole pixels differently at each size.
constexpr const char* kParagraphs =
    "1. Collect the four square tiles: in the desk drawer (first room), in the chest and in the "
    "plant pot (second room), and on the little tray on the shelf.\n"
    "2. Summon nine nannies: none, nine, noon, minimum, mammoth, museum, momentum, union, "
    "onion, nun, linen, mnemonic, nominee, unknown, annum, omnium, nunnery, minion, ammonium.\n"
    "3. Illicit little lilies fill the tall lit hall; then the amber dials of the brass safe.";

// Where text is shown at 1x, 1.25x, 1.5x and 2x the stage's size, in regular and bold: each line
// that the measure for that size lays out stays inside its box when drawn, and the longest comes
// near the box's edge, so the text fills its window without running past it.
TEST_P(PainterTest, LinesLaidOutByTheMeasureStayInsideTheirBoxAndFillIt) {
  struct Case {
    double scale;
    bool bold;
  };
  const Case cases[] = {{1, false}, {1.25, false}, {1.5, false},
                        {2, false}, {1, true},     {1.25, true}};
  constexpr double kLeft = 100, kWidth = 560;
  for (const Case& c : cases) {
    std::vector<runtime::ObjectPtr> old = rt.stage().children();
    for (auto& o : old) o->destroy();
    runtime::TextStyle style;
    style.size = 18;
    style.bold = c.bold;
    style.wrap = false;
    style.color = kWhite;
    platform::sdl::FontMeasure measure("", [&c] { return c.scale; });
    rt.set_text_measure(&measure);
    std::vector<std::string> lines =
        runtime::wrap_lines(kParagraphs, true, kWidth,
                            [&](const std::string& line) { return rt.line_width(line, style); });
    ASSERT_GE(lines.size(), 4u);
    ASSERT_LE(lines.size(), 18u);  // all on one screen
    for (std::size_t i = 0; i < lines.size(); ++i) {
      auto t = rt.make<runtime::TextField>(
          "line", Rect{kLeft, 20 + 22.5 * static_cast<double>(i), kWidth, 22.5}, style);
      t->set_text(lines[i]);
      rt.stage().add_child(t);
    }
    int w = static_cast<int>(800 * c.scale), h = static_cast<int>(480 * c.scale);
    std::unique_ptr<Pixels> px = render_at(w, h);
    rt.set_text_measure(nullptr);
    int right = static_cast<int>(std::lround((kLeft + kWidth) * c.scale));
    int widest = 0;
    for (int y = 0; y < h; ++y) {
      for (int x = w - 1; x >= 0; --x) {
        if (px->lit(x, y)) {
          widest = std::max(widest, x + 1);
          break;
        }
      }
    }
    EXPECT_LE(widest, right) << "scale " << c.scale << (c.bold ? " bold" : "");
    EXPECT_GT(widest, static_cast<int>((kLeft + 0.92 * kWidth) * c.scale))
        << "scale " << c.scale << (c.bold ? " bold" : "");
  }
}

TEST(SnapshotTest, UnloadablePictureIsReportedOnceAndDrawsNothing) {
  std::ofstream(temp("painter_broken.svg")) << "this is not a picture";
  std::ofstream(temp("painter_broken.png")) << "this is not a picture";
  const std::string paths[] = {temp("painter_missing.svg"), temp("painter_missing.png"),
                               temp("painter_broken.svg"), temp("painter_broken.png")};
  for (const std::string& path : paths) {
    runtime::Runtime own;
    auto o = own.make<DisplayObject>("pic");
    o->set_paint(Paint::picture(path, {0, 0, 100, 100}));
    own.stage().add_child(o);
    std::string file = temp("painter_unloadable.png");
    std::string error;
    for (int i = 0; i < 2; ++i) {
      EXPECT_TRUE(platform::headless::write_snapshot(own.stage(), file, "", &error)) << error;
    }
    EXPECT_EQ(own.reports(), 1u) << path;
    SDL_Surface* s = IMG_Load(file.c_str());
    ASSERT_NE(s, nullptr);
    Pixels px(SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0));
    SDL_FreeSurface(s);
    EXPECT_EQ(px.lit_in(0, 0, 800, 480), 0) << path;
    std::remove(file.c_str());
  }
}

// Pictures of extreme shape, shown in a box of ordinary shape: each raster stays within the
// side and pixel limits, still meets the box along the side it is scaled to, and the picture
// still fills its rectangle when drawn.
TEST(RasterTest, PicturesOfExtremeShapeAreRasterisedWithinTheLimits) {
  using platform::sdl::kMaxRaster;
  using platform::sdl::kMaxRasterPixels;
  struct Case {
    const char* size;  // the root element's size attributes
    int want_w, want_h;
  } cases[] = {
      {"width=\"1\" height=\"1000\" viewBox=\"0 0 1 1000\"", 20, 20},
      {"width=\"1000\" height=\"1\" viewBox=\"0 0 1000 1\"", 20, 20},
      {"viewBox=\"0 0 1 10000\"", 10, 10},
      {"width=\"10\" height=\"10\" viewBox=\"0 0 10 10\"", 4096, 4096},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    std::string text = std::string("<svg xmlns=\"http://www.w3.org/2000/svg\" ") + c.size +
                       "><rect width=\"100%\" height=\"100%\" fill=\"#00ff00\"/></svg>";
    std::vector<char> src(text.begin(), text.end());
    auto [w, h] = platform::sdl::raster_size(c.want_w, c.want_h, kMaxRaster);
    SDL_Surface* s = platform::sdl::rasterise_cover(src, w, h, std::nullopt, kMaxRaster);
    ASSERT_NE(s, nullptr);
    EXPECT_LE(s->w, kMaxRaster);
    EXPECT_LE(s->h, kMaxRaster);
    EXPECT_LE(static_cast<long long>(s->w) * s->h, kMaxRasterPixels);
    EXPECT_TRUE(s->w + 1 >= w || s->h + 1 >= h) << s->w << " x " << s->h;
    SDL_FreeSurface(s);

    std::string path = temp("painter_extreme.svg");
    std::ofstream(path) << text;
    runtime::Runtime rt;
    add_picture(rt, path, {100, 100, 200, 100});
    SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, 800, 480, 32, SDL_PIXELFORMAT_ARGB8888);
    {
      platform::sdl::Painter painter(target);
      painter.draw(rt.stage());
      EXPECT_LE(painter.cached_bytes(), 4u * kMaxRasterPixels);
    }
    Pixels px(target);
    // A picture thinner than a pixel at the most the raster may hold shows faintly.
    Color mid = px.at(200, 150);
    EXPECT_TRUE(mid.g > 0 && mid.r == 0 && mid.b == 0) << int(mid.g);
    EXPECT_EQ(rt.reports(), 0u);
    std::remove(path.c_str());
  }
}

TEST(SnapshotTest, UnwritableSnapshotFailsNamingThePath) {
  runtime::Runtime rt;
  auto o = rt.make<DisplayObject>("box");
  o->set_paint(Paint::box({0, 0, 10, 10}, kRed));
  rt.stage().add_child(o);
  std::string path = "/nonexistent-folder/shots/room.png";
  std::string error;
  EXPECT_FALSE(platform::headless::write_snapshot(rt.stage(), path, "", &error));
  EXPECT_NE(error.find(path), std::string::npos) << error;
}

}  // namespace

namespace {

// A picture prepared on another thread is drawn from that raster, at its laid-out size; at
// another size the painter rasterises it itself.
TEST(PreparedArtTest, APicturePreparedOnAWorkerIsDrawnFromItsRaster) {
  std::string svg = temp("painter_prepared.svg");
  std::ofstream(svg) << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" height=\"10\" "
                        "viewBox=\"0 0 10 10\"><rect width=\"10\" height=\"10\" "
                        "fill=\"#2e86ab\"/></svg>";
  runtime::Runtime rt;
  auto o = add_picture(rt, svg, {100, 100, 120, 80});
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 800, 480, 32, SDL_PIXELFORMAT_ARGB8888);
  {
    platform::sdl::Painter painter(s);
    std::thread worker([&] {
      painter.art_preparer().prepare({{svg, 120, 80}, {svg + ".x", 5, 5}});
    });
    worker.join();
    painter.draw(rt.stage());
    EXPECT_EQ(painter.prepared_used(), 1u);
    Pixels px(s);
    EXPECT_TRUE(near(px.at(160, 140), Color::rgb(0x2e86ab)));
    o->set_scale_x(2);  // another size: rasterised on the spot
    painter.draw(rt.stage());
    EXPECT_EQ(painter.prepared_used(), 1u);
    // Prepared again after the draw made it: the worker leaves it, nothing waits for nobody.
    std::thread late([&] { painter.art_preparer().prepare({{svg, 240, 80}, {svg, 120, 80}}); });
    late.join();
    EXPECT_EQ(painter.prepared_waiting(), 0u);
  }
  std::remove(svg.c_str());
}

// A whole play's worth of full-screen pictures, each shown once in turn: the rasters kept stay
// within a few screenfuls of the output and the prepared ones within theirs, and a picture
// dropped long ago is made again when it shows again.
TEST(PreparedArtTest, RastersStayWithinTheirBudgetAndDroppedOnesAreMadeAgain) {
  constexpr int kPictures = 24;
  std::vector<std::string> svgs;
  for (int i = 0; i < kPictures; ++i) {
    svgs.push_back(temp("painter_budget_" + std::to_string(i) + ".svg"));
    std::ofstream(svgs.back()) << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"80\" "
                                  "height=\"48\" viewBox=\"0 0 80 48\"><rect width=\"80\" "
                                  "height=\"48\" fill=\"#"
                               << (i % 2 == 0 ? "2e86ab" : "a23b72") << "\"/></svg>";
  }
  const std::size_t screen = 800 * 480 * 4;
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 800, 480, 32, SDL_PIXELFORMAT_ARGB8888);
  {
    platform::sdl::Painter painter(s);
    std::vector<runtime::ArtUse> uses;
    for (const std::string& svg : svgs) uses.push_back({svg, 800, 480});
    std::thread worker([&] { painter.art_preparer().prepare(uses); });
    worker.join();
    EXPECT_GT(painter.prepared_waiting(), 0u);
    EXPECT_LE(painter.prepared_waiting() * screen, 2 * screen);
    std::size_t most = 0;
    for (const std::string& svg : svgs) {
      runtime::Runtime rt;
      add_picture(rt, svg, {0, 0, 800, 480});
      painter.draw(rt.stage());
      most = std::max(most, painter.cached_bytes());
    }
    EXPECT_LE(most, 7 * screen);
    runtime::Runtime rt;
    add_picture(rt, svgs.front(), {0, 0, 800, 480});
    painter.draw(rt.stage());
    Pixels px(s);
    EXPECT_TRUE(near(px.at(400, 240), Color::rgb(0x2e86ab)));
  }
  for (const std::string& svg : svgs) std::remove(svg.c_str());
}

// The window's renderer: what the graphics stack would load, told without loading it, and the
// choice that follows. A software GL driver gets SDL's software renderer unless the GPU is asked
// for; a real driver gets the GPU unless software is asked for.
TEST(RendererChoiceTest, ASoftwareGlDriverPicksTheSoftwareRenderer) {
  using platform::sdl::GraphicsFacts;
  using platform::sdl::RendererChoice;
  struct Case {
    GraphicsFacts facts;
    std::string driver;
    bool auto_software;
  };
  const Case cases[] = {
      {{"x11", "", false, "i915"}, "swrast", true},  // an X server without DRI, as Xvfb
      {{"x11", "", true, "amdgpu"}, "amdgpu", false},
      {{"x11", "", true, ""}, "", false},  // nothing tells: the GPU, as SDL would
      {{"x11", "llvmpipe", true, "amdgpu"}, "llvmpipe", true},
      {{"x11", "softpipe", true, "i915"}, "softpipe", true},
      {{"x11", "kms_swrast", true, "i915"}, "kms_swrast", true},
      {{"x11", "iris", true, "i915"}, "iris", false},
      {{"wayland", "", true, ""}, "swrast", true},  // no render node at all
      {{"wayland", "", true, "vgem"}, "swrast", true},
      {{"wayland", "", true, "nouveau"}, "nouveau", false},
      {{"windows", "", true, ""}, "", false},
      {{"android", "", true, ""}, "", false},
  };
  for (const Case& c : cases) {
    std::string name = platform::sdl::gl_driver_name(c.facts);
    EXPECT_EQ(name, c.driver) << c.facts.video_driver << " " << c.facts.kernel_driver;
    EXPECT_EQ(platform::sdl::picks_software(RendererChoice::Auto, name), c.auto_software) << name;
    EXPECT_FALSE(platform::sdl::picks_software(RendererChoice::Gpu, name)) << name;
    EXPECT_TRUE(platform::sdl::picks_software(RendererChoice::Software, name)) << name;
  }
  // Mesa's own variables name the driver they force, and the probe reads them first.
  ::setenv("MESA_LOADER_DRIVER_OVERRIDE", "swrast", 1);
  EXPECT_EQ(platform::sdl::probe_graphics(nullptr).mesa_override, "swrast");
  ::unsetenv("MESA_LOADER_DRIVER_OVERRIDE");
  ::setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
  EXPECT_EQ(platform::sdl::probe_graphics(nullptr).mesa_override, "llvmpipe");
  ::unsetenv("LIBGL_ALWAYS_SOFTWARE");
}

}  // namespace
