// The faces text is drawn with: DejaVu Sans and its bold face opened through SDL_ttf at pixel
// sizes, and lines measured the way the painter draws them.
#pragma once

#include <SDL_ttf.h>

#include <functional>
#include <list>
#include <map>
#include <string>

#include "platform/sdl/painter.h"
#include "runtime/text_measure.h"

namespace platform::sdl {

// The largest pixel size a face is opened at; larger text is stretched from it.
inline constexpr int kMaxFontPixels = 512;

// The pixel size a text of `size` units is rasterised at when shown at `scale` pixels a unit,
// and the scale it is then drawn from (less than `scale` beyond the largest face).
struct FontPixels {
  int px = 0;
  double scale = 1;
};
FontPixels font_pixels(double size, double scale);

// The width in pixels of one line of text in a face.
int line_pixels(TTF_Font* f, const std::string& line);

// DejaVu Sans (or its bold face) at pixel sizes, a few kept open; starts SDL_ttf for as long as
// it lives.
class FontShelf {
 public:
  explicit FontShelf(std::string font_dir);
  FontShelf(const FontShelf&) = delete;
  FontShelf& operator=(const FontShelf&) = delete;
  ~FontShelf();

  // The face at `px` pixels, or nullptr with `error` (when given) saying why.
  TTF_Font* get(bool bold, int px, std::string* error);

 private:
  std::string font_dir_;
  bool ttf_ready_ = false;
  std::map<int, TTF_Font*> fonts_;
  std::list<int> order_;  // most recently used first
};

// Measures lines in the faces and at the pixel sizes the painter draws them with, so a line
// measures exactly as wide as it shows (glyphs land on whole pixels, so the width at another
// size is not the same in proportion). `pixels_per_unit` says how many output pixels a stage
// unit covers where the text will show (none: one, as snapshots draw the stage). Where no face
// opens, the runtime's estimate stands in.
class FontMeasure : public runtime::TextMeasure {
 public:
  explicit FontMeasure(std::string font_dir = kDefaultFontDir,
                       std::function<double()> pixels_per_unit = {});
  double line_width(const std::string& line, const runtime::TextStyle& style) override;

 private:
  FontShelf fonts_;
  std::function<double()> pixels_per_unit_;
};

}  // namespace platform::sdl
