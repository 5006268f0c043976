#include "platform/sdl/painter.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <list>
#include <map>
#include <mutex>
#include <numbers>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "runtime/runtime.h"
#include "runtime/words.h"

namespace platform::sdl {

namespace {

using runtime::Color;
using runtime::DisplayObject;
using runtime::Matrix;
using runtime::Paint;
using runtime::Rect;

constexpr std::size_t kCacheBytes = 128u << 20;
constexpr std::size_t kCacheEntries = 4096;
// Copies turned, tinted or faded for the software renderer change while things move, so they
// get a cache of their own that churn cannot flush the art from.
constexpr std::size_t kVariantBytes = 24u << 20;
constexpr std::size_t kVariantEntries = 1024;
constexpr std::size_t kFontSlots = 16;
constexpr int kMaxRaster = 4096;
constexpr int kMaxFontPixels = 512;

// A value held to [0, 1].
double clamp01(double v) {
  return std::clamp(v, 0.0, 1.0);
}

// A fraction as a colour or alpha byte.
std::uint8_t to_byte(double v) {
  return static_cast<std::uint8_t>(std::lround(clamp01(v) * 255.0));
}

// Pixels per local unit along the object's x and y axes.
double scale_x_of(const Matrix& m) {
  return std::hypot(m.a, m.b);
}
double scale_y_of(const Matrix& m) {
  return std::hypot(m.c, m.d);
}

// Whether the path names an SVG file (any letter case).
bool ends_with_svg(const std::string& path) {
  if (path.size() < 4) return false;
  std::string ext = path.substr(path.size() - 4);
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return ext == ".svg";
}

// Appends a number rounded to quarter units, so keys of nearly equal sizes coincide.
void append_quarter(std::string& key, double v) {
  key += std::to_string(std::lround(v * 4));
  key += '|';
}

// Appends a colour with its alpha to a cache key.
void append_color(std::string& key, Color c) {
  key += std::to_string((static_cast<std::uint32_t>(c.r) << 24) | (c.g << 16) | (c.b << 8) | c.a);
  key += '|';
}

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

// A surface in ARGB8888 so pixels can be read and written directly; frees the original.
SDL_Surface* to_argb(SDL_Surface* s) {
  if (s == nullptr || s->format->format == SDL_PIXELFORMAT_ARGB8888) return s;
  SDL_Surface* converted = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(s);
  return converted;
}

// Whether every pixel of an ARGB surface is fully opaque.
bool all_opaque(const SDL_Surface* s) {
  for (int y = 0; y < s->h; ++y) {
    const auto* row = reinterpret_cast<const std::uint32_t*>(
        static_cast<const std::uint8_t*>(s->pixels) + static_cast<std::ptrdiff_t>(y) * s->pitch);
    for (int x = 0; x < s->w; ++x) {
      if ((row[x] >> 24) != 0xff) return false;
    }
  }
  return true;
}

// The smallest rectangle holding every pixel that is not fully transparent, with one pixel of
// margin so filtered edges stay as they were; empty for an empty picture.
SDL_Rect visible_part(const SDL_Surface* s) {
  int x0 = s->w, y0 = s->h, x1 = -1, y1 = -1;
  for (int y = 0; y < s->h; ++y) {
    const auto* row = reinterpret_cast<const std::uint32_t*>(
        static_cast<const std::uint8_t*>(s->pixels) + static_cast<std::ptrdiff_t>(y) * s->pitch);
    int first = -1, last = -1;
    for (int x = 0; x < s->w; ++x) {
      if ((row[x] >> 24) != 0) {
        if (first < 0) first = x;
        last = x;
      }
    }
    if (first < 0) continue;
    x0 = std::min(x0, first);
    x1 = std::max(x1, last);
    y0 = std::min(y0, y);
    y1 = y;
  }
  if (x1 < 0) return {0, 0, 0, 0};
  x0 = std::max(x0 - 1, 0);
  y0 = std::max(y0 - 1, 0);
  x1 = std::min(x1 + 1, s->w - 1);
  y1 = std::min(y1 + 1, s->h - 1);
  return {x0, y0, x1 - x0 + 1, y1 - y0 + 1};
}

// A copy of part of a surface; frees the original.
SDL_Surface* cut(SDL_Surface* s, const SDL_Rect& part) {
  SDL_Surface* out =
      SDL_CreateRGBSurfaceWithFormat(0, part.w, part.h, 32, SDL_PIXELFORMAT_ARGB8888);
  if (out != nullptr) {
    for (int y = 0; y < part.h; ++y) {
      std::memcpy(
          static_cast<std::uint8_t*>(out->pixels) + static_cast<std::ptrdiff_t>(y) * out->pitch,
          static_cast<const std::uint8_t*>(s->pixels) +
              static_cast<std::ptrdiff_t>(y + part.y) * s->pitch + part.x * 4,
          static_cast<std::size_t>(part.w) * 4);
    }
  }
  SDL_FreeSurface(s);
  return out;
}

// Keeps each pixel's alpha and makes its colour white: the shape, ready to be tinted.
void whiten(SDL_Surface* s) {
  for (int y = 0; y < s->h; ++y) {
    auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(s->pixels) +
                                                 static_cast<std::ptrdiff_t>(y) * s->pitch);
    for (int x = 0; x < s->w; ++x) row[x] |= 0x00ffffffu;
  }
}

// Copies `src` through `to_src` (a pixel centre of the copy -> source pixel coordinates) into a
// new w x h surface, bilinear on premultiplied colour, with a colour and alpha modulation baked
// in. Outside the source is transparent.
SDL_Surface* resample(const SDL_Surface* src, const Matrix& to_src, int w, int h, Color mod,
                      std::uint8_t alpha) {
  SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
  if (out == nullptr) return nullptr;
  const int sw = src->w, sh = src->h;
  auto texel = [src, sw, sh](int x, int y) -> std::uint32_t {
    if (x < 0 || y < 0 || x >= sw || y >= sh) return 0;
    return reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(src->pixels) +
                                                  static_cast<std::ptrdiff_t>(y) * src->pitch)[x];
  };
  const float mr = mod.r / 255.0f, mg = mod.g / 255.0f, mb = mod.b / 255.0f;
  const float ma = alpha / 255.0f;
  auto shift_x = to_src.tx - 0.5 + 0.5 * to_src.a, shift_y = to_src.ty - 0.5 + 0.5 * to_src.d;
  bool whole = to_src.a == 1 && to_src.d == 1 && to_src.b == 0 && to_src.c == 0 &&
               std::abs(shift_x - std::round(shift_x)) < 1e-3 &&
               std::abs(shift_y - std::round(shift_y)) < 1e-3;
  for (int j = 0; j < h; ++j) {
    auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(out->pixels) +
                                                 static_cast<std::ptrdiff_t>(j) * out->pitch);
    for (int i = 0; i < w; ++i) {
      float r = 0, g = 0, b = 0, a = 0;
      if (whole) {
        // Pixel for pixel: only the modulation to bake.
        std::uint32_t t = texel(i + static_cast<int>(std::lround(shift_x)),
                                j + static_cast<int>(std::lround(shift_y)));
        a = static_cast<float>(t >> 24);
        r = static_cast<float>((t >> 16) & 0xff);
        g = static_cast<float>((t >> 8) & 0xff);
        b = static_cast<float>(t & 0xff);
      } else {
        runtime::Point q = to_src.apply({i + 0.5, j + 0.5});
        double u = q.x - 0.5, v = q.y - 0.5;
        int x0 = static_cast<int>(std::floor(u)), y0 = static_cast<int>(std::floor(v));
        if (x0 < -1 || y0 < -1 || x0 >= sw || y0 >= sh) {
          row[i] = 0;
          continue;
        }
        auto fx = static_cast<float>(u - x0), fy = static_cast<float>(v - y0);
        const std::uint32_t t[4] = {texel(x0, y0), texel(x0 + 1, y0), texel(x0, y0 + 1),
                                    texel(x0 + 1, y0 + 1)};
        const float wt[4] = {(1 - fx) * (1 - fy), fx * (1 - fy), (1 - fx) * fy, fx * fy};
        for (int k = 0; k < 4; ++k) {
          float ta = static_cast<float>(t[k] >> 24) * wt[k];
          a += ta;
          r += static_cast<float>((t[k] >> 16) & 0xff) * ta;
          g += static_cast<float>((t[k] >> 8) & 0xff) * ta;
          b += static_cast<float>(t[k] & 0xff) * ta;
        }
        if (a > 0) r /= a, g /= a, b /= a;
      }
      a *= ma;
      if (a < 0.5f) {
        row[i] = 0;
        continue;
      }
      row[i] = (static_cast<std::uint32_t>(a + 0.5f) << 24) |
               (static_cast<std::uint32_t>(r * mr + 0.5f) << 16) |
               (static_cast<std::uint32_t>(g * mg + 0.5f) << 8) |
               static_cast<std::uint32_t>(b * mb + 0.5f);
    }
  }
  return out;
}

// The shape of a box in its own pixels: w x h with corner radii and outline widths, all
// already scaled to the pixels it is shown at.
struct BoxShape {
  double w = 0, h = 0, rx = 0, ry = 0, lwx = 0, lwy = 0;
  Color fill;
  Color line;
};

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

// One texture in the cache, with what drawing it needs to know.
struct CachedTexture {
  SDL_Texture* texture = nullptr;  // none when drawing into a surface
  // The pixels: all there is when drawing into a surface; a copy for the software renderer,
  // which gets its turned, tinted and faded copies from it.
  SDL_Surface* pixels = nullptr;
  // Drawing into a surface: a run-length encoded copy to blit (SDL frees the plain pixels of a
  // surface it encodes, and the plain ones are still needed for transformed copies).
  SDL_Surface* runs = nullptr;
  std::uint64_t id = 0;  // unique for the run, so derived copies can name their source
  int w = 0;
  int h = 0;
  // The part of the full raster (full_w x full_h) that the texture holds: transparent margins
  // are cut off, as blending them costs time for nothing.
  int part_x = 0;
  int part_y = 0;
  int full_w = 0;
  int full_h = 0;
  bool opaque = false;
  // Text blocks: where the block's corner sits from the box's corner, in raster pixels.
  double offset_x = 0;
  double offset_y = 0;
  std::size_t bytes = 0;
  std::uint64_t used = 0;
};

// Textures by key, least recently used first out once over budget; a texture used in the draw
// under way is never dropped.
class TextureCache {
 public:
  TextureCache(std::size_t max_bytes, std::size_t max_entries)
      : max_bytes_(max_bytes), max_entries_(max_entries) {}
  TextureCache(const TextureCache&) = delete;
  TextureCache& operator=(const TextureCache&) = delete;
  ~TextureCache() { clear(); }

  // The texture under `key`, marked as used by this draw; nullptr when absent.
  CachedTexture* find(const std::string& key, std::uint64_t draw) {
    auto it = index_.find(key);
    if (it == index_.end()) return nullptr;
    order_.splice(order_.begin(), order_, it->second);
    it->second->second.used = draw;
    return &it->second->second;
  }

  // Takes ownership of `t` under `key` and drops old textures while over budget.
  CachedTexture* insert(const std::string& key, CachedTexture t, std::uint64_t draw) {
    if (auto it = index_.find(key); it != index_.end()) drop(it->second);
    t.used = draw;
    bytes_ += t.bytes;
    order_.emplace_front(key, t);
    index_[key] = order_.begin();
    while (!order_.empty() && (bytes_ > max_bytes_ || order_.size() > max_entries_) &&
           order_.back().second.used != draw) {
      drop(std::prev(order_.end()));
    }
    return &order_.front().second;
  }

  // Destroys every texture.
  void clear() {
    for (auto& [key, t] : order_) {
      if (t.texture != nullptr) SDL_DestroyTexture(t.texture);
      SDL_FreeSurface(t.pixels);
      SDL_FreeSurface(t.runs);
    }
    order_.clear();
    index_.clear();
    bytes_ = 0;
  }

  std::size_t size() const { return order_.size(); }
  std::size_t bytes() const { return bytes_; }

 private:
  using Entry = std::pair<std::string, CachedTexture>;
  // Destroys one texture and forgets it.
  void drop(std::list<Entry>::iterator it) {
    if (it->second.texture != nullptr) SDL_DestroyTexture(it->second.texture);
    SDL_FreeSurface(it->second.pixels);
    SDL_FreeSurface(it->second.runs);
    bytes_ -= it->second.bytes;
    index_.erase(it->first);
    order_.erase(it);
  }

  std::list<Entry> order_;
  std::unordered_map<std::string, std::list<Entry>::iterator> index_;
  std::size_t bytes_ = 0;
  std::size_t max_bytes_;
  std::size_t max_entries_;
};

// How a silhouette pass paints: every shape in one colour, with its own alpha kept.
struct Tint {
  Color color;
  double alpha = 1;
  SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
};

// Two triangles over the corners top left, top right, bottom left, bottom right.
constexpr int kQuadIndices[6] = {0, 1, 2, 2, 1, 3};

}  // namespace

// SVG bytes rasterised to cover want_w x want_h pixels: by width first, and again by height when
// the picture turns out taller than wide for the box. `aspect` is the picture's width over
// height when known (then one pass does).
SDL_Surface* rasterise_cover(const std::vector<char>& src, int want_w, int want_h,
                             std::optional<double> aspect) {
  auto raster = [&src](int w, int h) -> SDL_Surface* {
    SDL_RWops* rw = SDL_RWFromConstMem(src.data(), static_cast<int>(src.size()));
    if (rw == nullptr) return nullptr;
    SDL_Surface* s = IMG_LoadSizedSVG_RW(rw, w, h);
    SDL_RWclose(rw);
    return s;
  };
  if (aspect && want_w < *aspect * want_h) return raster(0, want_h);
  SDL_Surface* s = raster(want_w, 0);
  if (s != nullptr && s->h > 0 && s->h + 1 < want_h) {
    SDL_FreeSurface(s);
    s = raster(0, want_h);
  }
  return s;
}

// The raster size for a picture shown at pw x ph pixels, within a texture's limit.
std::pair<int, int> raster_size(double pw, double ph, int max_texture) {
  double k = std::min({1.0, max_texture / pw, max_texture / ph});
  return {std::max(1, static_cast<int>(std::ceil(pw * k - 0.01))),
          std::max(1, static_cast<int>(std::ceil(ph * k - 0.01)))};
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

bool looks_like_svg(const std::vector<char>& src) {
  static constexpr std::string_view kTag = "<svg";
  return std::search(src.begin(), src.end(), kTag.begin(), kTag.end()) != src.end();
}

// Rasters made on the loader's worker, waiting for their first draw on the main thread.
class PreparedArt : public runtime::ArtPreparer {
 public:
  ~PreparedArt() override {
    for (auto& [key, s] : surfaces_) SDL_FreeSurface(s);
  }
  void set_view(double sx, double sy, int max_texture) {
    std::lock_guard<std::mutex> lock(mutex_);
    sx_ = sx;
    sy_ = sy;
    max_texture_ = max_texture;
  }
  void prepare(const std::vector<runtime::ArtUse>& uses) override {
    for (const runtime::ArtUse& use : uses) {
      if (use.path.size() < 4 || use.path.compare(use.path.size() - 4, 4, ".svg") != 0) continue;
      double sx, sy;
      int max_texture;
      {
        std::lock_guard<std::mutex> lock(mutex_);
        if (bytes_ >= kBudget) return;
        sx = sx_;
        sy = sy_;
        max_texture = max_texture_;
      }
      double pw = use.w * sx, ph = use.h * sy;
      if (pw < 0.25 || ph < 0.25) continue;
      auto [w, h] = raster_size(pw, ph, max_texture);
      std::string key = svg_key(false, w, h, use.path);
      {
        std::lock_guard<std::mutex> lock(mutex_);
        if (surfaces_.count(key) != 0 || drawn_.count(key) != 0) continue;
      }
      std::vector<char> src = read_bytes(use.path);
      if (src.empty() || !looks_like_svg(src)) continue;  // the draw reports it
      SDL_Surface* s = rasterise_cover(src, w, h, std::nullopt);
      if (s == nullptr) continue;
      std::lock_guard<std::mutex> lock(mutex_);
      if (drawn_.count(key) != 0 || !surfaces_.emplace(key, s).second) {
        SDL_FreeSurface(s);
        continue;
      }
      bytes_ += static_cast<std::size_t>(s->pitch) * static_cast<std::size_t>(s->h);
    }
  }
  std::size_t waiting() {
    std::lock_guard<std::mutex> lock(mutex_);
    return surfaces_.size();
  }
  // The raster prepared under `key`, handed over to the caller, or null; from then on the draw
  // keeps it, so the worker need not make it again.
  SDL_Surface* take(const std::string& key) {
    std::lock_guard<std::mutex> lock(mutex_);
    drawn_.insert(key);
    auto it = surfaces_.find(key);
    if (it == surfaces_.end()) return nullptr;
    SDL_Surface* s = it->second;
    bytes_ -= static_cast<std::size_t>(s->pitch) * static_cast<std::size_t>(s->h);
    surfaces_.erase(it);
    return s;
  }

 private:
  static constexpr std::size_t kBudget = 96u << 20;  // bytes of rasters waiting at most
  std::mutex mutex_;
  std::unordered_map<std::string, SDL_Surface*> surfaces_;
  std::unordered_set<std::string> drawn_;  // keys the draw has asked for, prepared or not
  std::size_t bytes_ = 0;
  double sx_ = 1;
  double sy_ = 1;
  int max_texture_ = kMaxRaster;
};

// The painter's renderer, caches and the state of the draw under way.
struct Painter::Impl {
  SDL_Renderer* renderer;  // nullptr when drawing into `target`
  SDL_Surface* target;
  std::string font_dir;
  bool ttf_ready = false;
  int max_texture = kMaxRaster;
  bool software = false;
  TextureCache cache{kCacheBytes, kCacheEntries};
  TextureCache variants{kVariantBytes, kVariantEntries};
  std::uint64_t next_texture_id = 1;

  // Loading failures by path, with the message; reported on every draw (the runtime says each
  // distinct message once) so that each runtime hears about it.
  std::unordered_map<std::string, std::string> failures;
  std::unordered_map<std::string, std::vector<char>> svg_sources;
  // Width over height of each SVG as rasterised, to pick the limiting axis in one pass.
  std::unordered_map<std::string, double> svg_aspect;
  // The last key rasterised for a picture, a stand-in while the budget is spent.
  std::unordered_map<std::string, std::string> last_raster;
  std::map<int, TTF_Font*> fonts;
  std::list<int> font_order;

  runtime::Runtime* rt = nullptr;
  double view_sx = 1;
  double view_sy = 1;
  std::optional<SDL_Rect> clip;
  SDL_Rect output{0, 0, 0, 0};
  std::uint64_t draw_number = 0;
  double budget_ms = 0;
  double spent_ms = 0;
  bool incomplete = false;
  // The output is cleared before the first thing drawn, unless that covers it opaquely.
  bool cleared = false;
  std::string key;  // reused to spare allocations
  PreparedArt prepared;
  std::size_t prepared_used = 0;

  Impl(SDL_Renderer* r, SDL_Surface* surface, std::string dir)
      : renderer(r), target(surface), font_dir(std::move(dir)) {
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    ttf_ready = TTF_Init() == 0;
    software = target != nullptr;
    SDL_RendererInfo info;
    if (renderer != nullptr && SDL_GetRendererInfo(renderer, &info) == 0) {
      software = (info.flags & SDL_RENDERER_SOFTWARE) != 0;
      if (info.max_texture_width > 0) max_texture = std::min(max_texture, info.max_texture_width);
      if (info.max_texture_height > 0) {
        max_texture = std::min(max_texture, info.max_texture_height);
      }
    }
  }

  ~Impl() {
    cache.clear();
    variants.clear();
    for (auto& [k, f] : fonts) TTF_CloseFont(f);
    fonts.clear();
    if (ttf_ready) TTF_Quit();
  }

  // Reports a content problem through the runtime being drawn.
  void report(const std::string& message) {
    if (rt != nullptr) rt->report(message);
  }

  // Turns a surface into a texture kept in `into`; takes the surface. With `trim`, only the
  // visible part is kept.
  CachedTexture* store(const std::string& k, SDL_Surface* s, double offset_x = 0,
                       double offset_y = 0, TextureCache* into = nullptr, bool trim = false) {
    s = to_argb(s);
    if (s == nullptr) return nullptr;
    CachedTexture t;
    t.full_w = s->w;
    t.full_h = s->h;
    if (trim) {
      SDL_Rect part = visible_part(s);
      if (part.w == 0) {
        // Nothing shows: one transparent pixel stands for it.
        part = {0, 0, 1, 1};
      }
      if (part.w * part.h < s->w * s->h * 9 / 10) {
        s = cut(s, part);
        if (s == nullptr) return nullptr;
        t.part_x = part.x;
        t.part_y = part.y;
      }
    }
    t.id = next_texture_id++;
    t.opaque = all_opaque(s);
    t.w = s->w;
    t.h = s->h;
    t.offset_x = offset_x;
    t.offset_y = offset_y;
    t.bytes = static_cast<std::size_t>(s->w) * static_cast<std::size_t>(s->h) * 4;
    if (target != nullptr) {
      // Art that stays is run-length encoded: SDL then copies its opaque runs and skips its
      // clear ones, several times faster than blending every pixel.
      SDL_SetSurfaceBlendMode(s, t.opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
      if (into == nullptr && !t.opaque) {
        t.runs = SDL_DuplicateSurface(s);
        if (t.runs != nullptr) {
          SDL_SetSurfaceBlendMode(t.runs, SDL_BLENDMODE_BLEND);
          SDL_SetSurfaceRLE(t.runs, 1);
          t.bytes *= 2;
        }
      }
      t.pixels = s;
      return (into != nullptr ? *into : cache).insert(k, t, draw_number);
    }
    t.texture = SDL_CreateTextureFromSurface(renderer, s);
    if (software && into == nullptr) {
      t.pixels = s;
      t.bytes *= 2;
    } else {
      SDL_FreeSurface(s);
    }
    if (t.texture == nullptr) {
      SDL_FreeSurface(t.pixels);
      return nullptr;
    }
    SDL_SetTextureScaleMode(t.texture, SDL_ScaleModeLinear);
    return (into != nullptr ? *into : cache).insert(k, t, draw_number);
  }

  // Clears the output once per draw, before the first thing that needs it.
  void ensure_cleared() {
    if (cleared) return;
    cleared = true;
    if (target != nullptr) {
      // Unlike the renderer's clear, a fill keeps to the clip, which may be set by now.
      SDL_Rect kept;
      SDL_GetClipRect(target, &kept);
      SDL_SetClipRect(target, nullptr);
      SDL_FillRect(target, nullptr, SDL_MapRGBA(target->format, 0, 0, 0, 255));
      SDL_SetClipRect(target, &kept);
      return;
    }
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
  }

  // Copies a surface pixel for pixel into the target surface at (x, y).
  void blit(SDL_Surface* s, int x, int y, SDL_BlendMode blend) {
    SDL_SetSurfaceBlendMode(s, blend);
    SDL_Rect d{x, y, s->w, s->h};
    SDL_BlitSurface(s, nullptr, target, &d);
  }

  // Software rendering: a copy of `tex` as it lies on the screen, turned, stretched, tinted and
  // faded, so that it is drawn pixel for pixel (SDL's own software paths for these are slow and
  // unfiltered). Sets `at` to where its corner goes.
  CachedTexture* software_copy(const CachedTexture& tex, const Rect& local, const Matrix& m,
                               Color mod, std::uint8_t a, SDL_Point* at) {
    if (tex.pixels == nullptr) return nullptr;
    Matrix to_screen = m * Matrix{local.w / tex.w, 0, 0, local.h / tex.h, local.x, local.y};
    Rect screen =
        to_screen.map_rect({0, 0, static_cast<double>(tex.w), static_cast<double>(tex.h)});
    SDL_Rect area = clip.value_or(output);
    double x0 = std::floor(screen.x), y0 = std::floor(screen.y);
    double x1 = std::ceil(screen.x + screen.w), y1 = std::ceil(screen.y + screen.h);
    // Huge copies are cut to what can show; their content then depends on where they are.
    bool cut = x1 - x0 > output.w || y1 - y0 > output.h;
    if (cut) {
      x0 = std::max(x0, static_cast<double>(area.x));
      y0 = std::max(y0, static_cast<double>(area.y));
      x1 = std::min(x1, static_cast<double>(area.x + area.w));
      y1 = std::min(y1, static_cast<double>(area.y + area.h));
    }
    if (x1 <= x0 || y1 <= y0) return nullptr;
    key.assign("v|");
    key += std::to_string(tex.id);
    key += '|';
    for (double v : {to_screen.a, to_screen.b, to_screen.c, to_screen.d}) {
      key += std::to_string(std::lround(v * 65536));
      key += '|';
    }
    append_quarter(key, to_screen.tx - x0);
    append_quarter(key, to_screen.ty - y0);
    if (cut) {
      key += std::to_string(static_cast<long long>(x0)) + ',' +
             std::to_string(static_cast<long long>(y0)) + '|';
    }
    append_color(key, {mod.r, mod.g, mod.b, a});
    *at = {static_cast<int>(x0), static_cast<int>(y0)};
    if (CachedTexture* v = variants.find(key, draw_number)) return v;
    std::string wanted = key;
    Matrix to_src = to_screen.inverse() * Matrix{1, 0, 0, 1, x0, y0};
    SDL_Surface* s =
        resample(tex.pixels, to_src, static_cast<int>(x1 - x0), static_cast<int>(y1 - y0), mod, a);
    return store(wanted, s, 0, 0, &variants);
  }

  // Draws `tex` stretched over `local` (in the object's units) under `m`.
  void draw_quad(const CachedTexture& tex, Rect local, const Matrix& m, Color mod, double alpha,
                 SDL_BlendMode blend) {
    std::uint8_t a = to_byte(alpha);
    if (a == 0) return;
    if (tex.w != tex.full_w || tex.h != tex.full_h) {
      double kx = local.w / tex.full_w, ky = local.h / tex.full_h;
      local = {local.x + tex.part_x * kx, local.y + tex.part_y * ky, tex.w * kx, tex.h * ky};
    }
    bool axis = std::abs(m.b) < 1e-9 && std::abs(m.c) < 1e-9 && m.a > 0 && m.d > 0;
    SDL_FRect dst{static_cast<float>(m.a * local.x + m.tx),
                  static_cast<float>(m.d * local.y + m.ty), static_cast<float>(m.a * local.w),
                  static_cast<float>(m.d * local.h)};
    // Shown at its own size: land on whole pixels so filtering does not soften it.
    bool own_size = axis && std::abs(dst.w - static_cast<float>(tex.w)) < 0.05f &&
                    std::abs(dst.h - static_cast<float>(tex.h)) < 0.05f;
    if (own_size) {
      dst.x = std::round(dst.x);
      dst.y = std::round(dst.y);
      dst.w = static_cast<float>(tex.w);
      dst.h = static_cast<float>(tex.h);
    }
    bool white = mod.r == 255 && mod.g == 255 && mod.b == 255;
    bool as_is =
        own_size && white && a == 255 && (target == nullptr || blend == SDL_BLENDMODE_BLEND);
    if (software && !as_is) {
      SDL_Point at{0, 0};
      if (CachedTexture* copy = software_copy(tex, local, m, mod, a, &at)) {
        ensure_cleared();
        if (target != nullptr) {
          blit(copy->pixels, at.x, at.y, blend);
          return;
        }
        SDL_SetTextureBlendMode(copy->texture, blend);
        SDL_Rect d{at.x, at.y, copy->w, copy->h};
        SDL_RenderCopy(renderer, copy->texture, nullptr, &d);
      }
      return;
    }
    if (target != nullptr) {
      if (!cleared && tex.opaque && !clip && dst.x <= 0 && dst.y <= 0 &&
          dst.x + dst.w >= static_cast<float>(output.w) &&
          dst.y + dst.h >= static_cast<float>(output.h)) {
        cleared = true;
      }
      ensure_cleared();
      // Blend modes were set when the surface was stored; setting them again would undo the
      // run-length encoding.
      SDL_Rect d{static_cast<int>(dst.x), static_cast<int>(dst.y), tex.w, tex.h};
      SDL_BlitSurface(tex.runs != nullptr ? tex.runs : tex.pixels, nullptr, target, &d);
      return;
    }
    if (axis) {
      bool plain = blend == SDL_BLENDMODE_BLEND && a == 255 && tex.opaque;
      // An opaque picture over the whole output makes the clear needless.
      if (!cleared && plain && white && !clip && dst.x <= 0 && dst.y <= 0 &&
          dst.x + dst.w >= static_cast<float>(output.w) &&
          dst.y + dst.h >= static_cast<float>(output.h)) {
        cleared = true;
      }
      ensure_cleared();
      SDL_SetTextureBlendMode(tex.texture, plain ? SDL_BLENDMODE_NONE : blend);
      SDL_SetTextureColorMod(tex.texture, mod.r, mod.g, mod.b);
      SDL_SetTextureAlphaMod(tex.texture, a);
      SDL_RenderCopyF(renderer, tex.texture, nullptr, &dst);
      return;
    }
    // Rotated, sheared or mirrored: two textured triangles (vertex colours modulate).
    ensure_cleared();
    SDL_SetTextureBlendMode(tex.texture, blend);
    SDL_SetTextureColorMod(tex.texture, 255, 255, 255);
    SDL_SetTextureAlphaMod(tex.texture, 255);
    SDL_Color c{mod.r, mod.g, mod.b, a};
    runtime::Point corners[4] = {{local.x, local.y},
                                 {local.x + local.w, local.y},
                                 {local.x, local.y + local.h},
                                 {local.x + local.w, local.y + local.h}};
    float uv[4][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
    SDL_Vertex v[4];
    for (int i = 0; i < 4; ++i) {
      runtime::Point p = m.apply(corners[i]);
      v[i].position = {static_cast<float>(p.x), static_cast<float>(p.y)};
      v[i].color = c;
      v[i].tex_coord = {uv[i][0], uv[i][1]};
    }
    SDL_RenderGeometry(renderer, tex.texture, v, 4, kQuadIndices, 6);
  }

  // ---- Boxes ----

  // Draws a box paint: plain fills directly, rounded or outlined ones from a raster.
  void draw_box(const Paint& p, const Matrix& m, double alpha, const Tint* tint) {
    const Rect& r = p.rect;
    if (r.empty()) return;
    bool stroke = p.line_width > 0 && p.line.a > 0;
    bool axis = std::abs(m.b) < 1e-9 && std::abs(m.c) < 1e-9 && m.a > 0 && m.d > 0;
    Color fill = p.fill;
    Color line = p.line;
    double a = alpha;
    SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
    if (tint != nullptr) {
      fill = {255, 255, 255, p.fill.a};
      line = {255, 255, 255, p.line.a};
      a *= tint->alpha;
      blend = tint->blend;
    }
    if (p.radius <= 0 && !stroke && fill.a == 0) return;
    std::uint8_t solid = to_byte(a * fill.a / 255.0);
    // A plain opaque box is a fill; translucent ones come from a texture, which SDL's software
    // renderer blends several times faster than a fill.
    if (p.radius <= 0 && !stroke && axis && blend == SDL_BLENDMODE_BLEND &&
        (solid == 255 || !software)) {
      if (solid == 0) return;
      Color c = tint != nullptr ? tint->color : fill;
      SDL_FRect dst{static_cast<float>(m.a * r.x + m.tx), static_cast<float>(m.d * r.y + m.ty),
                    static_cast<float>(m.a * r.w), static_cast<float>(m.d * r.h)};
      ensure_cleared();
      if (target != nullptr) {
        int x0 = static_cast<int>(std::lround(dst.x)), y0 = static_cast<int>(std::lround(dst.y));
        SDL_Rect d{x0, y0, static_cast<int>(std::lround(dst.x + dst.w)) - x0,
                   static_cast<int>(std::lround(dst.y + dst.h)) - y0};
        SDL_FillRect(target, &d, SDL_MapRGBA(target->format, c.r, c.g, c.b, 255));
        return;
      }
      SDL_SetRenderDrawBlendMode(renderer, solid == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
      SDL_SetRenderDrawColor(renderer, c.r, c.g, c.b, solid);
      SDL_RenderFillRectF(renderer, &dst);
      return;
    }
    double sx = scale_x_of(m), sy = scale_y_of(m);
    if (r.w * sx < 0.25 || r.h * sy < 0.25) return;
    BoxShape b;
    b.fill = fill;
    b.line = stroke ? line : Color{0, 0, 0, 0};
    Color mod = tint != nullptr ? tint->color : Color{255, 255, 255, 255};
    auto quarter = [](double v) { return std::round(v * 4) / 4; };
    if (!axis) {
      // Turned, sheared or mirrored: rasterised as it lies on the screen, so its edges are
      // smoothed exactly whatever the renderer samples like.
      b.w = r.w * sx, b.h = r.h * sy;
      b.rx = p.radius * sx, b.ry = p.radius * sy;
      b.lwx = stroke ? p.line_width * sx : 0, b.lwy = stroke ? p.line_width * sy : 0;
      Rect screen = m.map_rect(r);
      double x0 = std::floor(screen.x) - 1, y0 = std::floor(screen.y) - 1;
      int tw = static_cast<int>(std::ceil(screen.x + screen.w) - x0) + 1;
      int th = static_cast<int>(std::ceil(screen.y + screen.h) - y0) + 1;
      if (tw > max_texture || th > max_texture) return;
      // Screen pixel -> the box's pixels: undo the transform, then scale local units to pixels.
      Matrix to_box =
          Matrix{sx, 0, 0, sy, -r.x * sx, -r.y * sy} * m.inverse() * Matrix{1, 0, 0, 1, x0, y0};
      key.assign("rbox|");
      for (double v : {m.a, m.b, m.c, m.d}) key += std::to_string(std::lround(v * 4096)) + '|';
      append_quarter(key, m.tx - std::floor(m.tx));
      append_quarter(key, m.ty - std::floor(m.ty));
      for (double v : {r.x, r.y, r.w, r.h, p.radius, b.lwx}) append_quarter(key, v);
      append_color(key, b.fill);
      append_color(key, b.line);
      CachedTexture* tex = cache.find(key, draw_number);
      if (tex == nullptr) tex = store(key, rasterise_box(b, tw, th, to_box));
      if (tex == nullptr) return;
      draw_quad(*tex, {x0, y0, static_cast<double>(tw), static_cast<double>(th)}, Matrix{}, mod, a,
                blend);
      return;
    }
    // The raster is made at the size shown, smaller only when that is beyond a texture's limit.
    double k =
        std::min({1.0, (max_texture - 2) / (r.w * sx + 1), (max_texture - 2) / (r.h * sy + 1)});
    double rsx = sx * k, rsy = sy * k;
    b.w = quarter(r.w * rsx), b.h = quarter(r.h * rsy);
    b.rx = quarter(p.radius * rsx), b.ry = quarter(p.radius * rsy);
    b.lwx = stroke ? quarter(p.line_width * rsx) : 0;
    b.lwy = stroke ? quarter(p.line_width * rsy) : 0;
    key.assign("box|");
    for (double v : {b.w, b.h, b.rx, b.ry, b.lwx, b.lwy}) append_quarter(key, v);
    append_color(key, b.fill);
    append_color(key, b.line);
    CachedTexture* tex = cache.find(key, draw_number);
    if (tex == nullptr) {
      // One transparent pixel of margin, so that filtered edges stay smooth.
      int tw = static_cast<int>(std::ceil(b.w)) + 2, th = static_cast<int>(std::ceil(b.h)) + 2;
      tex = store(key, rasterise_box(b, tw, th, Matrix{1, 0, 0, 1, -1, -1}));
    }
    if (tex == nullptr) return;
    Rect local{r.x - 1 / rsx, r.y - 1 / rsy, tex->w / rsx, tex->h / rsy};
    draw_quad(*tex, local, m, mod, a, blend);
  }

  // ---- Pictures ----

  // The bytes of an SVG file, read once; nullptr when it cannot be read.
  const std::vector<char>* svg_source(const std::string& path) {
    auto it = svg_sources.find(path);
    if (it != svg_sources.end()) return &it->second;
    std::vector<char> bytes = read_bytes(path);
    if (bytes.empty()) return nullptr;
    return &svg_sources.emplace(path, std::move(bytes)).first->second;
  }

  // Remembers that a picture cannot be loaded and reports it.
  void fail(const std::string& path, const std::string& why) {
    std::string message = "cannot load picture '" + path + "': " + why;
    failures[path] = message;
    report(message);
  }

  // An SVG rasterised to cover pw x ph pixels: SVGs rasterise with one scale for both axes, so
  // the larger of the two scales is used and the picture is stretched along the other.
  CachedTexture* svg_texture(const std::string& path, double pw, double ph, bool white) {
    auto [want_w, want_h] = raster_size(pw, ph, max_texture);
    key = svg_key(white, want_w, want_h, path);
    if (CachedTexture* t = cache.find(key, draw_number)) return t;
    std::string wanted = key;
    std::string slot = (white ? "w|" : "c|") + path;
    if (budget_ms > 0 && spent_ms >= budget_ms) {
      auto it = last_raster.find(slot);
      if (it != last_raster.end()) {
        if (CachedTexture* stand_in = cache.find(it->second, draw_number)) {
          incomplete = true;
          return stand_in;
        }
      }
    }
    if (!white) {
      if (SDL_Surface* ready = prepared.take(wanted)) {
        ++prepared_used;
        CachedTexture* t = store(wanted, ready, 0, 0, nullptr, true);
        if (t != nullptr) last_raster[slot] = wanted;
        return t;
      }
    }
    const std::vector<char>* src = svg_source(path);
    if (src == nullptr) {
      fail(path, "the file cannot be opened");
      return nullptr;
    }
    // SDL_image's parser leaks a little on text that is no SVG at all, so that is caught here.
    if (!looks_like_svg(*src)) {
      fail(path, "the file is not an SVG picture");
      return nullptr;
    }
    std::uint64_t t0 = SDL_GetPerformanceCounter();
    auto aspect = svg_aspect.find(path);
    SDL_Surface* s = rasterise_cover(
        *src, want_w, want_h,
        aspect != svg_aspect.end() ? std::optional<double>(aspect->second) : std::nullopt);
    if (s == nullptr || s->w <= 0 || s->h <= 0) {
      if (s != nullptr) SDL_FreeSurface(s);
      fail(path, IMG_GetError());
      return nullptr;
    }
    svg_aspect.emplace(path, static_cast<double>(s->w) / s->h);
    if (white) {
      s = to_argb(s);
      if (s != nullptr) whiten(s);
    }
    CachedTexture* t = store(wanted, s, 0, 0, nullptr, true);
    spent_ms += static_cast<double>(SDL_GetPerformanceCounter() - t0) * 1000.0 /
                static_cast<double>(SDL_GetPerformanceFrequency());
    if (t != nullptr) last_raster[slot] = wanted;
    return t;
  }

  // A PNG (or other bitmap) picture at its own size, loaded once.
  CachedTexture* bitmap_texture(const std::string& path, bool white) {
    key.assign(white ? "imgw|" : "img|");
    key += path;
    if (CachedTexture* t = cache.find(key, draw_number)) return t;
    std::string wanted = key;
    SDL_Surface* s = IMG_Load(path.c_str());
    if (s == nullptr || s->w <= 0 || s->h <= 0) {
      if (s != nullptr) SDL_FreeSurface(s);
      fail(path, IMG_GetError());
      return nullptr;
    }
    if (white) {
      s = to_argb(s);
      if (s != nullptr) whiten(s);
    }
    return store(wanted, s, 0, 0, nullptr, true);
  }

  // Draws a picture paint stretched over its rectangle.
  void draw_picture(const Paint& p, const Matrix& m, double alpha, const Tint* tint) {
    if (p.rect.empty() || p.image.empty()) return;
    if (auto f = failures.find(p.image); f != failures.end()) {
      report(f->second);
      return;
    }
    double pw = p.rect.w * scale_x_of(m), ph = p.rect.h * scale_y_of(m);
    if (pw < 0.25 || ph < 0.25) return;
    bool white = tint != nullptr;
    CachedTexture* tex = ends_with_svg(p.image) ? svg_texture(p.image, pw, ph, white)
                                                : bitmap_texture(p.image, white);
    if (tex == nullptr) return;
    if (tint != nullptr) {
      draw_quad(*tex, p.rect, m, tint->color, alpha * tint->alpha, tint->blend);
    } else {
      draw_quad(*tex, p.rect, m, {255, 255, 255, 255}, alpha, SDL_BLENDMODE_BLEND);
    }
  }

  // ---- Text ----

  // DejaVu Sans (or its bold face) at a pixel size, from a few kept open.
  TTF_Font* font(bool bold, int px) {
    int k = px * 2 + (bold ? 1 : 0);
    if (auto it = fonts.find(k); it != fonts.end()) {
      font_order.remove(k);
      font_order.push_front(k);
      return it->second;
    }
    std::string path = font_dir + (bold ? "/DejaVuSans-Bold.ttf" : "/DejaVuSans.ttf");
    if (!ttf_ready) {
      report("cannot draw text: the font library did not start: " + std::string(TTF_GetError()));
      return nullptr;
    }
    TTF_Font* f = TTF_OpenFont(path.c_str(), px);
    if (f == nullptr) {
      report("cannot open font '" + path + "': " + TTF_GetError());
      return nullptr;
    }
    if (fonts.size() >= kFontSlots) {
      int old = font_order.back();
      font_order.pop_back();
      TTF_CloseFont(fonts[old]);
      fonts.erase(old);
    }
    fonts[k] = f;
    font_order.push_front(k);
    return f;
  }

  // The width in pixels of one line of text.
  static int text_width(TTF_Font* f, const std::string& s) {
    int w = 0, h = 0;
    if (s.empty() || TTF_SizeUTF8(f, s.c_str(), &w, &h) != 0) return 0;
    return w;
  }

  // The lines of the text in a box `max_w` pixels wide.
  static std::vector<std::string> layout(TTF_Font* f, const std::string& text, bool wrap,
                                         double max_w) {
    return runtime::wrap_lines(text, wrap, max_w, [f](const std::string& s) {
      return static_cast<double>(text_width(f, s));
    });
  }

  // Renders the laid-out text in one colour into one block; alignment and line height included.
  SDL_Surface* render_text(TTF_Font* f, const runtime::TextField& t, double s, Color color,
                           double* ox, double* oy) {
    const runtime::TextStyle& st = t.style();
    double box_w = t.box().w * s;
    std::vector<std::string> lines = layout(f, t.text(), st.wrap, box_w);
    double line_h = st.line_height * st.size * s;
    int font_h = TTF_FontHeight(f);
    struct Placed {
      SDL_Surface* surface;
      int x;
      int y;
    };
    std::vector<Placed> placed;
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool any = false;
    for (std::size_t i = 0; i < lines.size(); ++i) {
      if (lines[i].empty()) continue;
      SDL_Surface* ls =
          TTF_RenderUTF8_Blended(f, lines[i].c_str(), SDL_Color{color.r, color.g, color.b, 255});
      if (ls == nullptr) continue;
      ls = to_argb(ls);
      if (ls == nullptr) continue;
      double x = 0;
      if (st.align == runtime::Align::Centre) x = (box_w - ls->w) / 2;
      if (st.align == runtime::Align::Right) x = box_w - ls->w;
      int px = static_cast<int>(std::lround(x));
      int py =
          static_cast<int>(std::lround(static_cast<double>(i) * line_h + (line_h - font_h) / 2));
      if (!any) x0 = px, y0 = py, x1 = px + ls->w, y1 = py + ls->h;
      x0 = std::min(x0, px);
      y0 = std::min(y0, py);
      x1 = std::max(x1, px + ls->w);
      y1 = std::max(y1, py + ls->h);
      any = true;
      placed.push_back({ls, px, py});
    }
    if (!any) return nullptr;
    SDL_Surface* block =
        SDL_CreateRGBSurfaceWithFormat(0, x1 - x0, y1 - y0, 32, SDL_PIXELFORMAT_ARGB8888);
    if (block != nullptr) {
      SDL_FillRect(block, nullptr,
                   (static_cast<std::uint32_t>(color.r) << 16) | (color.g << 8) | color.b);
    }
    for (Placed& p : placed) {
      if (block != nullptr) {
        SDL_SetSurfaceBlendMode(p.surface, SDL_BLENDMODE_BLEND);
        SDL_Rect dst{p.x - x0, p.y - y0, p.surface->w, p.surface->h};
        SDL_BlitSurface(p.surface, nullptr, block, &dst);
      }
      SDL_FreeSurface(p.surface);
    }
    *ox = x0;
    *oy = y0;
    return block;
  }

  // Draws a text field's text laid out in its box.
  void draw_text(const runtime::TextField& t, const Matrix& m, double alpha, const Tint* tint) {
    if (t.text().empty()) return;
    const runtime::TextStyle& st = t.style();
    // Rasterised at the larger axis scale and stretched along the other, like pictures.
    double s = std::max(scale_x_of(m), scale_y_of(m));
    int px = static_cast<int>(std::lround(st.size * s));
    if (px < 2) return;
    if (px > kMaxFontPixels) {
      s *= static_cast<double>(kMaxFontPixels) / px;
      px = kMaxFontPixels;
    }
    // The colour is part of the texture: SDL's software renderer tints slowly.
    Color color = tint != nullptr ? Color{255, 255, 255, 255} : st.color;
    key.assign("txt|");
    append_color(key, {color.r, color.g, color.b, 255});
    key += std::to_string(px);
    key += st.bold ? "|b|" : "|r|";
    key += std::to_string(static_cast<int>(st.align));
    key += st.wrap ? "|w|" : "|n|";
    key += std::to_string(std::lround(st.line_height * 1000));
    key += '|';
    key += std::to_string(std::lround(t.box().w * s));
    key += '|';
    key += t.text();
    CachedTexture* tex = cache.find(key, draw_number);
    if (tex == nullptr) {
      std::string wanted = key;
      TTF_Font* f = font(st.bold, px);
      if (f == nullptr) return;
      double ox = 0, oy = 0;
      SDL_Surface* block = render_text(f, t, s, color, &ox, &oy);
      if (block == nullptr) return;
      tex = store(wanted, block, ox, oy);
      if (tex == nullptr) return;
    }
    Rect local{t.box().x + tex->offset_x / s, t.box().y + tex->offset_y / s, tex->w / s,
               tex->h / s};
    if (tint != nullptr) {
      draw_quad(*tex, local, m, tint->color, alpha * tint->alpha * st.color.a / 255.0, tint->blend);
    } else {
      draw_quad(*tex, local, m, {255, 255, 255, 255}, alpha * st.color.a / 255.0,
                SDL_BLENDMODE_BLEND);
    }
  }

  // ---- The tree ----

  // Sets the output's clip rectangle (nullptr: none).
  void set_clip(const SDL_Rect* r) {
    if (target != nullptr) {
      SDL_SetClipRect(target, r);
    } else {
      SDL_RenderSetClipRect(renderer, r);
    }
  }

  // Narrows the clip to a mask for the lifetime of this object; `empty` when nothing shows.
  struct ClipScope {
    Impl& p;
    std::optional<SDL_Rect> saved;
    bool changed = false;
    bool empty = false;
    ClipScope(Impl& impl, const std::optional<Rect>& mask, const Matrix& m)
        : p(impl), saved(impl.clip) {
      if (!mask) return;
      Rect r = m.map_rect(*mask);
      SDL_Rect base = p.clip.value_or(p.output);
      int x0 = static_cast<int>(std::lround(r.x)), y0 = static_cast<int>(std::lround(r.y));
      int x1 = static_cast<int>(std::lround(r.x + r.w));
      int y1 = static_cast<int>(std::lround(r.y + r.h));
      x0 = std::max(x0, base.x);
      y0 = std::max(y0, base.y);
      x1 = std::min(x1, base.x + base.w);
      y1 = std::min(y1, base.y + base.h);
      // An empty clip rectangle would switch clipping off in SDL, so nothing is drawn instead.
      if (x1 <= x0 || y1 <= y0 || mask->empty()) {
        empty = true;
        return;
      }
      SDL_Rect c{x0, y0, x1 - x0, y1 - y0};
      p.clip = c;
      p.set_clip(&c);
      changed = true;
    }
    ClipScope(const ClipScope&) = delete;
    ClipScope& operator=(const ClipScope&) = delete;
    ~ClipScope() {
      if (!changed) return;
      p.clip = saved;
      p.set_clip(saved ? &*saved : nullptr);
    }
  };

  // The object's own art, its text and its children, inside its mask.
  void draw_content(const DisplayObject& o, const Matrix& m, double alpha, const Tint* tint) {
    ClipScope scope(*this, o.mask(), m);
    if (scope.empty) return;
    const Paint& p = o.paint();
    if (p.kind == Paint::Kind::Box) draw_box(p, m, alpha, tint);
    if (p.kind == Paint::Kind::Image) draw_picture(p, m, alpha, tint);
    if (const auto* t = dynamic_cast<const runtime::TextField*>(&o)) draw_text(*t, m, alpha, tint);
    for (const auto& child : o.children()) draw_node(*child, m, alpha, tint);
  }

  // Draws an object with its effects: trail and outer glow under it, inner glow over it.
  void draw_node(const DisplayObject& o, const Matrix& parent, double parent_alpha,
                 const Tint* tint) {
    if (!o.visible()) return;
    double alpha = parent_alpha * clamp01(o.alpha());
    if (alpha < 0.5 / 255) return;
    Matrix local = o.local_matrix();
    Matrix m = parent * local;
    if (tint == nullptr) {
      draw_trail(o, parent, local, alpha);
      if (o.glow() && !o.glow()->inner) draw_outer_glow(o, m, alpha, *o.glow());
    }
    draw_content(o, m, alpha, tint);
    if (tint == nullptr && o.glow() && o.glow()->inner) {
      const runtime::Glow& g = *o.glow();
      // A lighter tinted copy over the art: the art reads as lit from inside.
      Tint inner{g.color,
                 clamp01(g.alpha) * 0.3 * std::min(1.0, g.strength / 3) * g.color.a / 255.0,
                 SDL_BLENDMODE_ADD};
      draw_content(o, m, alpha, &inner);
    }
  }

  // Copies of the art around it, nearer ones stronger, under the art: a soft halo.
  void draw_outer_glow(const DisplayObject& o, const Matrix& m, double alpha,
                       const runtime::Glow& g) {
    double bx = g.blur_x * view_sx, by = g.blur_y * view_sy;
    if (bx <= 0 && by <= 0) return;
    double base = clamp01(g.alpha) * std::min(1.0, g.strength / 2) * g.color.a / 255.0;
    int rings = std::clamp(g.quality, 1, 3) + 1;
    for (int ring = rings; ring >= 1; --ring) {
      double f = 0.5 * ring / rings;
      Tint tint{g.color, base * (0.55 - 0.35 * (ring - 1) / std::max(1, rings - 1)),
                SDL_BLENDMODE_BLEND};
      for (int k = 0; k < 8; ++k) {
        double angle = k * std::numbers::pi / 4 + (ring % 2) * std::numbers::pi / 8;
        Matrix shift{1, 0, 0, 1, std::cos(angle) * bx * f, std::sin(angle) * by * f};
        draw_content(o, shift * m, alpha, &tint);
      }
    }
  }

  // Fading copies where the object was during the last frame, oldest faintest.
  void draw_trail(const DisplayObject& o, const Matrix& parent, const Matrix& local, double alpha) {
    const runtime::MotionBlur& mb = o.motion_blur();
    if (!mb.active() || (mb.velocity.x == 0 && mb.velocity.y == 0)) return;
    int copies = std::clamp(mb.quality + 2, 3, 6);
    double strength = 0.6 * std::clamp(mb.strength / 4, 0.25, 1.0);
    for (int k = copies; k >= 1; --k) {
      double t = static_cast<double>(k) / copies;
      Matrix back{1, 0, 0, 1, -mb.velocity.x * t, -mb.velocity.y * t};
      draw_content(o, parent * back * local, alpha * strength * (1 - t * 0.8), nullptr);
    }
  }

  // Draws the whole stage fitted exactly to the output.
  void draw(const runtime::Stage& stage) {
    ++draw_number;
    spent_ms = 0;
    incomplete = false;
    rt = &stage.runtime();
    int w = 0, h = 0;
    if (target != nullptr) {
      w = target->w;
      h = target->h;
    } else {
      SDL_GetRendererOutputSize(renderer, &w, &h);
    }
    output = {0, 0, w, h};
    view_sx = w / runtime::kStageWidth;
    view_sy = h / runtime::kStageHeight;
    clip.reset();
    cleared = false;
    set_clip(nullptr);
    if (w > 0 && h > 0) draw_node(stage, Matrix{view_sx, 0, 0, view_sy, 0, 0}, 1.0, nullptr);
    ensure_cleared();
    set_clip(nullptr);
    rt = nullptr;
  }
};

Painter::Painter(SDL_Renderer* renderer, std::string font_dir)
    : impl_(std::make_unique<Impl>(renderer, nullptr,
                                   font_dir.empty() ? kDefaultFontDir : std::move(font_dir))) {}

Painter::Painter(SDL_Surface* target, std::string font_dir)
    : impl_(std::make_unique<Impl>(nullptr, target,
                                   font_dir.empty() ? kDefaultFontDir : std::move(font_dir))) {}

Painter::~Painter() = default;

void Painter::draw(const runtime::Stage& stage) {
  impl_->draw(stage);
  impl_->prepared.set_view(impl_->view_sx, impl_->view_sy, impl_->max_texture);
}

runtime::ArtPreparer& Painter::art_preparer() {
  return impl_->prepared;
}

std::size_t Painter::prepared_waiting() const {
  return impl_->prepared.waiting();
}

std::size_t Painter::prepared_used() const {
  return impl_->prepared_used;
}

void Painter::set_raster_budget_ms(double ms) {
  impl_->budget_ms = std::max(ms, 0.0);
}

bool Painter::incomplete() const {
  return impl_->incomplete;
}

void Painter::forget_textures() {
  impl_->cache.clear();
  impl_->variants.clear();
  impl_->last_raster.clear();
}

std::size_t Painter::cached_textures() const {
  return impl_->cache.size() + impl_->variants.size();
}

std::size_t Painter::cached_bytes() const {
  return impl_->cache.bytes() + impl_->variants.bytes();
}

}  // namespace platform::sdl
