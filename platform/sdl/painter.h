// Draws the display tree into an SDL renderer: affine transforms, alpha, masks, boxes, pictures
// (SVG and PNG), text, glow and motion blur.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "runtime/art.h"
#include "runtime/stage.h"

struct SDL_Renderer;
struct SDL_Surface;

namespace platform::sdl {

inline constexpr const char* kDefaultFontDir = "/usr/share/fonts/truetype/dejavu";

// Draws a whole stage over its output, fitted exactly (x and y scaled separately). The output is
// an SDL renderer (a window's, GPU or software) or, for software drawing at full speed, an
// ARGB8888 surface drawn into directly. Rasters are kept in a bounded cache keyed by what they
// show and the pixel size they are shown at; a picture that cannot be loaded is reported through
// the runtime and drawn as nothing. The painter must be destroyed before its output.
class Painter {
 public:
  explicit Painter(SDL_Renderer* renderer, std::string font_dir = kDefaultFontDir);
  explicit Painter(SDL_Surface* target, std::string font_dir = kDefaultFontDir);
  Painter(const Painter&) = delete;
  Painter& operator=(const Painter&) = delete;
  ~Painter();

  // Clears the output and draws the stage; does not present (a renderer's commands may still
  // be queued: SDL_RenderPresent or SDL_RenderFlush). Redrawing only what changed, it clears
  // and draws only the part of the output that changed since its last draw, or nothing.
  void draw(const runtime::Stage& stage);

  // Whether draws redraw only what changed. Only SDL's software renderer keeps its picture
  // between draws (a window's surface), so elsewhere this stays off: a GPU renderer's back
  // buffers and a surface drawn into for snapshots get the whole stage each time. The painter
  // then reads the runtime's change notes (`Runtime::take_changes`), as their one reader.
  void redraw_changes_only(bool on);
  // The next draw draws everything (the output lost its picture: a resize, an exposure).
  void redraw_whole();
  // What the last draw drew, in output pixels: nothing (w 0), a part, or the whole output.
  struct Drawn {
    int x = 0, y = 0, w = 0, h = 0;
    bool whole = false;
  };
  Drawn last_drawn() const;

  // Caps the time one draw spends rasterising new sizes of pictures it has already shown at
  // another size (0: no cap). Over the cap a picture is shown stretched from the size it has, and
  // `incomplete()` asks for another draw.
  void set_raster_budget_ms(double ms);
  // Caps the time one draw spends rasterising pictures it has not shown before (0: no cap), so
  // that the loop around it turns (input, the close request, a quit signal) however heavy a
  // scene's pictures are: over the cap, a picture not shown yet waits for the next draw, which
  // `incomplete()` asks for. The first new picture of a draw is always rasterised.
  void set_new_picture_budget_ms(double ms);
  // Whether the last draw used a stand-in and should be drawn again soon.
  bool incomplete() const;

  // Rasterises a module's pictures on the loader's worker at the size the last draw would show
  // them; their first draw then only uploads them.
  runtime::ArtPreparer& art_preparer();
  // Pictures whose first draw used a raster prepared ahead.
  std::size_t prepared_used() const;
  // Rasters prepared ahead that no draw has taken yet.
  std::size_t prepared_waiting() const;

  // Drops every texture, as after a lost graphics device.
  void forget_textures();
  std::size_t cached_textures() const;
  std::size_t cached_bytes() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace platform::sdl
