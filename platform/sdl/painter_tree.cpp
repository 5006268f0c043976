// The walk of the display tree: masks as clips, each object's art, text and children, its glow
// and its motion trail, and the whole stage fitted to the output.
#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>

#include "platform/sdl/painter_impl.h"
#include "platform/sdl/pixels.h"

namespace platform::sdl {

// Sets the output's clip rectangle (nullptr: none).
void Painter::Impl::set_clip(const SDL_Rect* r) {
  if (target != nullptr) {
    SDL_SetClipRect(target, r);
  } else {
    SDL_RenderSetClipRect(renderer, r);
  }
}

// Narrows the clip to a mask for the lifetime of this object; `empty` when nothing shows.
struct Painter::Impl::ClipScope {
  Impl& p;
  std::optional<SDL_Rect> saved;
  bool changed = false;
  bool empty = false;
  ClipScope(Impl& impl, const std::optional<Rect>& mask, const Matrix& m)
      : p(impl), saved(impl.clip) {
    if (!mask) return;
    Rect r = m.map_rect(*mask);
    SDL_Rect base = p.clip.value_or(p.output);
    int x0 = static_cast<int>(std::lround(r.x)), y0 = static_cast<int>(std::lround(r.y));
    int x1 = static_cast<int>(std::lround(r.x + r.w));
    int y1 = static_cast<int>(std::lround(r.y + r.h));
    x0 = std::max(x0, base.x);
    y0 = std::max(y0, base.y);
    x1 = std::min(x1, base.x + base.w);
    y1 = std::min(y1, base.y + base.h);
    // An empty clip rectangle would switch clipping off in SDL, so nothing is drawn instead.
    if (x1 <= x0 || y1 <= y0 || mask->empty()) {
      empty = true;
      return;
    }
    SDL_Rect c{x0, y0, x1 - x0, y1 - y0};
    p.clip = c;
    p.set_clip(&c);
    changed = true;
  }
  ClipScope(const ClipScope&) = delete;
  ClipScope& operator=(const ClipScope&) = delete;
  ~ClipScope() {
    if (!changed) return;
    p.clip = saved;
    p.set_clip(saved ? &*saved : nullptr);
  }
};

// The object's own art, its text and its children, inside its mask.
void Painter::Impl::draw_content(const DisplayObject& o, const Matrix& m, double alpha,
                                 const Tint* tint) {
  ClipScope scope(*this, o.mask(), m);
  if (scope.empty) return;
  const Paint& p = o.paint();
  if (p.kind == Paint::Kind::Box) draw_box(p, m, alpha, tint);
  if (p.kind == Paint::Kind::Image) draw_picture(p, m, alpha, tint);
  if (const auto* t = dynamic_cast<const runtime::TextField*>(&o)) draw_text(*t, m, alpha, tint);
  for (const auto& child : o.children()) draw_node(*child, m, alpha, tint);
}

// Draws an object with its effects: trail and outer glow under it, inner glow over it.
void Painter::Impl::draw_node(const DisplayObject& o, const Matrix& parent, double parent_alpha,
                              const Tint* tint) {
  if (!o.visible()) return;
  double alpha = parent_alpha * clamp01(o.alpha());
  if (alpha < 0.5 / 255) return;
  Matrix local = o.local_matrix();
  Matrix m = parent * local;
  if (tint == nullptr) {
    draw_trail(o, parent, local, alpha);
    if (o.glow() && !o.glow()->inner) draw_outer_glow(o, m, alpha, *o.glow());
  }
  draw_content(o, m, alpha, tint);
  if (tint == nullptr && o.glow() && o.glow()->inner) {
    const runtime::Glow& g = *o.glow();
    // A lighter tinted copy over the art: the art reads as lit from inside.
    Tint inner{g.color, clamp01(g.alpha) * 0.3 * std::min(1.0, g.strength / 3) * g.color.a / 255.0,
               SDL_BLENDMODE_ADD};
    draw_content(o, m, alpha, &inner);
  }
}

// Copies of the art around it, nearer ones stronger, under the art: a soft halo.
void Painter::Impl::draw_outer_glow(const DisplayObject& o, const Matrix& m, double alpha,
                                    const runtime::Glow& g) {
  double bx = g.blur_x * view_sx, by = g.blur_y * view_sy;
  if (bx <= 0 && by <= 0) return;
  double base = clamp01(g.alpha) * std::min(1.0, g.strength / 2) * g.color.a / 255.0;
  int rings = std::clamp(g.quality, 1, 3) + 1;
  for (int ring = rings; ring >= 1; --ring) {
    double f = 0.5 * ring / rings;
    Tint tint{g.color, base * (0.55 - 0.35 * (ring - 1) / std::max(1, rings - 1)),
              SDL_BLENDMODE_BLEND};
    for (int k = 0; k < 8; ++k) {
      double angle = k * std::numbers::pi / 4 + (ring % 2) * std::numbers::pi / 8;
      Matrix shift{1, 0, 0, 1, std::cos(angle) * bx * f, std::sin(angle) * by * f};
      draw_content(o, shift * m, alpha, &tint);
    }
  }
}

// Fading copies where the object was during the last frame, oldest faintest.
void Painter::Impl::draw_trail(const DisplayObject& o, const Matrix& parent, const Matrix& local,
                               double alpha) {
  const runtime::MotionBlur& mb = o.motion_blur();
  if (!mb.active() || (mb.velocity.x == 0 && mb.velocity.y == 0)) return;
  int copies = std::clamp(mb.quality + 2, 3, 6);
  double strength = 0.6 * std::clamp(mb.strength / 4, 0.25, 1.0);
  for (int k = copies; k >= 1; --k) {
    double t = static_cast<double>(k) / copies;
    Matrix back{1, 0, 0, 1, -mb.velocity.x * t, -mb.velocity.y * t};
    draw_content(o, parent * back * local, alpha * strength * (1 - t * 0.8), nullptr);
  }
}

// Draws the whole stage fitted exactly to the output.
void Painter::Impl::draw(const runtime::Stage& stage) {
  ++draw_number;
  spent_ms = 0;
  incomplete = false;
  rt = &stage.runtime();
  int w = 0, h = 0;
  if (target != nullptr) {
    w = target->w;
    h = target->h;
  } else {
    SDL_GetRendererOutputSize(renderer, &w, &h);
  }
  output = {0, 0, w, h};
  cache.set_max_bytes(screens_budget(kCacheScreens, w, h, kCacheFloorBytes));
  variants.set_max_bytes(screens_budget(kVariantScreens, w, h, kVariantFloorBytes));
  view_sx = w / runtime::kStageWidth;
  view_sy = h / runtime::kStageHeight;
  clip.reset();
  cleared = false;
  set_clip(nullptr);
  if (w > 0 && h > 0) draw_node(stage, Matrix{view_sx, 0, 0, view_sy, 0, 0}, 1.0, nullptr);
  ensure_cleared();
  set_clip(nullptr);
  rt = nullptr;
}

}  // namespace platform::sdl
