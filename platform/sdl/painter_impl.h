// The painter's state and the drawing steps its source files share: the output and its clip,
// the caches, and the draw under way.
#pragma once

#include <SDL.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/sdl/fonts.h"
#include "platform/sdl/painter.h"
#include "platform/sdl/prepared_art.h"
#include "platform/sdl/raster.h"
#include "platform/sdl/texture_cache.h"
#include "runtime/runtime.h"

namespace platform::sdl {

// The runtime's drawing types, as the painter's pieces name them.
using runtime::Color;
using runtime::DisplayObject;
using runtime::Matrix;
using runtime::Paint;
using runtime::Rect;

// The rasters kept, in screenfuls of the output's pixels (with a floor for tiny outputs): enough
// for the scene shown and the few next to it, so that memory stays flat through a whole play
// while pictures of scenes left long ago are dropped and made again if they show again.
inline constexpr double kCacheScreens = 5;
inline constexpr std::size_t kCacheFloorBytes = 8u << 20;
inline constexpr std::size_t kCacheEntries = 4096;
// Copies turned, tinted or faded for the software renderer change while things move, so they
// get a cache of their own that churn cannot flush the art from.
inline constexpr double kVariantScreens = 2;
inline constexpr std::size_t kVariantFloorBytes = 2u << 20;
inline constexpr std::size_t kVariantEntries = 1024;

// A picture whose raster has more pixels than this is made a band at a time while the raster
// budget is on (a window): a quick raster of at most kQuickPixels stands in for it meanwhile,
// and each draw adds bands of about kBandPixels until the budget is spent. So a full-screen
// picture on a large screen never holds one frame for the whole of its raster.
inline constexpr long long kBandAbove = 600 * 1000;
inline constexpr long long kQuickPixels = 40 * 1000;
inline constexpr long long kBandPixels = 100 * 1000;

// Pixels per local unit along the object's x and y axes.
inline double scale_x_of(const runtime::Matrix& m) {
  return std::hypot(m.a, m.b);
}
inline double scale_y_of(const runtime::Matrix& m) {
  return std::hypot(m.c, m.d);
}

// How a silhouette pass paints: every shape in one colour, with its own alpha kept.
struct Tint {
  runtime::Color color;
  double alpha = 1;
  SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
};

// The painter's renderer, caches and the state of the draw under way.
struct Painter::Impl {
  SDL_Renderer* renderer;  // nullptr when drawing into `target`
  SDL_Surface* target;
  FontShelf fonts;
  int max_texture = kMaxRaster;
  bool software = false;
  TextureCache cache{kCacheFloorBytes, kCacheEntries};
  TextureCache variants{kVariantFloorBytes, kVariantEntries};
  std::uint64_t next_texture_id = 1;

  // Loading failures by path, with the message; reported on every draw (the runtime says each
  // distinct message once) so that each runtime hears about it.
  std::unordered_map<std::string, std::string> failures;
  std::unordered_map<std::string, std::vector<char>> svg_sources;
  // Width over height of each SVG as rasterised, to pick the limiting axis in one pass.
  std::unordered_map<std::string, double> svg_aspect;
  // The last key rasterised for a picture, a stand-in while the budget is spent.
  std::unordered_map<std::string, std::string> last_raster;
  // A large raster being made a band at a time: its key, its pixels so far and the next row.
  struct Banding {
    std::string key;
    SDL_Surface* pixels = nullptr;
    int next_row = 0;
    Banding() = default;
    Banding(const Banding&) = delete;
    Banding& operator=(const Banding&) = delete;
    ~Banding() {
      if (pixels != nullptr) SDL_FreeSurface(pixels);
    }
  };
  // By picture (its slot in `last_raster`).
  std::unordered_map<std::string, std::unique_ptr<Banding>> banding;

  runtime::Runtime* rt = nullptr;
  double view_sx = 1;
  double view_sy = 1;
  std::optional<SDL_Rect> clip;
  SDL_Rect output{0, 0, 0, 0};
  std::uint64_t draw_number = 0;
  double budget_ms = 0;
  double new_budget_ms = 0;
  double spent_ms = 0;
  bool incomplete = false;
  // The output is cleared before the first thing drawn, unless that covers it opaquely.
  bool cleared = false;
  // The part of the output this draw clears and draws (none: all of it).
  std::optional<SDL_Rect> area;
  // The clip of the masks alone, without that part.
  std::optional<SDL_Rect> masks;
  // Above 0 while walking what a mask keeps outside that part: its rasters are looked up, so
  // that the caches keep what is on the screen, and nothing is drawn.
  int unseen = 0;

  // Redrawing only what changed (see `Painter::redraw_changes_only`).
  bool changes_only = false;
  bool whole_next = true;
  const runtime::Stage* last_stage = nullptr;
  SDL_Rect last_output{0, 0, 0, 0};
  // Where each object that the last draw drew lay on the output, by serial number; the same
  // for the draw under way.
  std::unordered_map<std::uint64_t, SDL_Rect> drawn_at;
  std::unordered_map<std::uint64_t, SDL_Rect> drawing_at;
  // How far past its art an object's drawing reaches, in output pixels along x and y.
  struct Reach {
    double x = 0;
    double y = 0;
  };
  // An ancestor's mask and effects, which cut and widen where its descendants show.
  struct Bound {
    std::optional<Rect> mask;
    Reach reach;
  };
  std::vector<Bound> bounds;  // of the ancestors of the object being measured
  Painter::Drawn drawn;
  std::string key;  // reused to spare allocations
  PreparedArt prepared;
  std::size_t prepared_used = 0;

  Impl(SDL_Renderer* r, SDL_Surface* surface, std::string dir);
  ~Impl();

  // Reports a content problem through the runtime being drawn.
  void report(const std::string& message);

  // ---- The output (painter_output.cpp) ----

  // Turns a surface into a texture kept in `into`; takes the surface. With `trim`, only the
  // visible part is kept.
  CachedTexture* store(const std::string& k, SDL_Surface* s, double offset_x = 0,
                       double offset_y = 0, TextureCache* into = nullptr, bool trim = false);
  // The software renderer: a texture filled from `s`, with its pixels wrapped in `*pixels`.
  SDL_Texture* software_texture(SDL_Surface* s, SDL_Surface** pixels);
  // Clears the output once per draw, before the first thing that needs it.
  void ensure_cleared();
  // Copies a surface pixel for pixel into the target surface at (x, y).
  void blit(SDL_Surface* s, int x, int y, SDL_BlendMode blend);
  // Software rendering: a copy of `tex` as it lies on the screen, turned, stretched, tinted and
  // faded; sets `at` to where its corner goes. With `at` nullptr it only looks for one made
  // before.
  CachedTexture* software_copy(const CachedTexture& tex, const runtime::Rect& local,
                               const runtime::Matrix& m, runtime::Color mod, std::uint8_t a,
                               SDL_Point* at);
  // Draws `tex` stretched over `local` (in the object's units) under `m`.
  void draw_quad(const CachedTexture& tex, runtime::Rect local, const runtime::Matrix& m,
                 runtime::Color mod, double alpha, SDL_BlendMode blend);

  // ---- Boxes (painter_boxes.cpp) ----

  // Draws a box paint: plain fills directly, rounded or outlined ones from a raster.
  void draw_box(const runtime::Paint& p, const runtime::Matrix& m, double alpha, const Tint* tint);

  // ---- Pictures (painter_pictures.cpp) ----

  // The bytes of an SVG file, read once; nullptr when it cannot be read.
  const std::vector<char>* svg_source(const std::string& path);
  // Remembers that a picture cannot be loaded and reports it.
  void fail(const std::string& path, const std::string& why);
  // An SVG rasterised to cover pw x ph pixels.
  CachedTexture* svg_texture(const std::string& path, double pw, double ph, bool white);
  // The next bands of a large raster within the budget; the whole raster once its last band is
  // made, else nullptr (and the draw incomplete).
  SDL_Surface* next_bands(const std::string& slot, const std::string& wanted,
                          const std::vector<char>& src, const SvgView& view, int w, int h);
  // Times what `work` does into the draw's spending.
  template <typename F>
  auto timed(F&& work) {
    const std::uint64_t t0 = SDL_GetPerformanceCounter();
    auto result = work();
    spent_ms += static_cast<double>(SDL_GetPerformanceCounter() - t0) * 1000.0 /
                static_cast<double>(SDL_GetPerformanceFrequency());
    return result;
  }
  // A PNG (or other bitmap) picture at its own size, loaded once.
  CachedTexture* bitmap_texture(const std::string& path, bool white);
  // Draws a picture paint stretched over its rectangle.
  void draw_picture(const runtime::Paint& p, const runtime::Matrix& m, double alpha,
                    const Tint* tint);

  // ---- Text (painter_text.cpp) ----

  // Renders the laid-out text in one colour into one block, in a box `box_w` pixels wide with
  // lines `line_h` pixels apart; alignment included.
  SDL_Surface* render_text(TTF_Font* f, const runtime::TextField& t, double box_w, double line_h,
                           runtime::Color color, double* ox, double* oy);
  // What a text field's raster is made of at one scale: its font's pixels, the scale, its
  // colour, the box's width and the lines' pitch in raster pixels.
  struct TextRaster {
    int px = 0;
    double scale = 1;
    runtime::Color color;
    double box_w = 0;
    double line_h = 0;
  };
  // The key of a text field's raster at the scale `m` shows it, into `key`.
  TextRaster text_key(const runtime::TextField& t, const runtime::Matrix& m, bool white);
  // Where a text field's laid-out text lies in its units, made or not; false when none shows.
  bool text_extent(const runtime::TextField& t, const runtime::Matrix& m, runtime::Rect* local);
  // The texture of a text field's text at the scale `m` shows it and where it lies in the
  // field's units; nullptr when nothing shows.
  CachedTexture* text_block(const runtime::TextField& t, const runtime::Matrix& m, bool white,
                            runtime::Rect* local);
  // Draws a text field's text laid out in its box.
  void draw_text(const runtime::TextField& t, const runtime::Matrix& m, double alpha,
                 const Tint* tint);

  // ---- The tree (painter_tree.cpp) ----

  // Sets the output's clip rectangle (nullptr: none).
  void set_clip(const SDL_Rect* r);
  // Narrows the clip to a mask for the lifetime of this object.
  struct ClipScope;
  // The object's own art, its text and its children, inside its mask.
  void draw_content(const runtime::DisplayObject& o, const runtime::Matrix& m, double alpha,
                    const Tint* tint);
  // Draws an object with its effects: trail and outer glow under it, inner glow over it.
  void draw_node(const runtime::DisplayObject& o, const runtime::Matrix& parent,
                 double parent_alpha, const Tint* tint);
  // Copies of the art around it, nearer ones stronger, under the art: a soft halo.
  void draw_outer_glow(const runtime::DisplayObject& o, const runtime::Matrix& m, double alpha,
                       const runtime::Glow& g);
  // Fading copies where the object was during the last frame, oldest faintest.
  void draw_trail(const runtime::DisplayObject& o, const runtime::Matrix& parent,
                  const runtime::Matrix& local, double alpha);
  // Draws the whole stage fitted exactly to the output.
  void draw(const runtime::Stage& stage);

  // ---- What changed (painter_tree.cpp) ----

  // Whether any of `r` (output pixels) may fall inside the clip.
  bool reaches_clip(const runtime::Rect& r) const;
  // Whether `dst` covers all that this draw redraws, with no mask narrowing the clip.
  bool covers_area(const SDL_FRect& dst) const;
  // The whole pixels `r` touches, with a margin for smoothed edges, within the output.
  SDL_Rect pixels_of(const runtime::Rect& r) const;
  // How far the object's glow and motion trail reach past its art, under `parent`.
  Reach reach_of(const runtime::DisplayObject& o, const runtime::Matrix& parent) const;
  // Where the object's own art lies on the output under `m`.
  runtime::Rect art_on_output(const runtime::DisplayObject& o, const runtime::Matrix& m);
  // Where the object draws on the output with everything it holds and its own effects; keeps
  // in `drawing_at` where it shows, as its ancestors' masks and effects cut and widen that.
  runtime::Rect measure(const runtime::DisplayObject& o, const runtime::Matrix& parent,
                        double parent_alpha);
  // Sets `area` to the part of the output that changed since the last draw (none: all of it);
  // false when nothing did.
  bool choose_area(const runtime::Stage& stage, const runtime::Matrix& view);
};

}  // namespace platform::sdl
