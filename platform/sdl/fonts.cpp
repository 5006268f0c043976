// The faces text is drawn with: DejaVu Sans and its bold face opened through SDL_ttf at pixel
// sizes, and lines measured the way the painter draws them.
#include "platform/sdl/fonts.h"

#include <cmath>
#include <utility>

namespace platform::sdl {

namespace {
constexpr std::size_t kFontSlots = 16;
}  // namespace

// With size 20 and scale 1.5 this gives 30 pixels at scale 1.5. With size 400 and scale 2 the 800
// pixels exceed the limit, so it gives 512 pixels at scale 2 * 512 / 800 = 1.28.
FontPixels font_pixels(double size, double scale) {
  int px = static_cast<int>(std::lround(size * scale));
  if (px > kMaxFontPixels) {
    scale *= static_cast<double>(kMaxFontPixels) / px;
    px = kMaxFontPixels;
  }
  return {px, scale};
}

int line_pixels(TTF_Font* f, const std::string& line) {
  int w = 0, h = 0;
  if (line.empty() || TTF_SizeUTF8(f, line.c_str(), &w, &h) != 0) return 0;
  return w;
}

FontShelf::FontShelf(std::string font_dir)
    : font_dir_(font_dir.empty() ? kDefaultFontDir : std::move(font_dir)) {
  ttf_ready_ = TTF_Init() == 0;
}

FontShelf::~FontShelf() {
  // Faces must be closed while SDL_ttf is still running, so this comes before TTF_Quit.
  for (auto& [k, f] : fonts_) TTF_CloseFont(f);
  fonts_.clear();
  if (ttf_ready_) TTF_Quit();
}

TTF_Font* FontShelf::get(bool bold, int px, std::string* error) {
  // Size and weight share one key: 20 pixels gives 40 for the plain face and 41 for the bold.
  int k = px * 2 + (bold ? 1 : 0);
  if (auto it = fonts_.find(k); it != fonts_.end()) {
    order_.remove(k);
    order_.push_front(k);
    return it->second;
  }
  std::string path = font_dir_ + (bold ? "/DejaVuSans-Bold.ttf" : "/DejaVuSans.ttf");
  if (!ttf_ready_) {
    if (error != nullptr) {
      *error = "cannot draw text: the font library did not start: " + std::string(TTF_GetError());
    }
    return nullptr;
  }
  TTF_Font* f = TTF_OpenFont(path.c_str(), px);
  if (f == nullptr) {
    if (error != nullptr) *error = "cannot open font '" + path + "': " + TTF_GetError();
    return nullptr;
  }
  // Makes room only after the new face has opened, so a failure costs no kept face. The least
  // recently used face is closed here, so callers must not hold a returned pointer across later
  // calls.
  if (fonts_.size() >= kFontSlots) {
    int old = order_.back();
    order_.pop_back();
    TTF_CloseFont(fonts_[old]);
    fonts_.erase(old);
  }
  fonts_[k] = f;
  order_.push_front(k);
  return f;
}

FontMeasure::FontMeasure(std::string font_dir, std::function<double()> pixels_per_unit)
    : fonts_(std::move(font_dir)), pixels_per_unit_(std::move(pixels_per_unit)) {}

double FontMeasure::line_width(const std::string& line, const runtime::TextStyle& style) {
  if (line.empty()) return 0;
  double scale = pixels_per_unit_ ? pixels_per_unit_() : 1.0;
  // Written as a negation so that NaN falls back to 1 along with zero and negative scales.
  if (!(scale > 0)) scale = 1.0;
  FontPixels at = font_pixels(style.size, scale);
  // Text too small to draw has no face to measure with.
  TTF_Font* f = at.px >= 2 ? fonts_.get(style.bold, at.px, nullptr) : nullptr;
  if (f == nullptr) return runtime::estimate_line_width(line, style);
  // Divides by the scale the face was opened for, not the one asked for: at the 1.28 above, 256
  // pixels are 200 units.
  return line_pixels(f, line) / at.scale;
}

}  // namespace platform::sdl
