// The painter's public calls, forwarded to its state, and the setting up of that state.
#include <algorithm>
#include <memory>
#include <utility>

#include "platform/sdl/painter_impl.h"

namespace platform::sdl {

Painter::Impl::Impl(SDL_Renderer* r, SDL_Surface* surface, std::string dir)
    : renderer(r), target(surface), fonts(std::move(dir)) {
  // SDL reads this hint when a texture is created, so it is set before any exists.
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
  // A surface counts as software drawing; with a renderer, its own flags decide.
  software = target != nullptr;
  SDL_RendererInfo info;
  if (renderer != nullptr && SDL_GetRendererInfo(renderer, &info) == 0) {
    software = (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    // The limit is only ever lowered, and a reported size of 0 leaves it as it was.
    if (info.max_texture_width > 0) max_texture = std::min(max_texture, info.max_texture_width);
    if (info.max_texture_height > 0) {
      max_texture = std::min(max_texture, info.max_texture_height);
    }
  }
}

Painter::Impl::~Impl() {
  cache.clear();
  variants.clear();
}

// Reports a content problem through the runtime being drawn.
void Painter::Impl::report(const std::string& message) {
  if (rt != nullptr) rt->report(message);
}

Painter::Painter(SDL_Renderer* renderer, std::string font_dir)
    : impl_(std::make_unique<Impl>(renderer, nullptr,
                                   font_dir.empty() ? kDefaultFontDir : std::move(font_dir))) {}

Painter::Painter(SDL_Surface* target, std::string font_dir)
    : impl_(std::make_unique<Impl>(nullptr, target,
                                   font_dir.empty() ? kDefaultFontDir : std::move(font_dir))) {}

// Defined here because Impl is an incomplete type in the header, where the unique_ptr could not
// delete it.
Painter::~Painter() = default;

void Painter::draw(const runtime::Stage& stage) {
  impl_->draw(stage);
  // Comes after the draw, so that pictures prepared ahead use the scale of the stage just drawn.
  impl_->prepared.set_view(impl_->view_sx, impl_->view_sy, impl_->max_texture);
}

runtime::ArtPreparer& Painter::art_preparer() {
  return impl_->prepared;
}

std::size_t Painter::prepared_waiting() const {
  return impl_->prepared.waiting();
}

std::size_t Painter::prepared_used() const {
  return impl_->prepared_used;
}

void Painter::set_raster_budget_ms(double ms) {
  // A negative budget becomes 0, which means no cap.
  impl_->budget_ms = std::max(ms, 0.0);
}

void Painter::set_new_picture_budget_ms(double ms) {
  impl_->new_budget_ms = std::max(ms, 0.0);
}

bool Painter::incomplete() const {
  return impl_->incomplete;
}

void Painter::redraw_changes_only(bool on) {
  // A surface is software too but has no renderer, so it stays off for one.
  impl_->changes_only = on && impl_->renderer != nullptr && impl_->software;
  // Set even when switching off, so that the next draw starts from a full picture.
  impl_->whole_next = true;
}

void Painter::redraw_whole() {
  impl_->whole_next = true;
}

Painter::Drawn Painter::last_drawn() const {
  return impl_->drawn;
}

void Painter::forget_textures() {
  // With its textures gone, the painter cannot rely on the picture already in the output, so the
  // next draw covers all of it.
  impl_->whole_next = true;
  impl_->cache.clear();
  impl_->variants.clear();
  impl_->last_raster.clear();
  impl_->banding.clear();
}

std::size_t Painter::cached_textures() const {
  return impl_->cache.size() + impl_->variants.size();
}

std::size_t Painter::cached_bytes() const {
  return impl_->cache.bytes() + impl_->variants.bytes();
}

}  // namespace platform::sdl
