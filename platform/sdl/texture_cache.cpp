// The painter's texture cache: rasters kept as textures by what they show and the size they
// show at, and the pieces of their keys.
#include "platform/sdl/texture_cache.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace platform::sdl {

// Appends a number rounded to quarter units, so keys of nearly equal sizes coincide.
void append_quarter(std::string& key, double v) {
  key += std::to_string(std::lround(v * 4));
  key += '|';
}

// Appends a colour with its alpha to a cache key.
void append_color(std::string& key, runtime::Color c) {
  key += std::to_string((static_cast<std::uint32_t>(c.r) << 24) | (c.g << 16) | (c.b << 8) | c.a);
  key += '|';
}

// A budget of `screens` screenfuls of a w x h output's pixels, at least `floor` bytes.
std::size_t screens_budget(double screens, double w, double h, std::size_t floor) {
  double bytes = screens * std::max(w, 0.0) * std::max(h, 0.0) * 4.0;
  return std::max(floor, static_cast<std::size_t>(bytes));
}

// The texture under `key`, marked as used by this draw; nullptr when absent.
CachedTexture* TextureCache::find(const std::string& key, std::uint64_t draw) {
  auto it = index_.find(key);
  if (it == index_.end()) return nullptr;
  order_.splice(order_.begin(), order_, it->second);
  it->second->second.used = draw;
  return &it->second->second;
}

// Takes ownership of `t` under `key` and drops old textures while over budget.
CachedTexture* TextureCache::insert(const std::string& key, CachedTexture t, std::uint64_t draw) {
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
void TextureCache::clear() {
  for (auto& [key, t] : order_) {
    if (t.texture != nullptr) SDL_DestroyTexture(t.texture);
    SDL_FreeSurface(t.pixels);
    SDL_FreeSurface(t.runs);
  }
  order_.clear();
  index_.clear();
  bytes_ = 0;
}

// Destroys one texture and forgets it.
void TextureCache::drop(std::list<Entry>::iterator it) {
  if (it->second.texture != nullptr) SDL_DestroyTexture(it->second.texture);
  SDL_FreeSurface(it->second.pixels);
  SDL_FreeSurface(it->second.runs);
  bytes_ -= it->second.bytes;
  index_.erase(it->first);
  order_.erase(it);
}

}  // namespace platform::sdl
