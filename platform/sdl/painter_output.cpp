// Putting textures on the output: surfaces stored as textures, the clear, and each textured
// quad drawn (in software from copies turned, tinted and faded to how they lie on the screen).
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <string>

#include "platform/sdl/painter_impl.h"
#include "platform/sdl/pixels.h"

namespace platform::sdl {

namespace {

// Two triangles over the corners top left, top right, bottom left, bottom right.
constexpr int kQuadIndices[6] = {0, 1, 2, 2, 1, 3};

}  // namespace

// Turns a surface into a texture kept in `into`; takes the surface. With `trim`, only the
// visible part is kept.
CachedTexture* Painter::Impl::store(const std::string& k, SDL_Surface* s, double offset_x,
                                    double offset_y, TextureCache* into, bool trim) {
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
    if (static_cast<long long>(part.w) * part.h < static_cast<long long>(s->w) * s->h * 9 / 10) {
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
  if (software && into == nullptr) {
    t.texture = software_texture(s, &t.pixels);
  } else {
    t.texture = SDL_CreateTextureFromSurface(renderer, s);
  }
  SDL_FreeSurface(s);
  if (t.texture == nullptr) {
    SDL_FreeSurface(t.pixels);
    return nullptr;
  }
  SDL_SetTextureScaleMode(t.texture, SDL_ScaleModeLinear);
  return (into != nullptr ? *into : cache).insert(k, t, draw_number);
}

// The software renderer: a texture that is a surface of the renderer's own, filled from `s`; its
// pixels, wrapped in `*pixels`, are the copy that turned, tinted and faded variants are made
// from, so the raster is held once rather than twice. (SDL's software renderer locks a texture
// by handing out its surface's pixels, which stay where they are while the texture lives.)
SDL_Texture* Painter::Impl::software_texture(SDL_Surface* s, SDL_Surface** pixels) {
  SDL_Texture* texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888,
                                           SDL_TEXTUREACCESS_STREAMING, s->w, s->h);
  void* px = nullptr;
  int pitch = 0;
  if (texture == nullptr || SDL_LockTexture(texture, nullptr, &px, &pitch) != 0) {
    if (texture != nullptr) SDL_DestroyTexture(texture);
    return nullptr;
  }
  const std::size_t row = static_cast<std::size_t>(s->w) * 4;
  for (int y = 0; y < s->h; ++y) {
    std::memcpy(static_cast<Uint8*>(px) + static_cast<std::ptrdiff_t>(y) * pitch,
                static_cast<const Uint8*>(s->pixels) + static_cast<std::ptrdiff_t>(y) * s->pitch,
                row);
  }
  SDL_UnlockTexture(texture);
  *pixels = SDL_CreateRGBSurfaceWithFormatFrom(px, s->w, s->h, 32, pitch, SDL_PIXELFORMAT_ARGB8888);
  if (*pixels == nullptr) {
    SDL_DestroyTexture(texture);
    return nullptr;
  }
  return texture;
}

// Clears the output once per draw, before the first thing that needs it.
void Painter::Impl::ensure_cleared() {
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
  if (area) {
    // The renderer's clear would wipe the whole output whatever the clip, so the part redrawn
    // is filled instead, all of it even while a mask narrows the clip.
    SDL_RenderSetClipRect(renderer, &*area);
    SDL_RenderFillRect(renderer, &*area);
    SDL_RenderSetClipRect(renderer, clip ? &*clip : nullptr);
    return;
  }
  SDL_RenderClear(renderer);
}

// Copies a surface pixel for pixel into the target surface at (x, y).
void Painter::Impl::blit(SDL_Surface* s, int x, int y, SDL_BlendMode blend) {
  SDL_SetSurfaceBlendMode(s, blend);
  SDL_Rect d{x, y, s->w, s->h};
  SDL_BlitSurface(s, nullptr, target, &d);
}

// Software rendering: a copy of `tex` as it lies on the screen, turned, stretched, tinted and
// faded, so that it is drawn pixel for pixel (SDL's own software paths for these are slow and
// unfiltered). Sets `at` to where its corner goes.
CachedTexture* Painter::Impl::software_copy(const CachedTexture& tex, const Rect& local,
                                            const Matrix& m, Color mod, std::uint8_t a,
                                            SDL_Point* at) {
  if (tex.pixels == nullptr) return nullptr;
  Matrix to_screen = m * Matrix{local.w / tex.w, 0, 0, local.h / tex.h, local.x, local.y};
  // The copy is made from exactly what its key holds, so that it is the same whichever draw
  // makes it first: the transform to 1/65536 and its place to a quarter pixel.
  auto step = [](double v, double per) { return std::round(v * per) / per; };
  to_screen = {step(to_screen.a, 65536), step(to_screen.b, 65536), step(to_screen.c, 65536),
               step(to_screen.d, 65536), step(to_screen.tx, 4),    step(to_screen.ty, 4)};
  Rect screen = to_screen.map_rect({0, 0, static_cast<double>(tex.w), static_cast<double>(tex.h)});
  SDL_Rect shows = clip.value_or(output);
  double x0 = std::floor(screen.x), y0 = std::floor(screen.y);
  double x1 = std::ceil(screen.x + screen.w), y1 = std::ceil(screen.y + screen.h);
  // Huge copies are cut to what can show; their content then depends on where they are.
  bool cut = x1 - x0 > output.w || y1 - y0 > output.h;
  if (cut) {
    x0 = std::max(x0, static_cast<double>(shows.x));
    y0 = std::max(y0, static_cast<double>(shows.y));
    x1 = std::min(x1, static_cast<double>(shows.x + shows.w));
    y1 = std::min(y1, static_cast<double>(shows.y + shows.h));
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
    // What is cut depends on the clip as well: the copy's whole extent goes in its key.
    for (double v : {x0, y0, x1, y1}) {
      key += std::to_string(static_cast<long long>(v));
      key += ',';
    }
  }
  append_color(key, {mod.r, mod.g, mod.b, a});
  if (CachedTexture* v = variants.find(key, draw_number); v != nullptr || at == nullptr) {
    if (at != nullptr) *at = {static_cast<int>(x0), static_cast<int>(y0)};
    return v;
  }
  *at = {static_cast<int>(x0), static_cast<int>(y0)};
  std::string wanted = key;
  Matrix to_src = to_screen.inverse() * Matrix{1, 0, 0, 1, x0, y0};
  SDL_Surface* s =
      resample(tex.pixels, to_src, static_cast<int>(x1 - x0), static_cast<int>(y1 - y0), mod, a);
  return store(wanted, s, 0, 0, &variants);
}

// Draws `tex` stretched over `local` (in the object's units) under `m`.
void Painter::Impl::draw_quad(const CachedTexture& tex, Rect local, const Matrix& m, Color mod,
                              double alpha, SDL_BlendMode blend) {
  std::uint8_t a = to_byte(alpha);
  if (a == 0) return;
  if (tex.w != tex.full_w || tex.h != tex.full_h) {
    double kx = local.w / tex.full_w, ky = local.h / tex.full_h;
    local = {local.x + tex.part_x * kx, local.y + tex.part_y * ky, tex.w * kx, tex.h * ky};
  }
  bool axis = std::abs(m.b) < 1e-9 && std::abs(m.c) < 1e-9 && m.a > 0 && m.d > 0;
  SDL_FRect dst{static_cast<float>(m.a * local.x + m.tx), static_cast<float>(m.d * local.y + m.ty),
                static_cast<float>(m.a * local.w), static_cast<float>(m.d * local.h)};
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
  bool as_is = own_size && white && a == 255 && (target == nullptr || blend == SDL_BLENDMODE_BLEND);
  // Outside what this draw draws: nothing to blend and no copy to make, though one made before
  // is looked up, which keeps it among the copies in use.
  if (unseen > 0 || !reaches_clip(m.map_rect(local))) {
    if (software && !as_is) software_copy(tex, local, m, mod, a, nullptr);
    return;
  }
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
    if (!cleared && tex.opaque && covers_area(dst)) cleared = true;
    ensure_cleared();
    // Blend modes were set when the surface was stored; setting them again would undo the
    // run-length encoding.
    SDL_Rect d{static_cast<int>(dst.x), static_cast<int>(dst.y), tex.w, tex.h};
    SDL_BlitSurface(tex.runs != nullptr ? tex.runs : tex.pixels, nullptr, target, &d);
    return;
  }
  if (axis) {
    bool plain = blend == SDL_BLENDMODE_BLEND && a == 255 && tex.opaque;
    // An opaque picture over all that is drawn makes the clear needless.
    if (!cleared && plain && white && covers_area(dst)) cleared = true;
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

}  // namespace platform::sdl
