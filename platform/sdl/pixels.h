// Pixel work on ARGB8888 surfaces: conversion, opacity and trimming, whitening, resampling.
#pragma once

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "runtime/types.h"

namespace platform::sdl {

// A value held to [0, 1].
inline double clamp01(double v) {
  return std::clamp(v, 0.0, 1.0);
}

// A fraction as a colour or alpha byte.
inline std::uint8_t to_byte(double v) {
  return static_cast<std::uint8_t>(std::lround(clamp01(v) * 255.0));
}

// A surface in ARGB8888 so pixels can be read and written directly; frees the original.
SDL_Surface* to_argb(SDL_Surface* s);

// Whether every pixel of an ARGB surface is fully opaque.
bool all_opaque(const SDL_Surface* s);

// The smallest rectangle holding every pixel that is not fully transparent, with one pixel of
// margin so filtered edges stay as they were; empty for an empty picture.
SDL_Rect visible_part(const SDL_Surface* s);

// A copy of part of a surface; frees the original.
SDL_Surface* cut(SDL_Surface* s, const SDL_Rect& part);

// Keeps each pixel's alpha and makes its colour white: the shape, ready to be tinted.
void whiten(SDL_Surface* s);

// Copies `src` through `to_src` (a pixel centre of the copy -> source pixel coordinates) into a
// new w x h surface, bilinear on premultiplied colour, with a colour and alpha modulation baked
// in. Outside the source is transparent.
SDL_Surface* resample(const SDL_Surface* src, const runtime::Matrix& to_src, int w, int h,
                      runtime::Color mod, std::uint8_t alpha);

}  // namespace platform::sdl
