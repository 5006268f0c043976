// Drawing picture paints: SVG rasters sized to how they show (prepared ahead, or stand-ins
// while the raster budget is spent) and bitmaps at their own size.
#include <SDL_image.h>

#include <optional>
#include <string>

#include "platform/sdl/painter_impl.h"
#include "platform/sdl/pixels.h"

namespace platform::sdl {

// The bytes of an SVG file, read once; nullptr when it cannot be read.
const std::vector<char>* Painter::Impl::svg_source(const std::string& path) {
  auto it = svg_sources.find(path);
  if (it != svg_sources.end()) return &it->second;
  std::vector<char> bytes = read_bytes(path);
  if (bytes.empty()) return nullptr;
  return &svg_sources.emplace(path, std::move(bytes)).first->second;
}

// Remembers that a picture cannot be loaded and reports it.
void Painter::Impl::fail(const std::string& path, const std::string& why) {
  std::string message = "cannot load picture '" + path + "': " + why;
  failures[path] = message;
  report(message);
}

// An SVG rasterised to cover pw x ph pixels: SVGs rasterise with one scale for both axes, so
// the larger of the two scales is used and the picture is stretched along the other.
CachedTexture* Painter::Impl::svg_texture(const std::string& path, double pw, double ph,
                                          bool white) {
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
  // Nothing to stand in for it: over the budget for new pictures it waits for the next draw.
  if (new_budget_ms > 0 && spent_ms >= new_budget_ms) {
    incomplete = true;
    return nullptr;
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
      aspect != svg_aspect.end() ? std::optional<double>(aspect->second) : std::nullopt,
      max_texture);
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
CachedTexture* Painter::Impl::bitmap_texture(const std::string& path, bool white) {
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
void Painter::Impl::draw_picture(const Paint& p, const Matrix& m, double alpha, const Tint* tint) {
  if (p.rect.empty() || p.image.empty()) return;
  if (auto f = failures.find(p.image); f != failures.end()) {
    report(f->second);
    return;
  }
  double pw = p.rect.w * scale_x_of(m), ph = p.rect.h * scale_y_of(m);
  if (!(pw >= 0.25 && ph >= 0.25)) return;  // too small to see, or no number
  bool white = tint != nullptr;
  CachedTexture* tex =
      ends_with_svg(p.image) ? svg_texture(p.image, pw, ph, white) : bitmap_texture(p.image, white);
  if (tex == nullptr) return;
  if (tint != nullptr) {
    draw_quad(*tex, p.rect, m, tint->color, alpha * tint->alpha, tint->blend);
  } else {
    draw_quad(*tex, p.rect, m, {255, 255, 255, 255}, alpha, SDL_BLENDMODE_BLEND);
  }
}

}  // namespace platform::sdl
