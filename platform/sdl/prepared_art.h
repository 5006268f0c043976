// Pictures got ready ahead: SVG rasters made on the loader's worker at the size the last draw
// would show them, waiting for their first draw on the main thread.
#pragma once

#include <SDL.h>

#include <cstddef>
#include <mutex>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/sdl/raster.h"
#include "runtime/art.h"

namespace platform::sdl {

// Rasters made on the loader's worker, waiting for their first draw on the main thread.
class PreparedArt : public runtime::ArtPreparer {
 public:
  // Rasters waiting at most, in screenfuls of the view (a floor for tiny views): the first
  // scenes' pictures; later ones are rasterised by their first draw, so memory stays flat.
  static constexpr double kBudgetScreens = 2;
  static constexpr std::size_t kBudgetFloor = 4u << 20;

  PreparedArt();
  ~PreparedArt() override;
  // The scale of the output and the texture limit that the next preparations size rasters for.
  void set_view(double sx, double sy, int max_texture);
  // Rasterises the SVG pictures of `uses` that no draw has asked for yet, within a budget.
  void prepare(const std::vector<runtime::ArtUse>& uses) override;
  // Rasters prepared that no draw has taken yet.
  std::size_t waiting();
  // The raster prepared under `key`, handed over to the caller, or null; from then on the draw
  // keeps it, so the worker need not make it again.
  SDL_Surface* take(const std::string& key);

 private:
  std::mutex mutex_;
  std::unordered_map<std::string, SDL_Surface*> surfaces_;
  std::unordered_set<std::string> drawn_;  // keys the draw has asked for, prepared or not
  std::size_t bytes_ = 0;
  std::size_t budget_;
  double sx_ = 1;
  double sy_ = 1;
  int max_texture_ = kMaxRaster;
};

}  // namespace platform::sdl
