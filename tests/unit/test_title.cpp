// The title screen of each game as it ships: what it shows reads (text large enough, digits and
// words standing out from what is behind them), its parts keep clear of each other and of the
// buttons, and every picture it shows is one that is got ready before it shows.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "engine/game_root.h"
#include "engine/package.h"
#include "engine/title.h"
#include "games/game1/game1.h"
#include "games/game2/game2.h"
#include "games/game3/game3.h"

namespace games {
namespace {

using runtime::Color;
using runtime::DisplayObject;
using runtime::Rect;

// How much `a` stands out from `b`: the ratio of their relative luminances, each plus 0.05
// (1 to 21; text wants 4.5).
double contrast(Color a, Color b) {
  auto luminance = [](Color c) {
    auto channel = [](std::uint8_t v) {
      double s = v / 255.0;
      return s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(c.r) + 0.7152 * channel(c.g) + 0.0722 * channel(c.b);
  };
  double la = luminance(a), lb = luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// Every object below `o`, and `o`.
void each(DisplayObject& o, const std::function<void(DisplayObject&)>& fn) {
  fn(o);
  for (const auto& child : o.children()) each(*child, fn);
}

TEST(Contrast, TheMeasureOfBlackOnWhiteAndOfAColourOnItself) {
  EXPECT_NEAR(contrast(Color::rgb(0x000000), Color::rgb(0xffffff)), 21, 1e-9);
  EXPECT_NEAR(contrast(Color::rgb(0xd1495b), Color::rgb(0xd1495b)), 1, 1e-9);
  EXPECT_NEAR(contrast(Color::rgb(0xffffff), Color::rgb(0x767676)), 4.54, 0.01);
}

TEST(TitleScreen, EachFamilysNumberStandsOutFromItsSwatch) {
  for (const engine::Family& f : engine::kFamilies) {
    EXPECT_GE(contrast(f.digit, f.colour), 4.5) << f.word;
  }
}

// A game as it ships: its definition and its package folder under games/.
struct Shipped {
  engine::GameDefinition (*define)();
  const char* folder;
};

void PrintTo(const Shipped& game, std::ostream* out) {
  *out << game.folder;
}

// Whether `inner` lies wholly inside `outer`.
bool inside(const Rect& inner, const Rect& outer) {
  return inner.united(outer) == outer;
}

class GameTitle : public ::testing::TestWithParam<Shipped> {
 protected:
  void SetUp() override {
    std::string error;
    package_ =
        engine::load_game_package(GetParam().define(),
                                  {ESCAPE_TRIO_SOURCE "/games/" + std::string(GetParam().folder),
                                   ESCAPE_TRIO_SOURCE "/assets/engine/", "", true},
                                  &error);
    ASSERT_NE(package_, nullptr) << error;
    root_ = rt_.make<engine::GameRoot>(*package_);
    rt_.stage().add_child(root_);
    ASSERT_EQ(root_->current_frame(), engine::GameRoot::kTitleFrame);
  }
  void TearDown() override {
    if (root_) root_->destroy();
  }
  Rect bounds(const std::string& name) {
    runtime::ObjectPtr o = root_->find(name);
    EXPECT_TRUE(o) << name;
    return o ? o->stage_bounds() : Rect{};
  }

  runtime::Runtime rt_;
  std::unique_ptr<engine::GamePackage> package_;
  std::shared_ptr<engine::GameRoot> root_;
};

TEST_P(GameTitle, ItsWordsAreLargeEnoughAndStandOutFromTheirPanels) {
  const engine::Theme& theme = package_->def.theme;
  int texts = 0;
  each(*root_, [&](DisplayObject& o) {
    auto* t = dynamic_cast<runtime::TextField*>(&o);
    if (t == nullptr) return;
    ++texts;
    EXPECT_GE(t->style().size, 16) << t->name();
    EXPECT_TRUE(inside(t->stage_bounds(), {0, 0, 800, 480})) << t->name();
  });
  EXPECT_GT(texts, 0);
  // The panels' words are in the theme's ink, on the theme's panel, which nothing of the picture
  // shows through.
  EXPECT_EQ(theme.panel.a, 255);
  EXPECT_GE(contrast(theme.ink, theme.panel), 4.5);
}

TEST_P(GameTitle, ItsPartsKeepClearOfEachOtherOfTheButtonsAndOfTheHomeCorner) {
  const Rect home{0, 0, 80, 80};
  const Rect stage{0, 0, 800, 480};
  const char* parts[] = {"title_txt", "howto", "legend", "playbtn", "moregames"};
  for (const char* a : parts) {
    Rect ra = bounds(a);
    EXPECT_TRUE(inside(ra, stage)) << a << " leaves the stage";
    EXPECT_FALSE(ra.intersects(home)) << a;
    for (const char* b : parts) {
      if (std::string(a) < b) {
        EXPECT_FALSE(ra.intersects(bounds(b))) << a << " and " << b;
      }
    }
  }
  // Each line of the how-to and each swatch with its word lies inside its panel.
  Rect how_to = bounds("howto");
  for (std::size_t i = 1; i <= engine::kHowTo.size(); ++i) {
    for (const std::string& n :
         {"howto" + std::to_string(i), "howto" + std::to_string(i) + "_txt"}) {
      EXPECT_TRUE(inside(bounds(n), how_to)) << n;
    }
  }
  Rect legend = bounds("legend");
  for (const engine::Family& f : engine::kFamilies) {
    const std::string n = "legend" + std::to_string(f.number);
    EXPECT_TRUE(inside(bounds(n), legend)) << n;
    EXPECT_TRUE(inside(bounds(n + "_name_txt"), legend)) << n;
  }
}

TEST_P(GameTitle, EveryPictureItShowsIsGotReadyBeforeItShows) {
  std::set<std::string> ready;
  for (const runtime::ArtUse& use : engine::GameRoot::title_art(*package_)) ready.insert(use.path);
  int pictures = 0;
  each(*root_, [&](DisplayObject& o) {
    if (o.paint().kind != runtime::Paint::Kind::Image || !o.visible()) return;
    ++pictures;
    if (o.name() == "black_mc") return;  // the fade cover, unseen at rest (alpha 0)
    EXPECT_EQ(ready.count(o.paint().image), 1u) << o.name() << ": " << o.paint().image;
  });
  EXPECT_GT(pictures, 0);
}

INSTANTIATE_TEST_SUITE_P(Games, GameTitle,
                         ::testing::Values(Shipped{&game1, "game1"}, Shipped{&game2, "game2"},
                                           Shipped{&game3, "game3"}),
                         [](const auto& game) { return std::string(game.param.folder); });

}  // namespace
}  // namespace games
