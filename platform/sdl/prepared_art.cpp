// Pictures got ready ahead: SVG rasters made on the loader's worker at the size the last draw
// would show them, waiting for their first draw on the main thread.
#include "platform/sdl/prepared_art.h"

#include "platform/sdl/texture_cache.h"
#include "runtime/types.h"

namespace platform::sdl {

namespace {

// The bytes of rasters that may wait for a view at scale sx x sy.
std::size_t budget_for(double sx, double sy) {
  return screens_budget(PreparedArt::kBudgetScreens, runtime::kStageWidth * sx,
                        runtime::kStageHeight * sy, PreparedArt::kBudgetFloor);
}

}  // namespace

PreparedArt::PreparedArt() : budget_(budget_for(1, 1)) {}

PreparedArt::~PreparedArt() {
  for (auto& [key, s] : surfaces_) SDL_FreeSurface(s);
}

void PreparedArt::set_view(double sx, double sy, int max_texture) {
  std::lock_guard<std::mutex> lock(mutex_);
  sx_ = sx;
  sy_ = sy;
  max_texture_ = max_texture;
  budget_ = budget_for(sx, sy);
}

void PreparedArt::prepare(const std::vector<runtime::ArtUse>& uses) {
  for (const runtime::ArtUse& use : uses) {
    if (use.path.size() < 4 || use.path.compare(use.path.size() - 4, 4, ".svg") != 0) continue;
    double sx, sy;
    int max_texture;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (bytes_ >= budget_) return;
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
      // A picture that would take the rasters waiting over the budget is left to its draw.
      if (bytes_ + static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4 > budget_) {
        continue;
      }
    }
    std::vector<char> src = read_bytes(use.path);
    if (src.empty() || !looks_like_svg(src)) continue;  // the draw reports it
    SDL_Surface* s = rasterise_cover(src, w, h, std::nullopt, max_texture);
    if (s == nullptr) continue;
    std::lock_guard<std::mutex> lock(mutex_);
    if (drawn_.count(key) != 0 || !surfaces_.emplace(key, s).second) {
      SDL_FreeSurface(s);
      continue;
    }
    bytes_ += static_cast<std::size_t>(s->pitch) * static_cast<std::size_t>(s->h);
  }
}

std::size_t PreparedArt::waiting() {
  std::lock_guard<std::mutex> lock(mutex_);
  return surfaces_.size();
}

// The raster prepared under `key`, handed over to the caller, or null; from then on the draw
// keeps it, so the worker need not make it again.
SDL_Surface* PreparedArt::take(const std::string& key) {
  std::lock_guard<std::mutex> lock(mutex_);
  drawn_.insert(key);
  auto it = surfaces_.find(key);
  if (it == surfaces_.end()) return nullptr;
  SDL_Surface* s = it->second;
  bytes_ -= static_cast<std::size_t>(s->pitch) * static_cast<std::size_t>(s->h);
  surfaces_.erase(it);
  return s;
}

}  // namespace platform::sdl
