// Drawing text fields: their text laid out in the box, rendered in one colour into one block.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/sdl/painter_impl.h"
#include "platform/sdl/pixels.h"
#include "platform/sdl/raster.h"
#include "runtime/words.h"

namespace platform::sdl {

namespace {

// The lines of the text in a box `max_w` pixels wide.
std::vector<std::string> layout(TTF_Font* f, const std::string& text, bool wrap, double max_w) {
  return runtime::wrap_lines(text, wrap, max_w, [f](const std::string& s) {
    return static_cast<double>(line_pixels(f, s));
  });
}

// The pixel size a text is rasterised at, within the budget of a picture's raster (at most
// kMaxRasterPixels, sides of at most kMaxRaster): shrunk, to be stretched as pictures are, when
// an upper bound of its block's size is beyond it. The bound is reckoned from the characters
// alone (a glyph at most one pixel size wide, a word never broken), so that no face is opened
// and nothing is laid out for it at each draw.
FontPixels within_raster_budget(const runtime::TextField& t, FontPixels at) {
  const runtime::TextStyle& st = t.style();
  double lines = 1, chars = 0, longest_line = 0, longest_word = 0, line = 0, word = 0;
  for (char byte : t.text()) {
    const auto c = static_cast<unsigned char>(byte);
    if ((c & 0xc0) == 0x80) continue;  // the rest of a UTF-8 character
    if (c == '\n') {
      ++lines;
      line = word = 0;
      continue;
    }
    ++chars;
    longest_line = std::max(longest_line, ++line);
    word = c == ' ' ? 0 : word + 1;
    longest_word = std::max(longest_word, word);
  }
  const double px = at.px;
  const double line_h = std::max(1.0, st.line_height * st.size * at.scale);
  double w = longest_line * px;
  double h = lines * line_h;
  const double box_w = t.box().w * at.scale;
  if (st.wrap && w > box_w) {
    w = std::max(box_w, longest_word * px);
    h = (std::ceil(chars * px / std::max(box_w, px)) + lines) * line_h;
  }
  if (w <= 0) return at;
  double k = std::min({std::sqrt(kMaxRasterPixels / (w * h)), kMaxRaster / w, kMaxRaster / h});
  if (k >= 1) return at;
  return font_pixels(st.size, at.scale * k);
}

}  // namespace

// Renders the laid-out text in one colour into one block, in a box `box_w` pixels wide with
// lines `line_h` pixels apart; alignment included.
SDL_Surface* Painter::Impl::render_text(TTF_Font* f, const runtime::TextField& t, double box_w,
                                        double line_h, Color color, double* ox, double* oy) {
  const runtime::TextStyle& st = t.style();
  std::vector<std::string> lines = layout(f, t.text(), st.wrap, box_w);
  int font_h = TTF_FontHeight(f);
  struct Placed {
    SDL_Surface* surface;
    int x;
    int y;
  };
  std::vector<Placed> placed;
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  bool any = false;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].empty()) continue;
    SDL_Surface* ls =
        TTF_RenderUTF8_Blended(f, lines[i].c_str(), SDL_Color{color.r, color.g, color.b, 255});
    if (ls == nullptr) continue;
    ls = to_argb(ls);
    if (ls == nullptr) continue;
    double x = 0;
    if (st.align == runtime::Align::Centre) x = (box_w - ls->w) / 2;
    if (st.align == runtime::Align::Right) x = box_w - ls->w;
    int px = static_cast<int>(std::lround(x));
    int py = static_cast<int>(std::lround(static_cast<double>(i) * line_h + (line_h - font_h) / 2));
    if (!any) x0 = px, y0 = py, x1 = px + ls->w, y1 = py + ls->h;
    x0 = std::min(x0, px);
    y0 = std::min(y0, py);
    x1 = std::max(x1, px + ls->w);
    y1 = std::max(y1, py + ls->h);
    any = true;
    placed.push_back({ls, px, py});
  }
  if (!any) return nullptr;
  SDL_Surface* block =
      SDL_CreateRGBSurfaceWithFormat(0, x1 - x0, y1 - y0, 32, SDL_PIXELFORMAT_ARGB8888);
  if (block != nullptr) {
    SDL_FillRect(block, nullptr,
                 (static_cast<std::uint32_t>(color.r) << 16) | (color.g << 8) | color.b);
  }
  for (Placed& p : placed) {
    if (block != nullptr) {
      SDL_SetSurfaceBlendMode(p.surface, SDL_BLENDMODE_BLEND);
      SDL_Rect dst{p.x - x0, p.y - y0, p.surface->w, p.surface->h};
      SDL_BlitSurface(p.surface, nullptr, block, &dst);
    }
    SDL_FreeSurface(p.surface);
  }
  *ox = x0;
  *oy = y0;
  return block;
}

// The key of a text field's raster in white for a silhouette or in its colour, at the scale `m`
// shows it, into `key`; its `px` is below 2 when the text is too small to draw.
Painter::Impl::TextRaster Painter::Impl::text_key(const runtime::TextField& t, const Matrix& m,
                                                  bool white) {
  const runtime::TextStyle& st = t.style();
  // Rasterised at the larger axis scale and stretched along the other, like pictures.
  FontPixels at =
      within_raster_budget(t, font_pixels(st.size, std::max(scale_x_of(m), scale_y_of(m))));
  TextRaster r;
  r.px = at.px;
  r.scale = at.scale;
  // The colour is part of the texture: SDL's software renderer tints slowly.
  r.color = white ? Color{255, 255, 255, 255} : st.color;
  // The box's width and the lines' pitch in 1/64 pixels, as the text is laid out: the block
  // is then the same whichever draw makes it first.
  long box_w = std::lround(t.box().w * r.scale * 64);
  long line_h = std::lround(st.line_height * st.size * r.scale * 64);
  r.box_w = static_cast<double>(box_w) / 64;
  r.line_h = static_cast<double>(line_h) / 64;
  key.assign("txt|");
  append_color(key, {r.color.r, r.color.g, r.color.b, 255});
  key += std::to_string(r.px);
  key += st.bold ? "|b|" : "|r|";
  key += std::to_string(static_cast<int>(st.align));
  key += st.wrap ? "|w|" : "|n|";
  key += std::to_string(box_w);
  key += '|';
  key += std::to_string(line_h);
  key += '|';
  key += t.text();
  return r;
}

// The texture of a text field's text laid out in its box, in white for a silhouette or in its
// colour, at the scale `m` shows it; `*local` is where it lies in the field's units. nullptr
// when nothing shows.
CachedTexture* Painter::Impl::text_block(const runtime::TextField& t, const Matrix& m, bool white,
                                         Rect* local) {
  if (t.text().empty()) return nullptr;
  TextRaster r = text_key(t, m, white);
  if (r.px < 2) return nullptr;
  CachedTexture* tex = cache.find(key, draw_number);
  if (tex == nullptr) {
    std::string wanted = key;
    std::string why;
    TTF_Font* f = fonts.get(t.style().bold, r.px, &why);
    if (f == nullptr) {
      report(why);
      return nullptr;
    }
    double ox = 0, oy = 0;
    SDL_Surface* block = render_text(f, t, r.box_w, r.line_h, r.color, &ox, &oy);
    if (block == nullptr) return nullptr;
    tex = store(wanted, block, ox, oy);
    if (tex == nullptr) return nullptr;
  }
  double s = r.scale;
  *local = {t.box().x + tex->offset_x / s, t.box().y + tex->offset_y / s, tex->w / s, tex->h / s};
  return tex;
}

// Where a text field's laid-out text lies in its units under `m`: from its raster when there is
// one, else from its lines' sizes as the raster will have them, so that nothing is made (and
// nothing dropped from the cache) before the draw that shows it. False when nothing shows.
bool Painter::Impl::text_extent(const runtime::TextField& t, const Matrix& m, Rect* local) {
  if (t.text().empty()) return false;
  TextRaster r = text_key(t, m, false);
  if (r.px < 2) return false;
  double s = r.scale;
  if (const CachedTexture* tex = cache.find(key, draw_number)) {
    *local = {t.box().x + tex->offset_x / s, t.box().y + tex->offset_y / s, tex->w / s, tex->h / s};
    return true;
  }
  const runtime::TextStyle& st = t.style();
  TTF_Font* f = fonts.get(st.bold, r.px, nullptr);
  if (f == nullptr) return false;
  std::vector<std::string> lines = layout(f, t.text(), st.wrap, r.box_w);
  int font_h = TTF_FontHeight(f);
  bool any = false;
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    int w = 0, h = 0;
    if (lines[i].empty() || TTF_SizeUTF8(f, lines[i].c_str(), &w, &h) != 0) continue;
    double x = 0;
    if (st.align == runtime::Align::Centre) x = (r.box_w - w) / 2;
    if (st.align == runtime::Align::Right) x = r.box_w - w;
    int px = static_cast<int>(std::lround(x));
    int py =
        static_cast<int>(std::lround(static_cast<double>(i) * r.line_h + (r.line_h - font_h) / 2));
    if (!any) x0 = px, y0 = py, x1 = px + w, y1 = py + h;
    x0 = std::min(x0, px);
    y0 = std::min(y0, py);
    x1 = std::max(x1, px + w);
    y1 = std::max(y1, py + h);
    any = true;
  }
  if (!any) return false;
  // A pixel more all round, should a glyph reach past the size the face gives.
  *local = {t.box().x + (x0 - 1) / s, t.box().y + (y0 - 1) / s, (x1 - x0 + 2) / s,
            (y1 - y0 + 2) / s};
  return true;
}

// Draws a text field's text laid out in its box.
void Painter::Impl::draw_text(const runtime::TextField& t, const Matrix& m, double alpha,
                              const Tint* tint) {
  Rect local;
  CachedTexture* tex = text_block(t, m, tint != nullptr, &local);
  if (tex == nullptr) return;
  const runtime::TextStyle& st = t.style();
  if (tint != nullptr) {
    draw_quad(*tex, local, m, tint->color, alpha * tint->alpha * st.color.a / 255.0, tint->blend);
  } else {
    draw_quad(*tex, local, m, {255, 255, 255, 255}, alpha * st.color.a / 255.0,
              SDL_BLENDMODE_BLEND);
  }
}

}  // namespace platform::sdl
