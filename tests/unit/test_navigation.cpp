// Moving between scenes through a game root: arrows, hotspots by rooms and by number, the back
// button, and examine views opened from the bar and closed by their close rule.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/game_root.h"
#include "engine/layout.h"
#include "engine/navigation.h"
#include "runtime/runtime.h"
#include "tests/unit/game_fixture.h"

namespace engine {
namespace {

using runtime::ObjectPtr;
using runtime::Point;

// Rooms p1 to p3; close-ups p4 (back to p1), p5 (in no back list), p7 (back to p2); the examine
// view p6, opened by key1 and key2.
constexpr const char* kLayout = R"(scene p1
  put wall - 0 0 800 410 static
  put hit1 art/hit1.svg 100 100 100 100
  put hit2 art/hit2.svg 300 100 100 100
  put key1_pic art/key1_pic.svg 500 100 50 50
scene p2
  put wall - 0 0 800 410 static
  put hit4 art/hit4.svg 100 100 100 100
  put door_pic art/door_pic.svg 500 100 50 50
scene p3
  put wall - 0 0 800 410 static
  put hitg art/hitg.svg 300 100 100 100
scene p4
  put wall - 0 0 800 410 static
  put key1 art/key1.svg 200 200 50 50
  put key2 art/key2.svg 400 200 50 50
scene p5
  put wall - 0 0 800 410 static
scene p6
  put wall - 0 0 800 410 static
  put closebtn art/closebtn.svg 700 60 56 56
scene p7
  put wall - 0 0 800 410 static
)";

GameDefinition definition() {
  GameDefinition d;
  d.name = "NavGame";
  d.fields = {{"key1Taken", false},  {"key2Taken", false}, {"key1Hitted", false},
              {"key2Hitted", false}, {"doorOpen", false},  {"clueseen1", false}};
  d.scenes[1] = {SceneKind::Room, false, true, {{"key1_pic", "key1"}}, {}, {}, {}, {}};
  d.scenes[2] = {SceneKind::Room, true, true, {}, {}, {}, {}, {}};
  d.scenes[3] = {SceneKind::Room, true, false, {}, {}, {}, {}, {}};
  d.scenes[4] = {SceneKind::CloseUp, false, false, {}, {"key1", "key2"}, {"clueseen1"}, {}, {}};
  d.scenes[5] = {SceneKind::CloseUp, false, false, {}, {}, {}, {}, {}};
  d.scenes[6] = {SceneKind::Examine, false, false, {}, {}, {}, {}, {}};
  d.scenes[7] = {SceneKind::CloseUp, false, false, {}, {}, {}, {}, {}};
  // hit2 of p1 is in no table.
  d.hotspots["p1"] = {{1, "p4"}};
  d.hotspots["p2"] = {{4, "p5"}};
  d.right_arrows = {{"p1", "p2"}, {"p2", "p3"}};
  d.left_arrows = {{"p2", "p1"}, {"p3", "p2"}};
  d.back_lists[0] = {4};
  d.back_lists[1] = {7};
  d.examine_views = {{"p6", {"key1", "key2"}, "doorOpen", "key1"}};
  return d;
}

class NavigationTest : public ::testing::Test {
 protected:
  // Starts a play of `def` at "p1".
  void start(GameDefinition def) {
    std::string error;
    auto layout = parse_layout("layout.txt", kLayout, &error);
    ASSERT_TRUE(layout) << error;
    package_.layout = *layout;
    package_.def = std::move(def);
    fixture::add_engine_sounds(package_.sounds);
    root_ = fixture::start_play(rt_, package_);
    ASSERT_EQ(root_->scene_label(), "p1");
  }

  ObjectPtr at(const std::string& path) { return root_->find_path(path); }
  bool shown(const std::string& path) {
    ObjectPtr o = at(path);
    EXPECT_TRUE(o) << path;
    return o && o->visible();
  }
  Point centre(const std::string& path) {
    ObjectPtr o = at(path);
    EXPECT_TRUE(o) << path;
    return o ? o->stage_bounds().centre() : Point{};
  }
  void press(const std::string& path) {
    Point p = centre(path);
    rt_.stage().pointer_move(p);
    rt_.stage().pointer_down(p);
  }
  void release() { rt_.stage().pointer_up(rt_.stage().pointer()); }
  void tap(const std::string& path) {
    press(path);
    release();
  }
  std::string scene() const { return root_->scene_label(); }

  // From "p1" to the close-up p4, collecting both keys into the bar, and staying there.
  void collect_keys() {
    tap("hit1");
    ASSERT_EQ(scene(), "p4");
    tap("key1");
    rt_.advance(600);
    tap("key2");
    rt_.advance(600);
    ASSERT_EQ(root_->inventory_names(), (std::vector<std::string>{"key1", "key2"}));
  }
  ObjectPtr bar_item(const std::string& name) { return at("invMc.mc." + name); }

  runtime::Runtime rt_;
  GamePackage package_;
  std::shared_ptr<GameRoot> root_;
};

TEST_F(NavigationTest, ArrowsAndTheBackButtonShowAsEachSceneSays) {
  start(definition());
  EXPECT_FALSE(shown("left_btn"));
  EXPECT_TRUE(shown("right_btn"));
  EXPECT_FALSE(shown("back_btn"));
  tap("right_btn");
  EXPECT_EQ(scene(), "p2");
  EXPECT_TRUE(shown("left_btn"));
  EXPECT_TRUE(shown("right_btn"));
  tap("right_btn");
  EXPECT_EQ(scene(), "p3");
  EXPECT_FALSE(shown("right_btn"));
  tap("left_btn");
  tap("left_btn");
  EXPECT_EQ(scene(), "p1");
  // An arrow shown on a scene missing from its table does not move.
  root_->go("p4");
  at("right_btn")->set_visible(true);
  tap("right_btn");
  EXPECT_EQ(scene(), "p4");
}

TEST_F(NavigationTest, HotspotsByRoomsGoWhereTheRoomsTableSays) {
  start(definition());
  EXPECT_TRUE(at("hit1")->hand_cursor());
  tap("hit2");  // in no table
  EXPECT_EQ(scene(), "p1");
  tap("hit1");
  EXPECT_EQ(scene(), "p4");
  EXPECT_FALSE(shown("left_btn"));
  EXPECT_FALSE(shown("right_btn"));
  EXPECT_TRUE(shown("back_btn"));
  EXPECT_TRUE(root_->var().flag("clueseen1"));
  tap("back_btn");
  EXPECT_EQ(scene(), "p1");
  EXPECT_FALSE(shown("back_btn"));
  // Each entry subscribes once: one press handler however often the room was shown.
  EXPECT_EQ(rt_.events().count_on(*at("hit1"), runtime::EventType::Press), 1u);
  tap("right_btn");
  tap("hit4");
  EXPECT_EQ(scene(), "p5");
}

TEST_F(NavigationTest, HotspotsByNumberGoToTheSceneThreeOnAndWaitForTheRoomsNextEntry) {
  GameDefinition def = definition();
  def.hotspots_by_number = true;
  def.hotspots.clear();
  start(std::move(def));
  ObjectPtr hit1 = at("hit1");
  EXPECT_FALSE(hit1->hand_cursor());
  EXPECT_EQ(hit1->field("num"), 1);
  EXPECT_EQ(rt_.events().count_on(*hit1, runtime::EventType::Press), 1u);
  tap("hit2");
  EXPECT_EQ(scene(), "p5");
  root_->go("p1");
  EXPECT_EQ(rt_.events().count_on(*at("hit1"), runtime::EventType::Press), 1u);
  tap("hit1");
  EXPECT_EQ(scene(), "p4");
  tap("back_btn");
  tap("hit1");  // shown again, so pressable again
  EXPECT_EQ(scene(), "p4");
  tap("back_btn");
  tap("right_btn");
  tap("hit4");
  EXPECT_EQ(scene(), "p7");
  tap("back_btn");
  EXPECT_EQ(scene(), "p2");
}

TEST_F(NavigationTest, ABackButtonOnASceneInNoBackListStays) {
  start(definition());
  root_->go("p5");
  ASSERT_TRUE(shown("back_btn"));
  tap("back_btn");
  EXPECT_EQ(scene(), "p5");
  // A second "init" builds the lists anew rather than adding to them, and wires once.
  root_->go("init");
  root_->go("p7");
  EXPECT_EQ(rt_.events().count_on(*at("back_btn"), runtime::EventType::Click), 1u);
  tap("back_btn");
  EXPECT_EQ(scene(), "p2");
}

TEST_F(NavigationTest, RoomsHideThePicturesOfTakenItems) {
  start(definition());
  EXPECT_TRUE(shown("key1_pic"));
  root_->var().set_flag("key1Taken", true);
  root_->go("p4");
  root_->go("p1");
  EXPECT_FALSE(shown("key1_pic"));
}

TEST_F(NavigationTest, ObjectsFollowTheirFlagsOnEachEntryAndLinksGoOnATap) {
  GameDefinition def = definition();
  // In room 2: hit4 only while the door is shut, the open door's picture only once it is open;
  // in room 3, hitg goes back to room 1 on a completed tap.
  def.scenes[2].shown_while = {{"hit4", "doorOpen", false}, {"door_pic", "doorOpen", true}};
  def.scenes[3].links = {{"hitg", "p1"}};
  start(std::move(def));
  tap("right_btn");
  EXPECT_TRUE(shown("hit4"));
  EXPECT_FALSE(shown("door_pic"));
  root_->var().set_flag("doorOpen", true);
  EXPECT_TRUE(shown("hit4"));  // only a new entry reads the store
  tap("left_btn");
  tap("right_btn");
  EXPECT_FALSE(shown("hit4"));
  EXPECT_TRUE(shown("door_pic"));
  tap("right_btn");
  EXPECT_EQ(scene(), "p3");
  press("hitg");
  EXPECT_EQ(scene(), "p3");  // a press alone does not go
  release();
  EXPECT_EQ(scene(), "p1");
}

TEST_F(NavigationTest, AnObjectNamedByMoreFlagsShowsOnlyWhileEveryOneHolds) {
  GameDefinition def = definition();
  // The open drawer of room 2 with the key in it: once both keys are placed, until key1 is taken.
  def.scenes[2].shown_while = {{"door_pic", "key1Hitted", true},
                               {"door_pic", "key2Hitted", true},
                               {"door_pic", "key1Taken", false}};
  start(std::move(def));
  struct Case {
    bool key1_hitted, key2_hitted, key1_taken, shown;
  };
  for (const Case& c : {Case{false, false, false, false}, Case{true, false, false, false},
                        Case{false, true, false, false}, Case{true, true, false, true},
                        Case{true, true, true, false}}) {
    root_->var().set_flag("key1Hitted", c.key1_hitted);
    root_->var().set_flag("key2Hitted", c.key2_hitted);
    root_->var().set_flag("key1Taken", c.key1_taken);
    root_->go("p1");
    root_->go("p2");
    EXPECT_EQ(shown("door_pic"), c.shown) << c.key1_hitted << c.key2_hitted << c.key1_taken;
  }
}

TEST_F(NavigationTest, AnExaminedItemHidesInItsSlotAndNoSecondViewOpens) {
  start(definition());
  collect_keys();
  ObjectPtr key1 = bar_item("key1");
  ObjectPtr key2 = bar_item("key2");
  ASSERT_TRUE(key1 && key2);
  const Point slot = key1->stage_bounds().centre();
  press("invMc.mc.key1");
  EXPECT_EQ(scene(), "p6");
  EXPECT_EQ(root_->var().text(Var::kCframe), "p4");
  EXPECT_EQ(root_->navigation().zomMc(), key1);
  EXPECT_FALSE(key1->visible());
  EXPECT_FALSE(shown("back_btn"));
  EXPECT_FALSE(shown("left_btn"));
  EXPECT_FALSE(shown("right_btn"));
  EXPECT_TRUE(shown("closebtn"));
  release();
  EXPECT_FALSE(key1->visible());
  EXPECT_EQ(key1->stage_bounds().centre(), slot);
  // Inside the view another examine item only starts a drag.
  press("invMc.mc.key2");
  EXPECT_EQ(scene(), "p6");
  EXPECT_TRUE(key2->visible());
  EXPECT_EQ(root_->navigation().zomMc(), key1);
  EXPECT_EQ(root_->var().text(Var::kCframe), "p4");
  release();
}

// Both close controls with both outcomes of the close rule.
struct CloseCase {
  bool close_on_press;
  bool flag;
};

class CloseTest : public NavigationTest, public ::testing::WithParamInterface<CloseCase> {};

TEST_P(CloseTest, ClosingAViewAppliesItsRuleAndGoesBack) {
  const CloseCase c = GetParam();
  GameDefinition def = definition();
  def.examine_close_on_press = c.close_on_press;
  start(std::move(def));
  collect_keys();
  ObjectPtr key1 = bar_item("key1");
  tap("invMc.mc.key1");
  ASSERT_EQ(scene(), "p6");
  root_->var().set_flag("doorOpen", c.flag);
  ObjectPtr close = at("closebtn");
  press("closebtn");
  if (c.close_on_press) {
    EXPECT_FALSE(close->visible());
    EXPECT_EQ(scene(), "p4");
  } else {
    EXPECT_EQ(scene(), "p6");  // a click closes, not the press alone
    EXPECT_TRUE(close->visible());
  }
  release();
  EXPECT_EQ(scene(), "p4");
  if (c.flag) {
    EXPECT_EQ(root_->inventory_names(), std::vector<std::string>{"key2"});
  } else {
    EXPECT_EQ(root_->inventory_names(), (std::vector<std::string>{"key1", "key2"}));
    EXPECT_TRUE(key1->visible());
  }
  EXPECT_EQ(root_->navigation().zomMc(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Rules, CloseTest,
                         ::testing::Values(CloseCase{true, false}, CloseCase{true, true},
                                           CloseCase{false, false}, CloseCase{false, true}),
                         [](const ::testing::TestParamInfo<CloseCase>& p) {
                           return std::string(p.param.close_on_press ? "Press" : "Click") +
                                  (p.param.flag ? "FlagSet" : "FlagClear");
                         });

}  // namespace
}  // namespace engine
