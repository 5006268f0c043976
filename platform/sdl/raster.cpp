// Rasterising pictures: SVG files read and rasterised to the size they show at, and boxes with
// rounded corners and outlines.
#include "platform/sdl/raster.h"

#include <SDL_image.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "platform/sdl/pixels.h"

namespace platform::sdl {

using runtime::Color;
using runtime::Matrix;

namespace {

// Signed distance in pixels from (x, y) to a w x h box at the origin whose corners are
// quarter-ellipses of radii rx, ry; negative inside.
double box_distance(double x, double y, double w, double h, double rx, double ry) {
  if (w <= 0 || h <= 0) return 1e9;
  rx = std::min(rx, w / 2);
  ry = std::min(ry, h / 2);
  double qx = std::abs(x - w / 2) - (w / 2 - rx);
  double qy = std::abs(y - h / 2) - (h / 2 - ry);
  if (qx <= 0 || qy <= 0) return std::max(qx - rx, qy - ry);
  if (rx <= 1e-6 || ry <= 1e-6) return std::hypot(qx, qy);
  // Distance to an ellipse, first order: exact on the curve, where the edge is smoothed.
  double k0 = std::hypot(qx / rx, qy / ry);
  double k1 = std::hypot(qx / (rx * rx), qy / (ry * ry));
  return k1 <= 0 ? -std::min(rx, ry) : k0 * (k0 - 1) / k1;
}

}  // namespace

// Whether the path names an SVG file (any letter case).
bool ends_with_svg(const std::string& path) {
  if (path.size() < 4) return false;
  std::string ext = path.substr(path.size() - 4);
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return ext == ".svg";
}

// Draws a box with anti-aliased rounded corners and an outline inside its edge into a new
// tw x th surface; `to_box` maps a pixel centre of the surface into the box's pixels.
SDL_Surface* rasterise_box(const BoxShape& b, int tw, int th, const Matrix& to_box) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, tw, th, 32, SDL_PIXELFORMAT_ARGB8888);
  if (s == nullptr) return nullptr;
  bool stroke = b.lwx > 0 && b.lwy > 0 && b.line.a > 0;
  // Transparent pixels carry the outer colour so filtering does not darken the edge.
  Color outer = stroke ? b.line : b.fill;
  const Color& fill = b.fill;
  const Color& line = b.line;
  double fa = fill.a / 255.0, la = line.a / 255.0;
  for (int py = 0; py < th; ++py) {
    auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(s->pixels) +
                                                 static_cast<std::ptrdiff_t>(py) * s->pitch);
    for (int px = 0; px < tw; ++px) {
      runtime::Point q = to_box.apply({px + 0.5, py + 0.5});
      double cover_out = clamp01(0.5 - box_distance(q.x, q.y, b.w, b.h, b.rx, b.ry));
      double cover_in = cover_out;
      if (stroke) {
        cover_in =
            clamp01(0.5 - box_distance(q.x - b.lwx, q.y - b.lwy, b.w - 2 * b.lwx, b.h - 2 * b.lwy,
                                       std::max(b.rx - b.lwx, 0.0), std::max(b.ry - b.lwy, 0.0)));
      }
      double cover_line = std::max(cover_out - cover_in, 0.0);
      // Premultiplied sum of the fill inside and the outline around it.
      double wf = fa * cover_in, wl = la * cover_line;
      double a = wf + wl;
      std::uint32_t pixel;
      if (a <= 0) {
        pixel = (static_cast<std::uint32_t>(outer.r) << 16) | (outer.g << 8) | outer.b;
      } else {
        double r = (fill.r * wf + line.r * wl) / a;
        double g = (fill.g * wf + line.g * wl) / a;
        double bl = (fill.b * wf + line.b * wl) / a;
        pixel = (static_cast<std::uint32_t>(to_byte(a)) << 24) |
                (static_cast<std::uint32_t>(std::lround(r)) << 16) |
                (static_cast<std::uint32_t>(std::lround(g)) << 8) |
                static_cast<std::uint32_t>(std::lround(bl));
      }
      row[px] = pixel;
    }
  }
  return s;
}

// SVG bytes rasterised to cover want_w x want_h pixels: by width first, and again by height when
// the picture turns out taller than wide for the box. `aspect` is the picture's width over
// height when known (then one pass does). Whatever shape the picture gives itself, the raster
// has no side beyond `max_side` (nor kMaxRaster) and no more than kMaxRasterPixels pixels.
SDL_Surface* rasterise_cover(const std::vector<char>& src, int want_w, int want_h,
                             std::optional<double> aspect, int max_side) {
  auto raster = [&src](int w, int h) -> SDL_Surface* {
    SDL_RWops* rw = SDL_RWFromConstMem(src.data(), static_cast<int>(src.size()));
    if (rw == nullptr) return nullptr;
    SDL_Surface* s = IMG_LoadSizedSVG_RW(rw, w, h);
    SDL_RWclose(rw);
    return s;
  };
  int side = std::clamp(max_side, 1, kMaxRaster);
  want_w = std::clamp(want_w, 1, side);
  want_h = std::clamp(want_h, 1, side);
  // Given both sides, the rasteriser fits the picture inside them: the side scaled to is met
  // exactly, and the other one, which a thin picture would make enormous, stays bounded.
  int most_h = std::clamp(kMaxRasterPixels / want_w, 1, side);
  int most_w = std::clamp(kMaxRasterPixels / want_h, 1, side);
  if (aspect && want_w < *aspect * want_h) return raster(most_w, want_h);
  SDL_Surface* s = raster(want_w, most_h);
  if (s != nullptr && s->h > 0 && s->h + 1 < want_h) {
    SDL_FreeSurface(s);
    s = raster(most_w, want_h);
  }
  return s;
}

namespace {

// The root element's opening tag: where it starts and just past its closing '>' (quoted
// values may hold a '>'); npos when there is none.
std::pair<std::size_t, std::size_t> root_tag(std::string_view text) {
  std::size_t at = 0;
  while ((at = text.find("<svg", at)) != std::string_view::npos) {
    const std::size_t after = at + 4;
    if (after < text.size() &&
        (std::isspace(static_cast<unsigned char>(text[after])) != 0 || text[after] == '>')) {
      break;
    }
    at = after;
  }
  if (at == std::string_view::npos) return {at, at};
  char quote = 0;
  for (std::size_t i = at + 4; i < text.size(); ++i) {
    const char c = text[i];
    if (quote != 0) {
      if (c == quote) quote = 0;
    } else if (c == '"' || c == '\'') {
      quote = c;
    } else if (c == '>') {
      return {at, i + 1};
    }
  }
  return {std::string_view::npos, std::string_view::npos};
}

// The attribute `name` of a tag: the span of ` name="value"` (from the blank before it) and
// its value; npos when the tag has none.
struct Attribute {
  std::size_t from = std::string_view::npos, to = 0;
  std::string_view value;
};
Attribute attribute(std::string_view tag, std::string_view name) {
  for (std::size_t at = tag.find(name); at != std::string_view::npos; at = tag.find(name, at + 1)) {
    if (at == 0 || std::isspace(static_cast<unsigned char>(tag[at - 1])) == 0) continue;
    std::size_t i = at + name.size();
    while (i < tag.size() && std::isspace(static_cast<unsigned char>(tag[i])) != 0) ++i;
    if (i >= tag.size() || tag[i] != '=') continue;
    ++i;
    while (i < tag.size() && std::isspace(static_cast<unsigned char>(tag[i])) != 0) ++i;
    if (i >= tag.size() || (tag[i] != '"' && tag[i] != '\'')) continue;
    const std::size_t end = tag.find(tag[i], i + 1);
    if (end == std::string_view::npos) return {};
    return {at - 1, end + 1, tag.substr(i + 1, end - i - 1)};
  }
  return {};
}

// The numbers of an attribute's value, separated by blanks or commas; a unit of "px" allowed
// after a number.
std::vector<double> numbers_of(std::string_view value) {
  std::vector<double> out;
  std::string text(value);
  const char* p = text.c_str();
  while (*p != 0) {
    while (*p == ',' || std::isspace(static_cast<unsigned char>(*p)) != 0) ++p;
    if (*p == 0) break;
    char* end = nullptr;
    const double v = std::strtod(p, &end);
    if (end == p || !std::isfinite(v)) return {};
    out.push_back(v);
    p = end;
    if (p[0] == 'p' && p[1] == 'x') p += 2;
  }
  return out;
}

}  // namespace

std::optional<SvgView> svg_view(const std::vector<char>& src) {
  const std::string_view text(src.data(), src.size());
  auto [from, to] = root_tag(text);
  if (from == std::string_view::npos) return std::nullopt;
  const std::string_view tag = text.substr(from, to - from);
  std::vector<double> box = numbers_of(attribute(tag, "viewBox").value);
  if (box.size() == 4 && box[2] > 0 && box[3] > 0) return SvgView{box[0], box[1], box[2], box[3]};
  std::vector<double> w = numbers_of(attribute(tag, "width").value);
  std::vector<double> h = numbers_of(attribute(tag, "height").value);
  if (w.size() == 1 && h.size() == 1 && w[0] > 0 && h[0] > 0) return SvgView{0, 0, w[0], h[0]};
  return std::nullopt;
}

SDL_Surface* rasterise_band(const std::vector<char>& src, const SvgView& view, int w, int h, int y0,
                            int rows) {
  if (w <= 0 || h <= 0 || rows <= 0 || y0 < 0 || y0 + rows > h) return nullptr;
  const std::string_view text(src.data(), src.size());
  auto [from, to] = root_tag(text);
  if (from == std::string_view::npos) return nullptr;
  std::string tag(text.substr(from, to - from));
  for (const char* name : {"width", "height", "viewBox", "preserveAspectRatio"}) {
    Attribute a = attribute(tag, name);
    if (a.from != std::string_view::npos) tag.erase(a.from, a.to - a.from);
  }
  const double per_row = view.h / h;
  char sized[256];
  std::snprintf(sized, sizeof sized,
                " width=\"%d\" height=\"%d\" viewBox=\"%.9g %.9g %.9g %.9g\" "
                "preserveAspectRatio=\"none\"",
                w, rows, view.x, view.y + y0 * per_row, view.w, rows * per_row);
  tag.insert(4, sized);
  std::string band;
  band.reserve(src.size() + 128);
  band.append(text.substr(0, from));
  band.append(tag);
  band.append(text.substr(to));
  SDL_RWops* rw = SDL_RWFromConstMem(band.data(), static_cast<int>(band.size()));
  if (rw == nullptr) return nullptr;
  SDL_Surface* s = IMG_LoadSizedSVG_RW(rw, w, rows);
  SDL_RWclose(rw);
  return s;
}

// The raster size for a picture shown at pw x ph pixels, within a texture's limit and
// kMaxRasterPixels.
std::pair<int, int> raster_size(double pw, double ph, int max_texture) {
  // A size that is no number, or beyond any screen, is held to the limits before it is counted
  // in whole pixels.
  pw = std::isnan(pw) ? 1.0 : std::clamp(pw, 1.0, 1e9);
  ph = std::isnan(ph) ? 1.0 : std::clamp(ph, 1.0, 1e9);
  double k =
      std::min({1.0, max_texture / pw, max_texture / ph, std::sqrt(kMaxRasterPixels / (pw * ph))});
  int w = std::max(1, static_cast<int>(std::ceil(pw * k - 0.01)));
  int h = std::max(1, static_cast<int>(std::ceil(ph * k - 0.01)));
  // Rounding up may pass the pixel limit by a row or a column.
  if (static_cast<long long>(w) * h > kMaxRasterPixels) {
    if (w >= h) {
      w = kMaxRasterPixels / h;
    } else {
      h = kMaxRasterPixels / w;
    }
  }
  return {w, h};
}

// The cache key of an SVG raster.
std::string svg_key(bool white, int w, int h, const std::string& path) {
  return std::string(white ? "svgw|" : "svg|") + std::to_string(w) + "|" + std::to_string(h) + "|" +
         path;
}

// The whole bytes of a file, through SDL's file layer (which also reads a phone app's packed
// assets); empty when it cannot be read.
std::vector<char> read_bytes(const std::string& path) {
  std::vector<char> bytes;
  SDL_RWops* rw = SDL_RWFromFile(path.c_str(), "rb");
  if (rw == nullptr) return bytes;
  Sint64 size = SDL_RWsize(rw);
  if (size > 0) {
    bytes.resize(static_cast<std::size_t>(size));
    if (SDL_RWread(rw, bytes.data(), 1, bytes.size()) != bytes.size()) bytes.clear();
  }
  SDL_RWclose(rw);
  return bytes;
}

// Whether the bytes hold an SVG element at all.
bool looks_like_svg(const std::vector<char>& src) {
  static constexpr std::string_view kTag = "<svg";
  return std::search(src.begin(), src.end(), kTag.begin(), kTag.end()) != src.end();
}

}  // namespace platform::sdl
