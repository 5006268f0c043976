// Drawing box paints: plain fills directly, rounded or outlined boxes from rasters.
#include <algorithm>
#include <cmath>
#include <string>

#include "platform/sdl/painter_impl.h"
#include "platform/sdl/pixels.h"

namespace platform::sdl {

// Draws a box paint: plain fills directly, rounded or outlined ones from a raster.
void Painter::Impl::draw_box(const Paint& p, const Matrix& m, double alpha, const Tint* tint) {
  const Rect& r = p.rect;
  if (r.empty()) return;
  bool stroke = p.line_width > 0 && p.line.a > 0;
  bool axis = std::abs(m.b) < 1e-9 && std::abs(m.c) < 1e-9 && m.a > 0 && m.d > 0;
  Color fill = p.fill;
  Color line = p.line;
  double a = alpha;
  SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
  if (tint != nullptr) {
    fill = {255, 255, 255, p.fill.a};
    line = {255, 255, 255, p.line.a};
    a *= tint->alpha;
    blend = tint->blend;
  }
  if (p.radius <= 0 && !stroke && fill.a == 0) return;
  std::uint8_t solid = to_byte(a * fill.a / 255.0);
  // A plain opaque box is a fill; translucent ones come from a texture, which SDL's software
  // renderer blends several times faster than a fill.
  if (p.radius <= 0 && !stroke && axis && blend == SDL_BLENDMODE_BLEND &&
      (solid == 255 || !software)) {
    if (solid == 0 || unseen > 0) return;
    Color c = tint != nullptr ? tint->color : fill;
    SDL_FRect dst{static_cast<float>(m.a * r.x + m.tx), static_cast<float>(m.d * r.y + m.ty),
                  static_cast<float>(m.a * r.w), static_cast<float>(m.d * r.h)};
    ensure_cleared();
    if (target != nullptr) {
      int x0 = static_cast<int>(std::lround(dst.x)), y0 = static_cast<int>(std::lround(dst.y));
      SDL_Rect d{x0, y0, static_cast<int>(std::lround(dst.x + dst.w)) - x0,
                 static_cast<int>(std::lround(dst.y + dst.h)) - y0};
      SDL_FillRect(target, &d, SDL_MapRGBA(target->format, c.r, c.g, c.b, 255));
      return;
    }
    SDL_SetRenderDrawBlendMode(renderer, solid == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(renderer, c.r, c.g, c.b, solid);
    SDL_RenderFillRectF(renderer, &dst);
    return;
  }
  double sx = scale_x_of(m), sy = scale_y_of(m);
  // A size too small to see, or no finite size at all, draws nothing.
  if (!(r.w * sx >= 0.25 && r.h * sy >= 0.25) || !std::isfinite(r.w * sx) ||
      !std::isfinite(r.h * sy)) {
    return;
  }
  BoxShape b;
  b.fill = fill;
  b.line = stroke ? line : Color{0, 0, 0, 0};
  Color mod = tint != nullptr ? tint->color : Color{255, 255, 255, 255};
  auto quarter = [](double v) { return std::round(v * 4) / 4; };
  if (!axis) {
    // Turned, sheared or mirrored: rasterised as it lies on the screen, so its edges are
    // smoothed exactly whatever the renderer samples like.
    // The raster is made from exactly what its key holds, so it is the same whichever draw
    // makes it first: the transform to 1/4096, its place within a pixel and the box to quarters.
    auto step = [](double v, double per) { return std::round(v * per) / per; };
    Matrix q{step(m.a, 4096),
             step(m.b, 4096),
             step(m.c, 4096),
             step(m.d, 4096),
             std::floor(m.tx) + step(m.tx - std::floor(m.tx), 4),
             std::floor(m.ty) + step(m.ty - std::floor(m.ty), 4)};
    Rect qr{step(r.x, 4), step(r.y, 4), step(r.w, 4), step(r.h, 4)};
    double qsx = scale_x_of(q), qsy = scale_y_of(q);
    double radius = step(p.radius, 4), line_width = stroke ? step(p.line_width, 4) : 0;
    b.w = qr.w * qsx, b.h = qr.h * qsy;
    b.rx = radius * qsx, b.ry = radius * qsy;
    b.lwx = line_width * qsx, b.lwy = line_width * qsy;
    Rect screen = q.map_rect(qr);
    double x0 = std::floor(screen.x) - 1, y0 = std::floor(screen.y) - 1;
    // Counted in doubles first: a box far beyond any texture is no int.
    double tw_px = std::ceil(screen.x + screen.w) - x0 + 1;
    double th_px = std::ceil(screen.y + screen.h) - y0 + 1;
    if (!(tw_px <= max_texture && th_px <= max_texture)) return;
    int tw = static_cast<int>(tw_px);
    int th = static_cast<int>(th_px);
    // Screen pixel -> the box's pixels: undo the transform, then scale local units to pixels.
    Matrix to_box =
        Matrix{qsx, 0, 0, qsy, -qr.x * qsx, -qr.y * qsy} * q.inverse() * Matrix{1, 0, 0, 1, x0, y0};
    key.assign("rbox|");
    for (double v : {q.a, q.b, q.c, q.d}) key += std::to_string(std::lround(v * 4096)) + '|';
    append_quarter(key, q.tx - std::floor(q.tx));
    append_quarter(key, q.ty - std::floor(q.ty));
    for (double v : {qr.x, qr.y, qr.w, qr.h, radius, line_width}) append_quarter(key, v);
    append_color(key, b.fill);
    append_color(key, b.line);
    CachedTexture* tex = cache.find(key, draw_number);
    if (tex == nullptr) tex = store(key, rasterise_box(b, tw, th, to_box));
    if (tex == nullptr) return;
    draw_quad(*tex, {x0, y0, static_cast<double>(tw), static_cast<double>(th)}, Matrix{}, mod, a,
              blend);
    return;
  }
  // The raster is made at the size shown, smaller only when that is beyond a texture's limit.
  double k =
      std::min({1.0, (max_texture - 2) / (r.w * sx + 1), (max_texture - 2) / (r.h * sy + 1)});
  double rsx = sx * k, rsy = sy * k;
  b.w = quarter(r.w * rsx), b.h = quarter(r.h * rsy);
  b.rx = quarter(p.radius * rsx), b.ry = quarter(p.radius * rsy);
  b.lwx = stroke ? quarter(p.line_width * rsx) : 0;
  b.lwy = stroke ? quarter(p.line_width * rsy) : 0;
  key.assign("box|");
  for (double v : {b.w, b.h, b.rx, b.ry, b.lwx, b.lwy}) append_quarter(key, v);
  append_color(key, b.fill);
  append_color(key, b.line);
  CachedTexture* tex = cache.find(key, draw_number);
  if (tex == nullptr) {
    // One transparent pixel of margin, so that filtered edges stay smooth.
    int tw = static_cast<int>(std::ceil(b.w)) + 2, th = static_cast<int>(std::ceil(b.h)) + 2;
    tex = store(key, rasterise_box(b, tw, th, Matrix{1, 0, 0, 1, -1, -1}));
  }
  if (tex == nullptr) return;
  Rect local{r.x - 1 / rsx, r.y - 1 / rsy, tex->w / rsx, tex->h / rsy};
  draw_quad(*tex, local, m, mod, a, blend);
}

}  // namespace platform::sdl
