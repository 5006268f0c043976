// Rasterising pictures: SVG files read and rasterised to the size they show at, and boxes with
// rounded corners and outlines.
#pragma once

#include <SDL.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "runtime/types.h"

namespace platform::sdl {

// The longest side of a raster made, whatever the renderer allows.
inline constexpr int kMaxRaster = 4096;
// The most pixels one raster holds (40 MB): more than a full-screen picture on the largest
// screens, and far less than what a picture of extreme shape would ask for.
inline constexpr int kMaxRasterPixels = 4096 * 2560;

// Whether the path names an SVG file (any letter case).
bool ends_with_svg(const std::string& path);

// The whole bytes of a file, through SDL's file layer (which also reads a phone app's packed
// assets); empty when it cannot be read.
std::vector<char> read_bytes(const std::string& path);

// Whether the bytes hold an SVG element at all.
bool looks_like_svg(const std::vector<char>& src);

// SVG bytes rasterised to cover want_w x want_h pixels: by width first, and again by height when
// the picture turns out taller than wide for the box. `aspect` is the picture's width over
// height when known (then one pass does). Whatever shape the picture gives itself, the raster
// has no side beyond `max_side` (nor kMaxRaster) and no more than kMaxRasterPixels pixels.
SDL_Surface* rasterise_cover(const std::vector<char>& src, int want_w, int want_h,
                             std::optional<double> aspect, int max_side);

// The raster size for a picture shown at pw x ph pixels, within a texture's limit and
// kMaxRasterPixels.
std::pair<int, int> raster_size(double pw, double ph, int max_texture);

// The area of an SVG's own coordinates that its picture shows: its root's viewBox, or else its
// width and height from the origin.
struct SvgView {
  double x = 0, y = 0, w = 0, h = 0;
};
// The view of an SVG's root element; none when the root names neither a viewBox nor a width and
// height in plain numbers.
std::optional<SvgView> svg_view(const std::vector<char>& src);

// Rows `y0` .. `y0 + rows` of the SVG's picture rasterised at w x h (the view stretched over it),
// as a w x rows surface: the root's size and view are rewritten to that band of the view, so a
// large raster can be made a band at a time and each band costs what its pixels cost.
SDL_Surface* rasterise_band(const std::vector<char>& src, const SvgView& view, int w, int h, int y0,
                            int rows);

// The cache key of an SVG raster.
std::string svg_key(bool white, int w, int h, const std::string& path);

// The shape of a box in its own pixels: w x h with corner radii and outline widths, all
// already scaled to the pixels it is shown at.
struct BoxShape {
  double w = 0, h = 0, rx = 0, ry = 0, lwx = 0, lwy = 0;
  runtime::Color fill;
  runtime::Color line;
};

// Draws a box with anti-aliased rounded corners and an outline inside its edge into a new
// tw x th surface; `to_box` maps a pixel centre of the surface into the box's pixels.
SDL_Surface* rasterise_box(const BoxShape& b, int tw, int th, const runtime::Matrix& to_box);

}  // namespace platform::sdl
