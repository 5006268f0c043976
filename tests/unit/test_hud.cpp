// The heads-up display driven through a game root: the sound toggle and pause in every order,
// the walkthrough text's scroll bar, and the tap effect.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/game_root.h"
#include "engine/hud.h"
#include "engine/layout.h"
#include "runtime/runtime.h"
#include "runtime/words.h"
#include "tests/unit/game_fixture.h"

namespace engine {
namespace {

using runtime::Clip;
using runtime::ObjectPtr;
using runtime::Point;

constexpr const char* kLayout = R"(scene p1
  put wall - 0 0 800 410 static
)";

// A long walkthrough, so that the text needs the scroll bar.
std::string long_walkthrough() {
  std::string text;
  for (int i = 1; i <= 40; ++i) {
    text += "Step " + std::to_string(i) + ": open the drawer in the first room and take the key.\n";
  }
  return text;
}

// A game of one room, played from "init" with sound on.
class HudTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    auto layout = parse_layout("layout.txt", kLayout, &error);
    ASSERT_TRUE(layout) << error;
    package_.layout = *layout;
    package_.def.name = "HudGame";
    package_.def.scenes[1].kind = SceneKind::Room;
    package_.def.walkthrough = long_walkthrough();
    fixture::add_engine_sounds(package_.sounds);
    root_ = fixture::start_play(rt_, package_);
    ASSERT_EQ(root_->scene_label(), "p1");
    rt_.sounds().take_started();
  }

  ObjectPtr at(const std::string& path) {
    ObjectPtr o = root_->find_path(path);
    EXPECT_TRUE(o) << path;
    return o;
  }
  Point centre(const std::string& path) { return at(path)->stage_bounds().centre(); }
  void tap(const std::string& path) {
    Point p = centre(path);
    rt_.stage().pointer_move(p);
    rt_.stage().pointer_down(p);
    rt_.stage().pointer_up(p);
  }
  int mute_frame() { return std::static_pointer_cast<Clip>(at("walkBg.mute"))->current_frame(); }
  bool music() { return rt_.sounds().playing("bgsnd"); }

  // The walkthrough panel slid in, with its scroll bar's parts and measures.
  struct ScrollBar {
    ObjectPtr thumb, content, window;
    double top, range, content_range;
  };
  ScrollBar open_walkthrough() {
    open_options();
    tap("walkBg.textBtn");
    rt_.advance(1000);
    ObjectPtr track = at("walk.track");
    ObjectPtr content = at("walk.content");
    ObjectPtr window = at("walk.window");
    return {at("walk.thumb"), content,         window,
            track->y(),       track->height(), content->height() - window->height()};
  }

  // Each step as a player does it: the options panel is dropped first where its button is needed.
  void open_options() {
    tap("walkthrough");
    rt_.advance(1000);
  }
  void step(const std::string& what) {
    if (what == "pause") {
      open_options();
      tap("walkBg.pauseBtn");
    } else if (what == "resume") {
      tap("pauseMc.btn");
    } else if (what == "mute" && root_->var().flag(Var::kPause)) {
      // Under the pause cover the toggle cannot be reached by a tap; its press still works.
      ObjectPtr mute = at("walkBg.mute");
      runtime::Event e{runtime::EventType::Press, mute, mute.get(), {}};
      rt_.events().dispatch_to(*mute, e);
    } else if (what == "mute") {
      open_options();
      tap("walkBg.mute");
    }
    rt_.advance(600);
  }

  runtime::Runtime rt_;
  GamePackage package_;
  std::shared_ptr<GameRoot> root_;
};

TEST_F(HudTest, StartsWithSoundOnTheCoverHiddenAndThePanelsAway) {
  EXPECT_EQ(mute_frame(), 1);
  EXPECT_TRUE(music());
  EXPECT_FALSE(at("pauseMc")->visible());
  EXPECT_EQ(at("walkBg")->y(), -500);
  EXPECT_EQ(at("walk")->x(), -850);
  EXPECT_FALSE(at("walkBg")->stage_bounds().intersects({0, 0, 800, 480}));
  EXPECT_FALSE(at("walk")->stage_bounds().intersects({0, 0, 800, 480}));
}

TEST_F(HudTest, PausingWithSoundOnSilencesWithoutTurningSoundOff) {
  step("pause");
  EXPECT_TRUE(root_->var().flag(Var::kPause));
  EXPECT_TRUE(at("pauseMc")->visible());
  EXPECT_EQ(at("walkBg")->y(), -500);
  EXPECT_EQ(mute_frame(), 2);
  EXPECT_EQ(root_->soundStatus(), 1);
  EXPECT_FALSE(music());
  rt_.sounds().take_started();
  step("resume");
  EXPECT_FALSE(root_->var().flag(Var::kPause));
  EXPECT_FALSE(at("pauseMc")->visible());
  EXPECT_EQ(mute_frame(), 1);
  // The music starts again from its beginning: a fresh start, not the old voice carried on.
  EXPECT_EQ(rt_.sounds().take_started(), std::vector<std::string>{"bgsnd"});
  EXPECT_TRUE(music());
}

// Sound toggle and pause in every order: where sound and music end up.
TEST_F(HudTest, SoundAndPauseInEveryOrder) {
  struct Case {
    std::vector<std::string> steps;
    int status;
    int frame;
    bool music;
  };
  const Case cases[] = {
      {{"mute"}, 0, 2, false},
      {{"mute", "mute"}, 1, 1, true},
      {{"mute", "pause"}, 0, 2, false},
      {{"mute", "pause", "resume"}, 0, 2, false},
      {{"mute", "pause", "mute"}, 1, 1, true},  // sound on while paused starts the music
      {{"mute", "pause", "mute", "resume"}, 1, 1, true},
      {{"pause", "mute"}, 0, 2, false},
      {{"pause", "mute", "resume"}, 0, 2, false},
      {{"pause", "mute", "mute"}, 1, 1, true},
      {{"pause", "resume", "mute"}, 0, 2, false},
      {{"pause", "resume", "pause", "resume"}, 1, 1, true},
  };
  for (const Case& c : cases) {
    std::string name;
    for (const std::string& s : c.steps) name += s + " ";
    SCOPED_TRACE(name);
    // Each case from a fresh play with sound on.
    root_->set_soundStatus(1);
    root_->var().resetVar();
    root_->go("init");
    rt_.advance(10);
    ASSERT_EQ(mute_frame(), 1);
    for (const std::string& s : c.steps) step(s);
    EXPECT_EQ(root_->soundStatus(), c.status);
    EXPECT_EQ(mute_frame(), c.frame);
    EXPECT_EQ(music(), c.music);
  }
}

TEST_F(HudTest, AnInitWithSoundOffShowsTheToggleOff) {
  step("mute");
  root_->go("init");
  rt_.advance(10);
  EXPECT_EQ(mute_frame(), 2);
  EXPECT_FALSE(music());
  // Subscribed once per play, not once more for each "init".
  step("mute");
  EXPECT_EQ(root_->soundStatus(), 1);
}

TEST_F(HudTest, PanelsSlideInAndOut) {
  tap("walkthrough");
  rt_.advance(1000);
  EXPECT_EQ(at("walkBg")->y(), 0);
  tap("walkBg.closeBtn");
  rt_.advance(500);
  EXPECT_EQ(at("walkBg")->y(), -500);
  open_options();
  tap("walkBg.textBtn");
  rt_.advance(500);
  EXPECT_EQ(at("walkBg")->y(), -500);
  EXPECT_NE(at("walk")->x(), 0);  // a 1 s move, half way
  rt_.advance(500);
  EXPECT_EQ(at("walk")->x(), 0);
  tap("walk.closeBtn");
  rt_.advance(500);
  EXPECT_EQ(at("walk")->x(), -850);
}

TEST_F(HudTest, TheScrollThumbDragsTheTextAndStopsAtTheTrackEnds) {
  auto [thumb, content, window, top, range, content_range] = open_walkthrough();
  ASSERT_GT(range, 0);
  ASSERT_GT(content_range, 0) << "the text should need scrolling";
  EXPECT_EQ(content->y(), window->y());

  // Pressed 10 below the thumb's top: that offset is kept while following.
  Point p = thumb->local_to_stage({15, 10});
  rt_.stage().pointer_move(p);
  rt_.stage().pointer_down(p);
  rt_.stage().pointer_move({p.x, p.y + range / 2});
  EXPECT_DOUBLE_EQ(thumb->y(), top + range / 2);
  EXPECT_DOUBLE_EQ(content->y(), window->y() - content_range / 2);
  // Far below the track, and off to the side: the thumb follows anywhere, to the bottom.
  rt_.stage().pointer_move({20, 470});
  EXPECT_DOUBLE_EQ(thumb->y(), top + range);
  EXPECT_DOUBLE_EQ(content->y(), window->y() - content_range);
  // The last of the text is then inside the window.
  EXPECT_LE(content->stage_bounds().y + content->stage_bounds().h,
            window->stage_bounds().y + window->stage_bounds().h + 10 + 1e-9);
  // Above the top of the track: stopped at the top, the text from its beginning.
  rt_.stage().pointer_move({p.x, 0});
  EXPECT_DOUBLE_EQ(thumb->y(), top);
  EXPECT_DOUBLE_EQ(content->y(), window->y());
  // A release anywhere ends the following.
  rt_.stage().pointer_up({p.x, 0});
  rt_.stage().pointer_move({p.x, 300});
  EXPECT_DOUBLE_EQ(thumb->y(), top);
}

TEST_F(HudTest, TheWheelAndADragOnTheTextScrollItWithinItsEndsAndTheThumbFollows) {
  auto [thumb, content, window, top, range, content_range] = open_walkthrough();
  ASSERT_GT(content_range, 3 * 67.5);
  // How far the text is scrolled, and the thumb's share of its track, which must agree.
  auto scrolled = [&] { return window->y() - content->y(); };
  auto thumb_share = [&] { return (thumb->y() - top) / range; };
  const Point text = window->stage_bounds().centre();
  struct Step {
    const char* what;
    std::function<void()> act;
    double scrolled;  // negative: the end of the text
  } steps[] = {
      {"a wheel step toward the end: three lines", [&] { rt_.stage().pointer_wheel(1); }, 67.5},
      {"two more over the thumb",
       [&] {
         rt_.stage().pointer_move(thumb->stage_bounds().centre());
         rt_.stage().pointer_wheel(2);
       },
       3 * 67.5},
      {"a wheel step back",
       [&] {
         rt_.stage().pointer_move(text);
         rt_.stage().pointer_wheel(-1);
       },
       2 * 67.5},
      {"back far past the start: stops there", [&] { rt_.stage().pointer_wheel(-50); }, 0},
      {"far past the end: stops there", [&] { rt_.stage().pointer_wheel(500); }, -1},
      {"the text dragged down 100: it follows the finger",
       [&] {
         rt_.stage().pointer_down(text);
         rt_.stage().pointer_move({text.x, text.y + 100});
       },
       content_range - 100},
      {"and up past where it was grabbed, off to the side: stops at the end",
       [&] {
         rt_.stage().pointer_move({text.x + 200, text.y - 40});
       },
       -1},
      {"released: a move no longer scrolls",
       [&] {
         rt_.stage().pointer_up({text.x + 200, text.y - 40});
         rt_.stage().pointer_move({text.x, text.y + 150});
       },
       -1},
  };
  rt_.stage().pointer_move(text);
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    step.act();
    const double want = step.scrolled < 0 ? content_range : step.scrolled;
    EXPECT_NEAR(scrolled(), want, 1e-9);
    EXPECT_NEAR(thumb_share(), want / content_range, 1e-9);
  }
  // The wheel off the panel scrolls nothing.
  tap("walk.closeBtn");
  rt_.advance(600);
  rt_.stage().pointer_move(text);
  rt_.stage().pointer_wheel(-3);
  EXPECT_NEAR(scrolled(), content_range, 1e-9);
}

TEST_F(HudTest, TheTextShowsOnlyThroughTheWindowAndReadsDarkOnThePage) {
  ObjectPtr content = at("walk.content");
  ObjectPtr window = at("walk.window");
  auto& text = static_cast<runtime::TextField&>(*content);
  EXPECT_NE(text.text().find("Step 40:"), std::string::npos);
  EXPECT_GE(text.style().size, 18);
  EXPECT_LT(text.style().color.r, 0x60);
  // Whatever holds the text cuts it to the window.
  const runtime::DisplayObject* holder = content->parent();
  ASSERT_TRUE(holder && holder->mask());
  EXPECT_EQ(*holder->mask(),
            (runtime::Rect{window->x(), window->y(), window->width(), window->height()}));
}

// A platform whose text is 30 units a character, far wider than the estimate.
class WideText : public runtime::TextMeasure {
 public:
  double line_width(const std::string& line, const runtime::TextStyle&) override {
    return 30.0 * static_cast<double>(line.size());
  }
};

// The same game with the wide text measure handed to the runtime before the game starts.
class HudMeasureTest : public HudTest {
 protected:
  void SetUp() override {
    rt_.set_text_measure(&wide_);
    HudTest::SetUp();
  }
  void TearDown() override { rt_.set_text_measure(nullptr); }
  WideText wide_;
};

TEST_F(HudMeasureTest, TheWalkthroughIsLaidOutAsThePlatformMeasuresIt) {
  auto& text = static_cast<runtime::TextField&>(*at("walk.content"));
  std::vector<std::string> lines = runtime::wrap_lines(text.text(), false, 0, {});
  ASSERT_GT(lines.size(), 1u);
  std::size_t longest = 0;
  for (const std::string& line : lines) {
    EXPECT_LE(wide_.line_width(line, text.style()), text.box().w) << line;
    longest = std::max(longest, line.size());
  }
  // Lines as long as that measure lets them be: each step's words fill most of a line.
  EXPECT_GE(30.0 * static_cast<double>(longest), 0.75 * text.box().w);
}

TEST_F(HudTest, TheTapEffectPlaysAtEveryPressAndUnderTheInputLockShowsItWaits) {
  auto effect = std::static_pointer_cast<Clip>(at("effect_mc"));
  EXPECT_EQ(effect->current_frame(), 1);
  EXPECT_FALSE(effect->playing());
  rt_.step_frames(3);
  EXPECT_EQ(effect->current_frame(), 1);  // waits until played

  root_->mouse_disable_fun();
  rt_.stage().pointer_down({300, 200});
  rt_.stage().pointer_up({300, 200});
  EXPECT_EQ(effect->x(), 300);
  EXPECT_EQ(effect->y(), 200);
  EXPECT_EQ(effect->current_frame(), 2);
  EXPECT_TRUE(effect->playing());
  // Under the lock the tap shows that it has to wait: the clock ring, not the ring.
  EXPECT_TRUE(effect->find("wait")->visible());
  EXPECT_FALSE(effect->find("ring")->visible());
  rt_.step_frames(20);
  EXPECT_EQ(effect->current_frame(), 14);
  EXPECT_FALSE(effect->playing());
  // The effect never catches a press meant for what lies below it.
  root_->mouse_enable_fun();
  EXPECT_NE(rt_.stage().hit_test({300, 200}).get(), effect.get());
  for (const ObjectPtr& kid : effect->children()) {
    EXPECT_NE(rt_.stage().hit_test({300, 200}), kid);
  }

  // Pressed again at once: it starts over at the new point, the plain ring now.
  rt_.stage().pointer_down({500, 100});
  EXPECT_EQ(effect->current_frame(), 2);
  EXPECT_EQ(effect->x(), 500);
  EXPECT_EQ(effect->y(), 100);
  EXPECT_TRUE(effect->find("ring")->visible());
  EXPECT_FALSE(effect->find("wait")->visible());
}

TEST_F(HudTest, NoTapEffectAfterGameOver) {
  auto effect = std::static_pointer_cast<Clip>(at("effect_mc"));
  root_->goverFunc();
  root_->hud().stag_press_fun({300, 200});
  rt_.stage().pointer_down({300, 200});
  EXPECT_EQ(effect->current_frame(), 1);
  EXPECT_NE(effect->x(), 300);
}

}  // namespace
}  // namespace engine
