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

namespace {

// `r` rounded to whole pixels and cut to `base`; empty (w 0) when nothing is left.
SDL_Rect cut_to(const Rect& r, const SDL_Rect& base) {
  int x0 = static_cast<int>(std::lround(r.x)), y0 = static_cast<int>(std::lround(r.y));
  int x1 = static_cast<int>(std::lround(r.x + r.w));
  int y1 = static_cast<int>(std::lround(r.y + r.h));
  x0 = std::max(x0, base.x);
  y0 = std::max(y0, base.y);
  x1 = std::min(x1, base.x + base.w);
  y1 = std::min(y1, base.y + base.h);
  if (x1 <= x0 || y1 <= y0) return {0, 0, 0, 0};
  return {x0, y0, x1 - x0, y1 - y0};
}

}  // namespace

// Narrows the clip to a mask for the lifetime of this object; `empty` when nothing shows.
// While only part of the output is redrawn, what the masks alone would show but lies outside
// that part is `unseen`: walked, drawing nothing.
struct Painter::Impl::ClipScope {
  Impl& p;
  std::optional<SDL_Rect> saved;
  std::optional<SDL_Rect> saved_masks;
  bool changed = false;
  bool empty = false;
  bool unseen = false;
  ClipScope(Impl& impl, const std::optional<Rect>& mask, const Matrix& m)
      : p(impl), saved(impl.clip), saved_masks(impl.masks) {
    if (!mask) return;
    Rect r = m.map_rect(*mask);
    SDL_Rect shows = cut_to(r, p.masks.value_or(p.output));
    // An empty clip rectangle would switch clipping off in SDL, so nothing is drawn instead.
    if (SDL_RectEmpty(&shows) || mask->empty()) {
      empty = true;
      return;
    }
    SDL_Rect c = cut_to(r, p.clip.value_or(p.output));
    p.masks = shows;
    changed = true;
    if (SDL_RectEmpty(&c)) {
      unseen = true;
      ++p.unseen;
      return;
    }
    p.clip = c;
    p.set_clip(&c);
  }
  ClipScope(const ClipScope&) = delete;
  ClipScope& operator=(const ClipScope&) = delete;
  ~ClipScope() {
    if (!changed) return;
    p.masks = saved_masks;
    if (unseen) {
      --p.unseen;
      return;
    }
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
  masks.reset();
  area.reset();
  unseen = 0;
  cleared = false;
  set_clip(nullptr);
  Matrix view{view_sx, 0, 0, view_sy, 0, 0};
  if (changes_only && !choose_area(stage, view)) {
    drawn = {};
    rt = nullptr;
    return;
  }
  if (area) {
    clip = area;
    set_clip(&*area);
    drawn = {area->x, area->y, area->w, area->h, false};
  } else {
    drawn = {0, 0, w, h, true};
  }
  if (w > 0 && h > 0) draw_node(stage, view, 1.0, nullptr);
  ensure_cleared();
  set_clip(nullptr);
  // A stand-in picture stays out of the partial draws that follow: the next one draws anew.
  if (incomplete) whole_next = true;
  rt = nullptr;
}

namespace {

Rect intersect(const Rect& a, const Rect& b) {
  double x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
  double x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
  if (!(x1 > x0 && y1 > y0)) return {};
  return {x0, y0, x1 - x0, y1 - y0};
}

Rect widen(const Rect& r, double dx, double dy) {
  if (r.empty() || (dx <= 0 && dy <= 0)) return r;
  return {r.x - dx, r.y - dy, r.w + 2 * dx, r.h + 2 * dy};
}

}  // namespace

// Whether any of `r` (output pixels) may fall inside the clip: a filtered edge reaches at most a
// pixel past the shape.
bool Painter::Impl::reaches_clip(const Rect& r) const {
  SDL_Rect c = clip.value_or(output);
  return r.x < c.x + c.w + 1 && r.x + r.w > c.x - 1 && r.y < c.y + c.h + 1 && r.y + r.h > c.y - 1;
}

// Whether `dst` covers all that this draw redraws, with no mask narrowing the clip: then
// nothing needs clearing under it.
bool Painter::Impl::covers_area(const SDL_FRect& dst) const {
  if (clip.has_value() != area.has_value()) return false;
  if (clip && !SDL_RectEquals(&*clip, &*area)) return false;
  SDL_Rect a = area.value_or(output);
  return dst.x <= static_cast<float>(a.x) && dst.y <= static_cast<float>(a.y) &&
         dst.x + dst.w >= static_cast<float>(a.x + a.w) &&
         dst.y + dst.h >= static_cast<float>(a.y + a.h);
}

// The whole pixels `r` touches, with a margin for smoothed edges and filtering, within the
// output; all of the output when `r` is not finite.
SDL_Rect Painter::Impl::pixels_of(const Rect& r) const {
  constexpr double kEdge = 2;
  double x0 = std::floor(r.x) - kEdge, y0 = std::floor(r.y) - kEdge;
  double x1 = std::ceil(r.x + r.w) + kEdge, y1 = std::ceil(r.y + r.h) + kEdge;
  if (!std::isfinite(x0) || !std::isfinite(y0) || !std::isfinite(x1) || !std::isfinite(y1)) {
    return output;
  }
  x0 = std::clamp(x0, 0.0, static_cast<double>(output.w));
  x1 = std::clamp(x1, 0.0, static_cast<double>(output.w));
  y0 = std::clamp(y0, 0.0, static_cast<double>(output.h));
  y1 = std::clamp(y1, 0.0, static_cast<double>(output.h));
  return {static_cast<int>(x0), static_cast<int>(y0), static_cast<int>(x1 - x0),
          static_cast<int>(y1 - y0)};
}

// How far the object's outer glow (its copies shifted by up to half the blur) and its motion
// trail (copies back along its velocity, in its parent's units) reach past its art.
Painter::Impl::Reach Painter::Impl::reach_of(const DisplayObject& o, const Matrix& parent) const {
  Reach r;
  if (o.glow() && !o.glow()->inner) {
    r.x += std::abs(o.glow()->blur_x * view_sx) / 2;
    r.y += std::abs(o.glow()->blur_y * view_sy) / 2;
  }
  const runtime::MotionBlur& mb = o.motion_blur();
  if (mb.active()) {
    const runtime::Point& v = mb.velocity;
    r.x += std::abs(parent.a * v.x + parent.c * v.y);
    r.y += std::abs(parent.b * v.x + parent.d * v.y);
  }
  return r;
}

// Where the object's own art lies on the output under `m`: its paint, or its laid-out text.
Rect Painter::Impl::art_on_output(const DisplayObject& o, const Matrix& m) {
  Rect r;
  if (o.paint().kind != Paint::Kind::None) r = m.map_rect(o.paint().rect);
  if (const auto* t = dynamic_cast<const runtime::TextField*>(&o)) {
    Rect local;
    if (text_extent(*t, m, &local)) r = r.united(m.map_rect(local));
  }
  return r;
}

// Where the object draws on the output with everything it holds and its own effects, as
// `draw_node` would draw it. Where it shows is that cut by each ancestor's mask and widened by
// each ancestor's effects, from the nearest ancestor out: an ancestor's glow shifts its copies
// and the masks below it alike.
Rect Painter::Impl::measure(const DisplayObject& o, const Matrix& parent, double parent_alpha) {
  if (!o.visible()) return {};
  double alpha = parent_alpha * clamp01(o.alpha());
  if (alpha < 0.5 / 255) return {};
  Matrix m = parent * o.local_matrix();
  Reach own = reach_of(o, parent);
  std::optional<Rect> mask;
  if (o.mask()) {
    mask = m.map_rect(*o.mask());
    // A mask that keeps nothing on the output, wherever the effects shift it, shows nothing of
    // what it holds (the walkthrough's text while its panel waits off the stage).
    Reach all = own;
    for (const Bound& b : bounds) all.x += b.reach.x, all.y += b.reach.y;
    Rect out{0, 0, static_cast<double>(output.w), static_cast<double>(output.h)};
    if (o.mask()->empty() || intersect(widen(*mask, all.x + 1, all.y + 1), out).empty()) return {};
  }
  bool bounding = mask || own.x > 0 || own.y > 0;
  if (bounding) bounds.push_back({mask, own});
  Rect r = art_on_output(o, m);
  for (const auto& child : o.children()) r = r.united(measure(*child, m, alpha));
  if (bounding) bounds.pop_back();
  if (mask) r = intersect(r, *mask);
  r = widen(r, own.x, own.y);
  Rect shown = r;
  for (auto it = bounds.rbegin(); it != bounds.rend() && !shown.empty(); ++it) {
    if (it->mask) shown = intersect(shown, *it->mask);
    shown = widen(shown, it->reach.x, it->reach.y);
  }
  if (!shown.empty()) drawing_at[o.serial()] = pixels_of(shown);
  return r;
}

// Sets `area` to the part of the output that changed since the last draw: where each object
// named by the runtime's change notes showed then and shows now. All of it after anything
// uncertain (the first draw, another stage or output size, a stand-in picture, a change that
// names no object), or when the part is over half the output, which costs as much to redraw.
bool Painter::Impl::choose_area(const runtime::Stage& stage, const Matrix& view) {
  runtime::ChangeNotes notes = stage.runtime().take_changes();
  drawing_at.clear();
  bounds.clear();
  measure(stage, view, 1.0);
  bool whole =
      whole_next || notes.whole || &stage != last_stage || !SDL_RectEquals(&output, &last_output);
  whole_next = false;
  last_stage = &stage;
  last_output = output;
  SDL_Rect changed{0, 0, 0, 0};
  if (!whole) {
    for (std::uint64_t serial : notes.objects) {
      for (const auto* at : {&drawn_at, &drawing_at}) {
        auto it = at->find(serial);
        if (it != at->end()) SDL_UnionRect(&changed, &it->second, &changed);
      }
    }
  }
  drawn_at.swap(drawing_at);
  if (whole) return true;
  if (SDL_RectEmpty(&changed)) return false;
  if (2LL * changed.w * changed.h > static_cast<long long>(output.w) * output.h) return true;
  area = changed;
  return true;
}

}  // namespace platform::sdl
