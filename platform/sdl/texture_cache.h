// The painter's texture cache: rasters kept as textures by what they show and the size they
// show at, and the pieces of their keys.
#pragma once

#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <list>
#include <string>
#include <unordered_map>
#include <utility>

#include "runtime/types.h"

namespace platform::sdl {

// Appends a number rounded to quarter units, so keys of nearly equal sizes coincide.
void append_quarter(std::string& key, double v);

// Appends a colour with its alpha to a cache key.
void append_color(std::string& key, runtime::Color c);

// A budget of `screens` screenfuls of a w x h output's pixels, at least `floor` bytes.
std::size_t screens_budget(double screens, double w, double h, std::size_t floor);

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
  CachedTexture* find(const std::string& key, std::uint64_t draw);

  // Takes ownership of `t` under `key` and drops old textures while over budget.
  CachedTexture* insert(const std::string& key, CachedTexture t, std::uint64_t draw);

  // Destroys every texture.
  void clear();
  // Sets the budget in bytes; the next insert drops old textures down to it.
  void set_max_bytes(std::size_t max_bytes) { max_bytes_ = max_bytes; }

  std::size_t size() const { return order_.size(); }
  std::size_t bytes() const { return bytes_; }

 private:
  using Entry = std::pair<std::string, CachedTexture>;
  // Destroys one texture and forgets it.
  void drop(std::list<Entry>::iterator it);

  std::list<Entry> order_;
  std::unordered_map<std::string, std::list<Entry>::iterator> index_;
  std::size_t bytes_ = 0;
  std::size_t max_bytes_;
  std::size_t max_entries_;
};

}  // namespace platform::sdl
