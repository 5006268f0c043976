/*
 * Draws a stage into an off-screen surface and saves that as a PNG. Each snapshot goes through one
 * shared canvas, which pairs the surface with a painter for the current font folder. Text measured
 * through snapshot_text_measure matches the picture only when both calls are given the same
 * folder.
 */
#include "platform/headless/headless.h"

#include <SDL.h>
#include <SDL_image.h>

#include <memory>

#include "platform/sdl/fonts.h"
#include "platform/sdl/painter.h"

namespace platform::headless {

namespace {

// One software canvas kept for the whole run, so pictures rasterised for one snapshot serve the
// next; released at exit.
class Canvas {
 public:
  // The canvas, made on first use.
  static Canvas& get() {
    static Canvas canvas;
    return canvas;
  }
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;
  ~Canvas() {
    // The painter draws into the surface, so it goes first; left to the member's own destruction,
    // it would outlive the surface freed on the next line.
    painter_.reset();
    if (surface_ != nullptr) SDL_FreeSurface(surface_);
    if (image_ready_) IMG_Quit();
  }

  // The painter for this font folder, or nullptr with `error` set.
  sdl::Painter* painter(const std::string& font_dir, std::string* error) {
    // A failed creation leaves the pointer null, so the next snapshot tries again.
    if (surface_ == nullptr) {
      surface_ = SDL_CreateRGBSurfaceWithFormat(0, static_cast<int>(runtime::kStageWidth),
                                                static_cast<int>(runtime::kStageHeight), 32,
                                                SDL_PIXELFORMAT_ARGB8888);
      if (surface_ == nullptr) {
        if (error != nullptr) {
          *error = std::string("cannot make a drawing surface: ") + SDL_GetError();
        }
        return nullptr;
      }
    }
    // Another font folder means a new painter, which starts without the pictures the old one had
    // rasterised; a pointer returned earlier is then dead.
    if (!painter_ || font_dir != font_dir_) {
      painter_.reset();
      painter_ = std::make_unique<sdl::Painter>(surface_, font_dir);
      font_dir_ = font_dir;
    }
    return painter_.get();
  }

  SDL_Surface* surface() const { return surface_; }

 private:
  // IMG_Init returns the formats it has ready, so the PNG bit is tested rather than the whole
  // value.
  Canvas() { image_ready_ = (IMG_Init(IMG_INIT_PNG) & IMG_INIT_PNG) != 0; }

  bool image_ready_ = false;
  SDL_Surface* surface_ = nullptr;
  std::unique_ptr<sdl::Painter> painter_;
  std::string font_dir_;
};

}  // namespace

bool write_snapshot(runtime::Stage& stage, const std::string& png_path, const std::string& font_dir,
                    std::string* error) {
  Canvas& canvas = Canvas::get();
  sdl::Painter* painter = canvas.painter(font_dir, error);
  if (painter == nullptr) return false;
  painter->draw(stage);
  if (IMG_SavePNG(canvas.surface(), png_path.c_str()) != 0) {
    if (error != nullptr) {
      *error = "cannot write screenshot '" + png_path + "': " + IMG_GetError();
    }
    return false;
  }
  return true;
}

std::unique_ptr<runtime::TextMeasure> snapshot_text_measure(const std::string& font_dir) {
  return std::make_unique<sdl::FontMeasure>(font_dir);
}

}  // namespace platform::headless
