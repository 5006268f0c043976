// Drawing picture paints: SVG rasters sized to how they show (prepared ahead, or stand-ins
// while the raster budget is spent) and bitmaps at their own size.
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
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
  const auto [raster_w, raster_h] = raster_size(pw, ph, max_texture);
  const int want_w = raster_w, want_h = raster_h;  // lambdas below take them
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
  auto aspect = svg_aspect.find(path);
  const std::optional<double> known =
      aspect != svg_aspect.end() ? std::optional<double>(aspect->second) : std::nullopt;
  // A silhouette is the picture's raster whitened.
  auto finish = [white](SDL_Surface* s) {
    if (white && s != nullptr) {
      s = to_argb(s);
      if (s != nullptr) whiten(s);
    }
    return s;
  };
  // A large raster a band at a time, the last raster of the picture or a quick small one
  // standing in for it until its last band is made.
  const std::optional<SvgView> view =
      budget_ms > 0 && static_cast<long long>(want_w) * want_h > kBandAbove ? svg_view(*src)
                                                                            : std::nullopt;
  if (view) {
    auto last = last_raster.find(slot);
    CachedTexture* stand_in =
        last != last_raster.end() ? cache.find(last->second, draw_number) : nullptr;
    if (stand_in == nullptr) {
      const double k =
          std::sqrt(static_cast<double>(kQuickPixels) / (static_cast<double>(want_w) * want_h));
      const int qw = std::max(1, static_cast<int>(want_w * k));
      const int qh = std::max(1, static_cast<int>(want_h * k));
      const std::string quick = svg_key(white, qw, qh, path);
      stand_in = cache.find(quick, draw_number);
      if (stand_in == nullptr) {
        SDL_Surface* q =
            timed([&] { return finish(rasterise_cover(*src, qw, qh, known, max_texture)); });
        stand_in = q != nullptr ? store(quick, q, 0, 0, nullptr, true) : nullptr;
      }
      if (stand_in != nullptr) {
        last_raster[slot] = quick;
        incomplete = true;
        return stand_in;
      }
    } else if (SDL_Surface* whole = next_bands(slot, wanted, *src, *view, want_w, want_h)) {
      CachedTexture* t = store(wanted, finish(whole), 0, 0, nullptr, true);
      if (t != nullptr) last_raster[slot] = wanted;
      return t;
    } else if (banding.count(slot) != 0) {
      incomplete = true;
      return stand_in;
    }
    // A band that cannot be made: the whole raster at once, as for any picture.
  }
  SDL_Surface* s = timed([&] { return rasterise_cover(*src, want_w, want_h, known, max_texture); });
  if (s == nullptr || s->w <= 0 || s->h <= 0) {
    if (s != nullptr) SDL_FreeSurface(s);
    fail(path, IMG_GetError());
    return nullptr;
  }
  svg_aspect.emplace(path, static_cast<double>(s->w) / s->h);
  CachedTexture* t = timed([&] { return store(wanted, finish(s), 0, 0, nullptr, true); });
  if (t != nullptr) last_raster[slot] = wanted;
  return t;
}

// The next bands of a large raster: at least one each draw, more while the budget lasts. The
// raster is the picture's view stretched over w x h, as it shows. A band that cannot be made
// drops the work (nullptr, and no work left for the picture).
SDL_Surface* Painter::Impl::next_bands(const std::string& slot, const std::string& wanted,
                                       const std::vector<char>& src, const SvgView& view, int w,
                                       int h) {
  std::unique_ptr<Banding>& job = banding[slot];
  if (!job || job->key != wanted) {
    job = std::make_unique<Banding>();
    job->key = wanted;
    job->pixels = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
  }
  const int rows = std::max(1, static_cast<int>(kBandPixels / w));
  bool made = job->pixels != nullptr;
  while (made && job->next_row < h) {
    const int n = std::min(rows, h - job->next_row);
    made = timed([&] {
      SDL_Surface* band = rasterise_band(src, view, w, h, job->next_row, n);
      if (band == nullptr) return false;
      SDL_SetSurfaceBlendMode(band, SDL_BLENDMODE_NONE);
      SDL_Rect at{0, job->next_row, w, n};
      const bool copied = SDL_BlitSurface(band, nullptr, job->pixels, &at) == 0;
      SDL_FreeSurface(band);
      return copied;
    });
    job->next_row += n;
    if (spent_ms >= budget_ms) break;
  }
  if (!made) {
    banding.erase(slot);
    return nullptr;
  }
  if (job->next_row < h) return nullptr;
  SDL_Surface* whole = job->pixels;
  job->pixels = nullptr;
  banding.erase(slot);
  return whole;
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
