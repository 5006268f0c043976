// Pixel work on ARGB8888 surfaces: conversion, opacity and trimming, whitening, resampling.
#include "platform/sdl/pixels.h"

#include <cstring>

namespace platform::sdl {

using runtime::Color;
using runtime::Matrix;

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

}  // namespace platform::sdl
