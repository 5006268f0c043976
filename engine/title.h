// What a game's title screen shows over its picture besides its name and buttons: a short
// how-to, a line and a small picture for each thing a player does, and the colour legend of the
// item families shared by the three games.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "engine/game.h"
#include "runtime/art.h"
#include "runtime/runtime.h"

namespace engine {

// A family of items: its number, which every member of it carries, and its colour, which its
// items, their clues and their locks share in all three games.
struct Family {
  int number = 0;
  runtime::Color colour;
  const char* word = "";
  // The number's colour on a swatch of the family's colour: the one of light and dark that
  // stands out from it at least 4.5 to 1.
  runtime::Color digit;
};

inline constexpr runtime::Color kDarkDigit = runtime::Color::rgb(0x000000);
inline constexpr std::array<Family, 5> kFamilies = {{
    {1, runtime::Color::rgb(0xd1495b), "red", kDarkDigit},
    {2, runtime::Color::rgb(0xedae49), "amber", kDarkDigit},
    {3, runtime::Color::rgb(0x66a182), "green", kDarkDigit},
    {4, runtime::Color::rgb(0x2e86ab), "blue", kDarkDigit},
    {5, runtime::Color::rgb(0x8e6c8a), "violet", kDarkDigit},
}};

// One line of the how-to: its picture among the engine's art, and its words.
struct HowToLine {
  const char* picture;
  const char* words;
};

inline constexpr std::array<HowToLine, 4> kHowTo = {{
    {"howto_look.svg", "Tap a thing to look closer"},
    {"howto_take.svg", "Tap an item to take it"},
    {"howto_drag.svg", "Drag it from the bar to where it fits"},
    {"howto_family.svg", "Numbers and colours are families"},
}};

// Where the title screen's parts sit on the stage.
inline constexpr runtime::Rect kTitleNameRect{150, 61, 500, 58};
inline constexpr runtime::Rect kHowToRect{24, 132, 416, 178};
inline constexpr runtime::Rect kLegendRect{452, 132, 324, 178};

// The how-to panel `howto`: its lines `howto1_txt` ... with their pictures `howto1` ...
runtime::ObjectPtr make_how_to(runtime::Runtime& rt, const Theme& theme,
                               const std::string& engine_art);
// The colour legend `legend`: its heading `legend_txt`, and for each family its swatch
// `legend1` ... with its number `legend1_txt` ... and its colour's word `legend1_name_txt` ...
runtime::ObjectPtr make_legend(runtime::Runtime& rt, const Theme& theme);
// The pictures the how-to shows, at their drawn sizes, to get ready before the title shows.
std::vector<runtime::ArtUse> how_to_art(const std::string& engine_art);

}  // namespace engine
