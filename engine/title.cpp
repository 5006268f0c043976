/*
 * Builds the title screen's two panels, the how-to lines and the legend of colour families, and
 * lists the pictures the how-to lines draw. Both builders start from the same rimmed box and place
 * their children in the box's own coordinates, so a panel's contents move with its rectangle. Each
 * returns its panel without a parent; adding it to the screen is left to the caller.
 */
#include "engine/title.h"

#include "engine/pictures.h"

namespace engine {

using runtime::Color;
using runtime::ObjectPtr;
using runtime::Rect;
using runtime::Runtime;

namespace {

constexpr Color kOutline = Color::rgb(0x11151f);
constexpr double kRim = 3;
constexpr double kCorner = 14;
// A thin second rim inside the first, as the name plates have.
constexpr double kInset = 6;
constexpr std::uint8_t kInnerRimAlpha = 120;

// How-to lines: their pictures at the left, the words beside them.
constexpr double kLineTop = 9;
// Equal to the picture size, so pictures on neighbouring lines touch without overlapping; a larger
// picture needs a larger pitch.
constexpr double kLinePitch = 40;
constexpr double kPictureSize = 40;
constexpr double kPictureLeft = 13;
constexpr double kWordsLeft = 64;
constexpr double kWordsSize = 18;

// The legend: a heading over a row of swatches, each colour's word under its swatch, the three
// in the middle of the panel's height.
constexpr double kHeadingSize = 19;
constexpr double kSwatch = 50;
constexpr double kSwatchGap = 12;
constexpr double kDigitSize = 28;
constexpr double kWordSize = 17;
constexpr double kHeadingToSwatch = 12;
constexpr double kSwatchToWord = 6;
// A text line counts as 1.25 times its size: 23.75 + 12 + 50 + 6 + 21.25 = 113. The text boxes in
// make_legend use the same factor and must change with it.
constexpr double kLegendHeight =
    kHeadingSize * 1.25 + kHeadingToSwatch + kSwatch + kSwatchToWord + kWordSize * 1.25;
constexpr double kHeadingTop = (kLegendRect.h - kLegendHeight) / 2;
constexpr double kSwatchTop = kHeadingTop + kHeadingSize * 1.25 + kHeadingToSwatch;
constexpr double kWordTop = kSwatchTop + kSwatch + kSwatchToWord;

// A panel of the title screen in the game's colours, at `r` on the stage; it takes no input.
ObjectPtr panel(Runtime& rt, const std::string& name, Rect r, const Theme& theme) {
  auto p = rt.make<runtime::DisplayObject>(name);
  p->set_paint(runtime::Paint::box({0, 0, r.w, r.h}, theme.panel, theme.trim, kRim, kCorner));
  p->set_position({r.x, r.y});
  p->set_mouse_enabled(false);
  p->set_mouse_children(false);
  auto inner = rt.make<runtime::DisplayObject>(name + "_rim");
  // A copy, so that thinning the alpha leaves the theme's own trim colour alone.
  Color line = theme.trim;
  line.a = kInnerRimAlpha;
  // The clear fill lets the panel's colour show through, leaving just the line; its corner is 14 -
  // 3 = 11, tighter than the outer one.
  inner->set_paint(runtime::Paint::box({kInset, kInset, r.w - 2 * kInset, r.h - 2 * kInset},
                                       Color{0, 0, 0, 0}, line, 1.5, kCorner - kInset / 2));
  inner->set_mouse_enabled(false);
  p->add_child(inner);
  return p;
}

}  // namespace

ObjectPtr make_how_to(Runtime& rt, const Theme& theme, const std::string& engine_art) {
  ObjectPtr p = panel(rt, "howto", kHowToRect, theme);
  for (std::size_t i = 0; i < kHowTo.size(); ++i) {
    const std::string n = "howto" + std::to_string(i + 1);
    const double top = kLineTop + kLinePitch * static_cast<double>(i);
    // Picture and words are both centred on this height: the first line has top 9 and middle 29,
    // so its picture spans 9 to 49 and its 22.5 high text starts at 17.75.
    const double middle = top + kLinePitch / 2;
    p->add_child(centred_picture(
        rt, n, engine_art + kHowTo[i].picture,
        {kPictureLeft, middle - kPictureSize / 2, kPictureSize, kPictureSize}, false));
    const double line_h = kWordsSize * 1.25;
    p->add_child(centred_text(
        rt, n + "_txt", {kWordsLeft, middle - line_h / 2, kHowToRect.w - kWordsLeft - 12, line_h},
        kWordsSize, false, theme.ink, kHowTo[i].words, runtime::Align::Left));
  }
  return p;
}

ObjectPtr make_legend(Runtime& rt, const Theme& theme) {
  ObjectPtr p = panel(rt, "legend", kLegendRect, theme);
  p->add_child(centred_text(rt, "legend_txt", {0, kHeadingTop, kLegendRect.w, kHeadingSize * 1.25},
                            kHeadingSize, true, theme.ink, "Colour families"));
  // One gap fewer than swatches: three families would take 3 * 50 + 2 * 12 = 174.
  const double row = kSwatch * kFamilies.size() + kSwatchGap * (kFamilies.size() - 1);
  double x = (kLegendRect.w - row) / 2;
  for (const Family& f : kFamilies) {
    const std::string n = "legend" + std::to_string(f.number);
    auto swatch = rt.make<runtime::DisplayObject>(n);
    swatch->set_paint(runtime::Paint::box(centred(kSwatch, kSwatch), f.colour, kOutline, kRim, 9));
    // The swatch's origin is its middle, while x is its left edge, hence the half swatch added.
    swatch->set_position({x + kSwatch / 2, kSwatchTop + kSwatch / 2});
    swatch->set_mouse_enabled(false);
    swatch->add_child(centred_text(rt, n + "_txt", centred(kSwatch, kDigitSize * 1.25), kDigitSize,
                                   true, f.digit, std::to_string(f.number)));
    p->add_child(swatch);
    // Half a gap wider than the swatch on either side, so neighbouring words' boxes, 62 wide at a
    // step of 62, meet but never overlap.
    p->add_child(centred_text(
        rt, n + "_name_txt", {x - kSwatchGap / 2, kWordTop, kSwatch + kSwatchGap, kWordSize * 1.25},
        kWordSize, false, theme.ink, f.word));
    x += kSwatch + kSwatchGap;
  }
  return p;
}

// Paths and size must match what make_how_to draws, as both join the same prefix to the same
// table.
std::vector<runtime::ArtUse> how_to_art(const std::string& engine_art) {
  std::vector<runtime::ArtUse> uses;
  for (const HowToLine& line : kHowTo) {
    uses.push_back({engine_art + line.picture, kPictureSize, kPictureSize});
  }
  return uses;
}

}  // namespace engine
