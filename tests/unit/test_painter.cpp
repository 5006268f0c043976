// The painter, seen through the pixels of the snapshots it draws.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <functional>
#include <memory>
#include <random>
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

// A box object drawing `fill` over `r`, in `parent`.
std::shared_ptr<DisplayObject> add_box(runtime::Runtime& rt, DisplayObject& parent, Rect r,
                                       Color fill, Color line = {}, double line_width = 0,
                                       double radius = 0) {
  auto o = rt.make<DisplayObject>("box");
  o->set_paint(Paint::box(r, fill, line, line_width, radius));
  parent.add_child(o);
  return o;
}

// An empty object at (x, y) in `parent`, to hold others.
std::shared_ptr<DisplayObject> add_group(runtime::Runtime& rt, DisplayObject& parent, double x,
                                         double y) {
  auto o = rt.make<DisplayObject>("group");
  o->set_position({x, y});
  parent.add_child(o);
  return o;
}

// A file of this process only: the test runner runs tests side by side.
std::string temp(const std::string& name) {
  return ::testing::TempDir() + std::to_string(getpid()) + "-" + name;
}

// A file of `temp`'s that goes when the test ends, however it ends.
struct ScratchFile {
  explicit ScratchFile(const std::string& name) : path(temp(name)) {}
  ~ScratchFile() { std::remove(path.c_str()); }
  ScratchFile(const ScratchFile&) = delete;
  ScratchFile& operator=(const ScratchFile&) = delete;
  std::string path;
};

// Where the painter draws: through `write_snapshot` (a surface, read back from the PNG) or
// through SDL's software renderer, as a window without a GPU does.
enum class Output { Snapshot, Renderer };

class PainterTest : public ::testing::TestWithParam<Output> {
 protected:
  std::shared_ptr<DisplayObject> box(DisplayObject& parent, Rect r, Color fill, Color line = {},
                                     double line_width = 0, double radius = 0) {
    return add_box(rt, parent, r, fill, line, line_width, radius);
  }
  std::shared_ptr<DisplayObject> group(DisplayObject& parent, double x, double y) {
    return add_group(rt, parent, x, y);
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
  const ScratchFile square("painter_square.svg");
  const std::string& svg = square.path;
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
  const ScratchFile stripes("painter_stripes.svg");
  const std::string& svg = stripes.path;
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

// Texts at the layout's limits (size 1000, 4,096 characters) are rasterised within the budget of
// a picture's raster, wrapped in a room-sized box or on one line in the largest box (where they
// were rasters of gigabytes); shrunk below two pixels a line, they draw nothing.
TEST(TextRasterTest, TextsAtTheLimitsStayWithinTheRasterBudget) {
  using platform::sdl::kMaxRasterPixels;
  // 4,096 characters of `piece` over and over.
  auto limit = [](const std::string& piece) {
    std::string text;
    while (text.size() < 4096) text += piece;
    return text.substr(0, 4096);
  };
  struct Case {
    const char* what;
    Rect box;
    bool wrap;
    std::string text;
  } cases[] = {
      {"wrapped words", {0, 0, 800, 410}, true, limit("WM ")},
      {"one unbroken word", {0, 0, 800, 410}, true, limit("W")},
      {"one line", {0, 0, 100000, 100000}, false, limit("W")},
      {"many lines", {0, 0, 100000, 100000}, false, limit("W\n")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    runtime::Runtime rt;
    runtime::TextStyle style;
    style.size = 1000;
    style.wrap = c.wrap;
    style.color = kWhite;
    auto t = rt.make<runtime::TextField>("t", c.box, style);
    t->set_text(c.text);
    rt.stage().add_child(t);
    SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, 800, 480, 32, SDL_PIXELFORMAT_ARGB8888);
    ASSERT_NE(target, nullptr);
    {
      platform::sdl::Painter painter(target);
      painter.draw(rt.stage());
      EXPECT_LE(painter.cached_bytes(), 4u * kMaxRasterPixels);
    }
    SDL_FreeSurface(target);
    EXPECT_EQ(rt.reports(), 0u);
  }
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
  const ScratchFile broken_svg("painter_broken.svg");
  const ScratchFile broken_png("painter_broken.png");
  std::ofstream(broken_svg.path) << "this is not a picture";
  std::ofstream(broken_png.path) << "this is not a picture";
  const std::string paths[] = {temp("painter_missing.svg"), temp("painter_missing.png"),
                               broken_svg.path, broken_png.path};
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

// Over the budget for new pictures a draw leaves the rest for the next draws, one new picture at
// least each time, and asks for them; the pictures all show in the end. (The smallest budget
// makes every raster go over it, however fast the machine.)
TEST(NewPictureBudgetTest, HeavyScenesShowOverSeveralDrawsAndEachDrawMakesOneAtLeast) {
  std::vector<std::unique_ptr<ScratchFile>> files;
  runtime::Runtime rt;
  const char* colours[] = {"#c0392b", "#27ae60", "#2e86ab"};
  for (int k = 0; k < 3; ++k) {
    files.push_back(std::make_unique<ScratchFile>("new_budget_" + std::to_string(k) + ".svg"));
    std::ofstream(files.back()->path)
        << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" height=\"10\" viewBox=\"0 0 "
           "10 10\"><rect width=\"10\" height=\"10\" fill=\""
        << colours[k] << "\"/></svg>";
    add_picture(rt, files.back()->path, {100.0 + 200 * k, 100, 100, 100});
  }
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 800, 480, 32, SDL_PIXELFORMAT_ARGB8888);
  {
    platform::sdl::Painter painter(s);
    painter.set_new_picture_budget_ms(1e-9);
    auto shown = [&] {
      Pixels px(SDL_DuplicateSurface(s));
      int n = 0;
      for (int k = 0; k < 3; ++k) n += px.lit(150 + 200 * k, 150) ? 1 : 0;
      return n;
    };
    for (int draw = 1; draw <= 3; ++draw) {
      painter.draw(rt.stage());
      EXPECT_EQ(shown(), draw);
      EXPECT_EQ(painter.incomplete(), draw < 3);
    }
    // Without the cap, a new painter draws them all at once.
    platform::sdl::Painter whole(s);
    whole.draw(rt.stage());
    EXPECT_EQ(shown(), 3);
    EXPECT_FALSE(whole.incomplete());
  }
  SDL_FreeSurface(s);
}

// A full-screen picture on a large output, under a raster budget: a quick small raster shows
// first, then the picture is made a band at a time, one band a draw at the smallest budget, and
// the finished picture matches the one made at once, rows and edges in their places. A root
// that names its view with a comma, in single quotes, after an attribute ending in "width",
// is read the same.
TEST(BandedRasterTest, ALargePictureShowsQuicklyThenSharpBandByBand) {
  ScratchFile svg("painter_bands.svg");
  std::ofstream(svg.path)
      << "<svg xmlns='http://www.w3.org/2000/svg' stroke-width='3' viewBox='0,0 80,48' "
         "width='80' height='48'><rect width='80' height='48' fill='#203040'/>"
         "<rect x='0' y='11' width='80' height='3' fill='#f0c040'/>"
         "<circle cx='40' cy='24' r='17' fill='#c03030'/>"
         "<rect x='0' y='40' width='80' height='0.5' fill='#ffffff'/></svg>";
  runtime::Runtime rt;
  add_picture(rt, svg.path, {0, 0, 800, 480});
  auto surface = [] {
    return SDL_CreateRGBSurfaceWithFormat(0, 1600, 960, 32, SDL_PIXELFORMAT_ARGB8888);
  };
  SDL_Surface* once = surface();
  SDL_Surface* banded = surface();
  {
    platform::sdl::Painter whole(once);
    whole.draw(rt.stage());
    EXPECT_FALSE(whole.incomplete());
    platform::sdl::Painter painter(banded);
    painter.set_raster_budget_ms(1e-9);
    const int bands = (960 + 100000 / 1600 - 1) / (100000 / 1600);
    int draws = 0;
    do {
      painter.draw(rt.stage());
      ++draws;
    } while (painter.incomplete() && draws < 100);
    EXPECT_EQ(draws, 1 + bands);
    Pixels a(SDL_DuplicateSurface(once)), b(SDL_DuplicateSurface(banded));
    int differ = 0;
    for (int y = 0; y < 960; ++y) {
      for (int x = 0; x < 1600; x += 7) differ += near(a.at(x, y), b.at(x, y), 24) ? 0 : 1;
    }
    EXPECT_LT(differ, 40) << "pixels unlike the picture made at once";
    EXPECT_TRUE(near(b.at(800, 480), Color::rgb(0xc03030)));
    EXPECT_TRUE(near(b.at(50, 250), Color::rgb(0xf0c040), 40));
    EXPECT_TRUE(near(b.at(50, 300), Color::rgb(0x203040)));
  }
  SDL_FreeSurface(once);
  SDL_FreeSurface(banded);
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

namespace {

// A stage redrawn as the window redraws it (SDL's software renderer over pixels that keep the
// last picture, drawing only what changed) beside the same stage drawn whole by a second
// painter, to compare pixel for pixel after each change.
class RedrawTest : public ::testing::Test {
 protected:
  struct Output {
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormat(0, 800, 480, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    std::unique_ptr<platform::sdl::Painter> painter =
        std::make_unique<platform::sdl::Painter>(renderer);
    ~Output() {
      painter.reset();
      SDL_DestroyRenderer(renderer);
      SDL_FreeSurface(surface);
    }
    void draw(const runtime::Stage& stage) {
      painter->draw(stage);
      SDL_RenderFlush(renderer);
    }
  };

  void SetUp() override {
    partial.painter->redraw_changes_only(true);
    picture = temp("redraw_picture.svg");
    std::ofstream(picture) << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"40\" "
                              "height=\"30\" viewBox=\"0 0 40 30\"><rect x=\"2\" y=\"2\" "
                              "width=\"36\" height=\"26\" rx=\"6\" fill=\"#edae49\" "
                              "stroke=\"#5b3a29\" stroke-width=\"3\"/><circle cx=\"20\" cy=\"15\" "
                              "r=\"7\" fill=\"#2e86ab\"/></svg>";
    backdrop = temp("redraw_backdrop.svg");
    std::ofstream(backdrop) << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"80\" "
                               "height=\"48\" viewBox=\"0 0 80 48\"><rect width=\"80\" "
                               "height=\"48\" fill=\"#8a5a3b\"/><rect y=\"34\" width=\"80\" "
                               "height=\"14\" fill=\"#5b3a29\"/><rect x=\"10\" y=\"6\" "
                               "width=\"20\" height=\"16\" fill=\"#efe2c6\"/></svg>";
    // Over the room, not the bar below it: redraws there are cleared first.
    add_picture(rt, backdrop, {0, 0, 800, 410});
  }
  void TearDown() override {
    std::remove(picture.c_str());
    std::remove(backdrop.c_str());
  }

  // A box, outlined when its corners are round.
  std::shared_ptr<DisplayObject> box(DisplayObject& parent, Rect r, Color fill, double radius = 0) {
    return add_box(rt, parent, r, fill, Color::rgb(0x202020), radius > 0 ? 3 : 0, radius);
  }
  std::shared_ptr<DisplayObject> group(DisplayObject& parent, double x, double y) {
    return add_group(rt, parent, x, y);
  }
  std::shared_ptr<runtime::TextField> add_text(DisplayObject& parent, Rect box,
                                               runtime::Align align, const std::string& text) {
    runtime::TextStyle style;
    style.size = 20;
    style.bold = true;
    style.align = align;
    style.wrap = false;
    style.color = Color::rgb(0xefe2c6);
    auto t = rt.make<runtime::TextField>("text", box, style);
    t->set_text(text);
    parent.add_child(t);
    return t;
  }

  // Redraws what changed and draws the whole stage afresh; the pixels must be the same.
  // Returns what the redraw drew.
  platform::sdl::Painter::Drawn redraw_and_compare(const std::string& what) {
    partial.draw(rt.stage());
    whole.draw(rt.stage());
    int differ = 0, first_x = -1, first_y = -1;
    for (int y = 0; y < 480; ++y) {
      const auto* a = reinterpret_cast<const std::uint32_t*>(
          static_cast<const std::uint8_t*>(partial.surface->pixels) + y * partial.surface->pitch);
      const auto* b = reinterpret_cast<const std::uint32_t*>(
          static_cast<const std::uint8_t*>(whole.surface->pixels) + y * whole.surface->pitch);
      for (int x = 0; x < 800; ++x) {
        if (a[x] == b[x]) continue;
        if (differ++ == 0) first_x = x, first_y = y;
      }
    }
    EXPECT_EQ(differ, 0) << what << ": first at " << first_x << "," << first_y;
    return partial.painter->last_drawn();
  }

  runtime::Runtime rt;
  Output partial;
  Output whole;
  std::string picture;
  std::string backdrop;
};

enum class Redrawn { Nothing, Part, Whole };

// Each change a player sees in a room, redrawn over the picture before it: the same pixels as a
// whole draw, and only a part of the output redrawn for a small change.
TEST_F(RedrawTest, EachChangeRedrawsThePixelsAWholeDrawGives) {
  runtime::Stage& stage = rt.stage();
  auto clock = add_text(stage, {620, 20, 120, 30}, runtime::Align::Centre, "00:01");
  auto item = add_picture(rt, picture, {-20, -15, 40, 30});
  item->set_position({200, 300});
  auto panel = group(stage, 420, 220);
  auto lamp = box(*panel, {0, 0, 60, 40}, Color::rgb(0xd1495b), 8);
  auto knob = box(*panel, {80, 10, 20, 20}, Color::rgb(0x66a182));
  auto window = group(stage, 100, 60);
  window->set_mask(Rect{0, 0, 120, 80});
  auto inside = box(*window, {10, 10, 40, 30}, Color::rgb(0x2e86ab));
  auto dial = rt.make<runtime::Clip>("dial", 3);
  dial->place(runtime::frames(1, 1, [](runtime::Runtime& r) {
    auto o = r.make<DisplayObject>("one");
    o->set_paint(Paint::box({0, 0, 30, 30}, Color::rgb(0xedae49)));
    return o;
  }));
  dial->place(runtime::frames(2, 3, [](runtime::Runtime& r) {
    auto o = r.make<DisplayObject>("two");
    o->set_paint(Paint::box({5, 5, 40, 20}, Color::rgb(0x8e6c8a), {}, 0, 6));
    return o;
  }));
  dial->set_position({560, 120});
  stage.add_child(dial);
  dial->stop();
  std::shared_ptr<DisplayObject> gone;
  runtime::Glow glow;
  glow.inner = false;
  glow.color = Color::rgb(0xffff80);
  glow.blur_x = glow.blur_y = 16;
  runtime::Glow inner = glow;
  inner.inner = true;

  struct Case {
    const char* what;
    std::function<void()> change;
    Redrawn redrawn;
  };
  const Case cases[] = {
      {"nothing changes", [] {}, Redrawn::Nothing},
      {"the clock's text changes", [&] { clock->set_text("00:02"); }, Redrawn::Part},
      {"a text grows past its box",
       [&] { clock->set_text("a line far wider than the clock's box"); }, Redrawn::Part},
      {"it shrinks back", [&] { clock->set_text("00:03"); }, Redrawn::Part},
      {"an item moves", [&] { item->set_x(260); }, Redrawn::Part},
      {"it turns", [&] { item->set_rotation(25); }, Redrawn::Part},
      {"it is hidden", [&] { item->set_visible(false); }, Redrawn::Part},
      {"it is shown", [&] { item->set_visible(true); }, Redrawn::Part},
      {"an outer glow is set", [&] { lamp->set_glow(glow); }, Redrawn::Part},
      {"the glow is cleared", [&] { lamp->set_glow(std::nullopt); }, Redrawn::Part},
      {"an inner glow is set", [&] { knob->set_glow(inner); }, Redrawn::Part},
      {"a glow on a parent", [&] { panel->set_glow(glow); }, Redrawn::Part},
      {"a child of the glowing parent moves", [&] { knob->set_x(30); }, Redrawn::Part},
      {"a parent's alpha changes", [&] { panel->set_alpha(0.5); }, Redrawn::Part},
      {"a parent moves",
       [&] {
         panel->set_position({430, 260});
       },
       Redrawn::Part},
      {"a child is added",
       [&] {
         box(*panel, {-30, 50, 30, 20}, Color::rgb(0xefe2c6));
       },
       Redrawn::Part},
      {"a paint's colour changes",
       [&] {
         lamp->set_paint(Paint::box({0, 0, 60, 40}, Color::rgb(0x66a182), {}, 0, 8));
       },
       Redrawn::Part},
      {"a masked child moves out past its mask", [&] { inside->set_x(100); }, Redrawn::Part},
      {"the mask narrows",
       [&] {
         window->set_mask(Rect{0, 0, 60, 80});
       },
       Redrawn::Part},
      {"the mask goes", [&] { window->set_mask(std::nullopt); }, Redrawn::Part},
      {"a clip goes to another frame", [&] { dial->goto_and_stop(2); }, Redrawn::Part},
      {"its frame's child turns", [&] { dial->children().front()->set_rotation(40); },
       Redrawn::Part},
      {"a clip goes back to its first frame", [&] { dial->goto_and_stop(1); }, Redrawn::Part},
      {"a motion trail",
       [&] {
         item->set_motion_blur({8, 2, {30, 10}});
       },
       Redrawn::Part},
      {"the trail ends", [&] { item->set_motion_blur({}); }, Redrawn::Part},
      {"an item moves to another parent", [&] { panel->add_child(item); }, Redrawn::Part},
      {"an object is destroyed", [&] { knob->destroy(); }, Redrawn::Part},
      {"an object is made and destroyed between two draws",
       [&] {
         box(stage, {300, 100, 30, 30}, kWhite)->destroy();
       },
       Redrawn::Nothing},
      {"an object is made off the stage", [&] { gone = rt.make<DisplayObject>("loose"); },
       Redrawn::Nothing},
      {"a change that names no object", [&] { rt.mark_changed(); }, Redrawn::Whole},
      {"a cover over half the stage",
       [&] {
         box(stage, {0, 0, 800, 300}, Color::rgb(0x000000, 160));
       },
       Redrawn::Whole},
      {"a small change after it", [&] { clock->set_text("00:04"); }, Redrawn::Part},
  };
  EXPECT_TRUE(redraw_and_compare("the first draw").whole);
  for (const Case& c : cases) {
    c.change();
    platform::sdl::Painter::Drawn drawn = redraw_and_compare(c.what);
    Redrawn got = drawn.whole ? Redrawn::Whole : drawn.w > 0 ? Redrawn::Part : Redrawn::Nothing;
    EXPECT_EQ(got, c.redrawn) << c.what;
  }
}

// Many changes at random from a fixed seed, a few between two draws: every redraw gives the
// pixels of a whole draw.
TEST_F(RedrawTest, RandomChangesRedrawThePixelsAWholeDrawGives) {
  std::mt19937 random(20261231);
  auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  auto any = [&](double lo, double hi) {
    return lo + (hi - lo) * static_cast<double>(random() % 10000) / 10000.0;
  };
  const Color colours[] = {Color::rgb(0xd1495b), Color::rgb(0xedae49), Color::rgb(0x66a182),
                           Color::rgb(0x2e86ab), Color::rgb(0x8e6c8a, 170)};
  std::vector<std::shared_ptr<DisplayObject>> groups{group(rt.stage(), 0, 0)};
  std::vector<std::shared_ptr<DisplayObject>> things;
  auto make_thing = [&] {
    DisplayObject& parent =
        *groups[static_cast<std::size_t>(pick(static_cast<int>(groups.size())))];
    Rect r{any(-40, 0), any(-30, 0), any(10, 80), any(10, 60)};
    switch (pick(4)) {
      case 0:
        things.push_back(box(parent, r, colours[pick(5)]));
        break;
      case 1:
        things.push_back(box(parent, r, colours[pick(5)], any(2, 10)));
        break;
      case 2: {
        auto o = rt.make<DisplayObject>("pic");
        o->set_paint(Paint::picture(picture, r));
        parent.add_child(o);
        things.push_back(o);
        break;
      }
      default:
        things.push_back(add_text(parent, r, static_cast<runtime::Align>(pick(3)),
                                  pick(2) == 0 ? "12:34" : "a longer line of text"));
        break;
    }
    things.back()->set_position({any(0, 800), any(0, 480)});
  };
  for (int i = 0; i < 3; ++i) groups.push_back(group(rt.stage(), any(0, 400), any(0, 240)));
  for (int i = 0; i < 24; ++i) make_thing();
  redraw_and_compare("the first draw");
  runtime::Glow glow;
  glow.blur_x = glow.blur_y = 12;
  for (int step = 0; step < 300; ++step) {
    for (int k = 0, changes = 1 + pick(3); k < changes; ++k) {
      auto& all = pick(4) == 0 ? groups : things;
      DisplayObject& o = *all[static_cast<std::size_t>(pick(static_cast<int>(all.size())))];
      switch (pick(12)) {
        case 0:
          o.set_position({o.x() + any(-60, 60), o.y() + any(-40, 40)});
          break;
        case 1:
          // Groups come back at once and things mostly show, so that most changes show.
          o.set_visible(&all == &groups || (!o.visible() && pick(3) != 0));
          break;
        case 2:
          o.set_alpha(pick(8) == 0 ? 0 : any(0.3, 1));
          break;
        case 3:
          o.set_rotation(any(-40, 40));
          break;
        case 4:
          glow.inner = pick(2) == 0;
          o.set_glow(pick(3) == 0 ? std::nullopt : std::optional<runtime::Glow>(glow));
          break;
        case 5:
          o.set_motion_blur(pick(2) == 0 ? runtime::MotionBlur{}
                                         : runtime::MotionBlur{6, 2, {any(-20, 20), any(-20, 20)}});
          break;
        case 6:
          o.set_mask(pick(2) == 0 ? std::nullopt
                                  : std::optional<Rect>(Rect{any(-50, 0), any(-50, 0), any(20, 150),
                                                             any(20, 150)}));
          break;
        case 7:
          if (auto* t = dynamic_cast<runtime::TextField*>(&o)) {
            t->set_text(std::to_string(step) + (pick(2) == 0 ? "" : " and more words"));
          } else {
            o.set_scale_x(any(0.5, 2));
          }
          break;
        case 8:
          groups[static_cast<std::size_t>(pick(static_cast<int>(groups.size())))]->add_child(
              things[static_cast<std::size_t>(pick(static_cast<int>(things.size())))]);
          break;
        case 9:
          make_thing();
          break;
        case 10:
          if (things.size() > 8) {
            std::size_t i = static_cast<std::size_t>(pick(static_cast<int>(things.size())));
            things[i]->destroy();
            things.erase(things.begin() + static_cast<std::ptrdiff_t>(i));
          }
          break;
        default:
          o.set_paint(Paint::box({any(-40, 0), any(-30, 0), any(10, 80), any(10, 60)},
                                 colours[pick(5)], Color::rgb(0x202020), any(0, 3), any(0, 8)));
          break;
      }
    }
    redraw_and_compare("step " + std::to_string(step));
    if (HasFailure()) break;
  }
}

}  // namespace
