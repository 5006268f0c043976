// The game flow in both of its styles: the title, the instructions' next button with and without
// the fade, the clock, game over with its score, play again, the more-games link.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/game_root.h"
#include "engine/layout.h"
#include "runtime/runtime.h"
#include "tests/unit/game_fixture.h"

namespace engine {
namespace {

using runtime::ObjectPtr;
using runtime::Point;

class FlowTest : public ::testing::TestWithParam<bool> {
 protected:
  // A game of one room whose flow is the first game's (true) or the second game's (false).
  void SetUp() override {
    std::string error;
    auto layout = parse_layout("layout.txt", "scene p1\n  put wall - 0 0 800 410 static\n", &error);
    ASSERT_TRUE(layout) << error;
    package_.layout = *layout;
    package_.def.name = "FlowGame";
    package_.def.scenes[1].kind = SceneKind::Room;
    package_.def.flow.fade = GetParam();
    package_.def.flow.next_with_fade = GetParam();
    package_.def.flow.gameover_delayed = GetParam();
    package_.def.fields = {{"key1Taken", false}};
    package_.store_url = "https://example.org/maker";
    fixture::add_engine_sounds(package_.sounds);
    root_ = std::make_shared<GameRoot>(rt_, package_);
    rt_.stage().add_child(root_);
  }
  void tap(const std::string& name) {
    ObjectPtr o = root_->find(name);
    ASSERT_TRUE(o) << name;
    Point p = o->stage_bounds().centre();
    rt_.stage().pointer_down(p);
    rt_.stage().pointer_up(p);
  }
  std::string text(const std::string& name) {
    auto t = std::dynamic_pointer_cast<runtime::TextField>(root_->find(name));
    return t ? t->text() : "<none>";
  }
  bool first_style() const { return GetParam(); }

  runtime::Runtime rt_;
  GamePackage package_;
  std::shared_ptr<GameRoot> root_;
};

TEST_P(FlowTest, TheTitleWiresItsButtonsAMillisecondLater) {
  EXPECT_EQ(root_->scene_label(), "#1");
  tap("playbtn");  // not wired yet
  EXPECT_EQ(root_->scene_label(), "#1");
  rt_.advance(1);
  tap("moregames");
  EXPECT_EQ(rt_.last_url(), "https://example.org/maker");
  EXPECT_EQ(root_->scene_label(), "#1");  // more games never leaves the scene
  tap("playbtn");
  EXPECT_EQ(root_->scene_label(), "p1");
}

TEST_P(FlowTest, TheInstructionsNextButtonInEachStyle) {
  root_->go("start");
  if (first_style()) {
    // Wired at once; "button", then the fade under the input lock, the scene changing at 301 ms.
    tap("nextbtn");
    EXPECT_EQ(rt_.sounds().take_started(), (std::vector<std::string>{"button"}));
    EXPECT_TRUE(root_->input_locked());
    rt_.advance(300);
    EXPECT_EQ(root_->scene_label(), "start");
    EXPECT_NEAR(root_->find("black_mc")->alpha(), 1, 1e-9);
    rt_.advance(1);
    EXPECT_EQ(root_->scene_label(), "p1");
    rt_.advance(398);
    EXPECT_TRUE(root_->input_locked());
    rt_.advance(2);
    EXPECT_FALSE(root_->input_locked());
    EXPECT_NEAR(root_->find("black_mc")->alpha(), 0, 1e-9);
    return;
  }
  // Wired 1 ms later; "button" and "init" at once; then unsubscribed.
  tap("nextbtn");
  EXPECT_EQ(root_->scene_label(), "start");
  rt_.advance(1);
  tap("nextbtn");
  EXPECT_EQ(rt_.sounds().take_started(), (std::vector<std::string>{"button", "bgsnd"}));
  EXPECT_EQ(root_->scene_label(), "p1");  // "init" passed through at once, its music started
  EXPECT_FALSE(root_->input_locked());
}

TEST_P(FlowTest, TheClockCountsOnlyWhileNotPaused) {
  root_->go("init");
  rt_.advance(59'000);
  EXPECT_EQ(text("time_txt"), "00:59");
  root_->var().set_flag(Var::kPause, true);
  rt_.advance(5'000);
  EXPECT_EQ(text("time_txt"), "00:59");
  root_->var().set_flag(Var::kPause, false);
  rt_.advance(1'000);
  EXPECT_EQ(text("time_txt"), "01:00");
  EXPECT_EQ(GameRoot::clock_text(3599), "59:59");
  EXPECT_EQ(GameRoot::clock_text(6000), "100:00");
}

TEST_P(FlowTest, GameOverScoresAndPlayAgainInEachStyle) {
  root_->go("init");
  rt_.advance(600'000);
  root_->var().set_flag("key1Taken", true);
  root_->goverFunc();
  EXPECT_EQ(root_->scene_label(), "gover");
  EXPECT_TRUE(root_->gameEnd());
  EXPECT_EQ(root_->var().number(Var::kGameScore), 1000);
  EXPECT_EQ(rt_.sounds().playing_count(), 0u);
  if (first_style()) {
    EXPECT_EQ(text("score_txt"), "");  // shown 1 ms after the scene
    rt_.advance(1);
    EXPECT_EQ(text("score_txt"), "1000");
    tap("moregames");
    EXPECT_EQ(rt_.last_url(), "https://example.org/maker");
    tap("playAgain");
    EXPECT_EQ(root_->scene_label(), "start");  // at once
  } else {
    EXPECT_EQ(text("score_txt"), "1000");
    EXPECT_FALSE(root_->find("moregames")->visible());  // no more-games link
    tap("playAgain");
    EXPECT_EQ(root_->scene_label(), "gover");  // the game-over screen stays 301 ms
    tap("playAgain");                          // and a second press does nothing
    rt_.advance(301);
    EXPECT_EQ(root_->scene_label(), "start");
  }
  EXPECT_EQ(rt_.sounds().take_started().back(), "button");
  EXPECT_FALSE(root_->var().flag("key1Taken"));  // the store is back to its start
  EXPECT_EQ(root_->var().number(Var::kGameScore), 0);
}

TEST_P(FlowTest, AnEndBeforeTheFirstTickScoresZero) {
  root_->go("init");
  rt_.advance(999);
  root_->goverFunc();
  EXPECT_EQ(root_->var().number(Var::kGameScore), 0);
}

INSTANTIATE_TEST_SUITE_P(Styles, FlowTest, ::testing::Values(true, false), [](const auto& style) {
  return style.param ? std::string("LikeTheFirstGame") : std::string("LikeTheSecondGame");
});

}  // namespace
}  // namespace engine
