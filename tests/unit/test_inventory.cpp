// The inventory bar and the use of items: collecting with the fly-in, scrolling the strip,
// removal that closes the gap, and dragging items onto targets under the scenes' use rules.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/feedback.h"
#include "engine/game_root.h"
#include "engine/inventory.h"
#include "engine/kinds.h"
#include "runtime/runtime.h"

namespace engine {
namespace {

using runtime::Clip;
using runtime::ObjectPtr;
using runtime::Point;

// "p1" offers seven items; "p2" to "p4" hold one target each: a door for `key1`, a chest for the
// counted set of gems and an altar for the flagged set of stars. No rule lives in "p1". "p5" is
// the examine view of `coin1`.
constexpr const char* kLayout = R"(
scene p1
  put key1 items/key1.svg 100 100 50 50
  put gem1 items/gem.svg 200 100 50 50
  put gem2 items/gem.svg 300 100 50 50
  put gem3 items/gem.svg 400 100 50 50
  put star1 items/star.svg 500 100 50 50
  put star2 items/star.svg 600 100 50 50
  put coin1 items/coin.svg 100 250 50 50
scene p2
  put door - 500 100 100 150 clip door
scene p3
  put chest - 500 100 150 150 clip chest
scene p4
  put altar - 500 100 150 150 clip altar
scene p5
  put coin_large items/coin.svg 300 100 200 200 static
  put closebtn art/close.svg 700 20 56 56
clip door 3
  put leaf art/door.svg 0 0 100 150 frames 1-3
clip chest 3
  put box art/chest.svg 0 0 150 150 frames 1-3
  put gem1 items/gem.svg 10 10 30 30 frames 1-3 hidden
  put gem2 items/gem.svg 60 10 30 30 frames 1-3 hidden
  put gem3 items/gem.svg 110 10 30 30 frames 1-3 hidden
clip altar 3
  put slab art/altar.svg 0 0 150 150 frames 1-3
  put star1 items/star.svg 10 10 30 30 frames 1-3 hidden
  put star2 items/star.svg 60 10 30 30 frames 1-3 hidden
)";

constexpr int kVisible = 4;
const std::vector<std::string> kItems = {"key1", "gem1", "gem2", "gem3", "star1", "star2", "coin1"};

GamePackage make_package() {
  GamePackage pkg;
  std::string error;
  auto layout = parse_layout("layout.txt", kLayout, &error);
  EXPECT_TRUE(layout) << error;
  if (layout) pkg.layout = *layout;
  GameDefinition& d = pkg.def;
  d.name = "GameTest";
  d.flow.visible_slots = kVisible;
  for (const std::string& item : kItems) {
    d.fields.push_back({item + "Taken", false});
    d.fields.push_back({item + "Hitted", false});
  }
  d.fields.push_back({"hittedNum1", std::int64_t{0}});
  for (const char* id : kEngineSounds) {
    pkg.sounds.add({id, "", 400});
  }
  SceneSpec p1;
  p1.items = kItems;
  d.scenes[1] = p1;
  for (int k = 2; k <= 4; ++k) d.scenes[k] = SceneSpec{};
  SceneSpec view;
  view.kind = SceneKind::Examine;
  d.scenes[5] = view;
  d.examine_views = {{"p5", {"coin1"}, "", ""}};
  d.rules = {
      {UseRule::Kind::Single, "p2", "door", "key1", 1, ""},
      {UseRule::Kind::CountedSet, "p3", "chest", "gem", 3, "hittedNum1"},
      {UseRule::Kind::FlaggedSet, "p4", "altar", "star", 2, ""},
  };
  // Targets that only stop on their first and last frames.
  d.add_clip("p2", "door", clip_kind(TargetSpec{}));
  d.add_clip("p3", "chest", clip_kind(TargetSpec{}));
  d.add_clip("p4", "altar", clip_kind(TargetSpec{}));
  return pkg;
}

class InventoryTest : public ::testing::Test {
 protected:
  void SetUp() override { start(); }
  void TearDown() override { root->destroy(); }

  // A fresh game on the stage, playing "p1" with its items offered; a table's cases each start
  // one.
  void start() {
    if (root) root->destroy();
    root = rt.make<GameRoot>(pkg);
    rt.stage().add_child(root);
    root->go("init");
    rt.advance(10);  // past the bar's set-up, 1 ms after "init"
    // Offered by the scene's entry; offering again must change nothing.
    for (const std::string& item : kItems) root->inventory().add_list_fun(*root->find(item));
    rt.sounds().take_started();
  }

  // An object of the game by its dotted path.
  ObjectPtr obj(const std::string& path) const { return root->find_path(path); }
  // Where a tap on that object lands: the centre of its bounds on the stage.
  Point centre(const std::string& path) const { return obj(path)->stage_bounds().centre(); }
  // The strip of the bar.
  ObjectPtr strip() const { return obj("invMc.mc"); }
  // The sounds started since the last look.
  std::vector<std::string> sounds() { return rt.sounds().take_started(); }

  // Taps an item in the scene and waits until it has landed.
  void collect(const std::string& name) {
    Point p = centre(name);
    rt.stage().pointer_down(p);
    rt.stage().pointer_up(p);
    rt.advance(600);
  }
  // Collects the first `n` items of "p1", oldest first.
  void collect(int n) {
    for (int i = 0; i < n; ++i) collect(kItems[static_cast<std::size_t>(i)]);
    sounds();
  }
  // Collects these items, in this order.
  void collect(const std::vector<std::string>& names) {
    for (const std::string& name : names) collect(name);
    sounds();
  }
  // Presses a bar item, drags it to `to` and lets go there.
  void drag(const std::string& name, Point to) {
    Point from = centre("invMc.mc." + name);
    rt.stage().pointer_down(from);
    rt.stage().pointer_move({(from.x + to.x) / 2, (from.y + to.y) / 2});
    rt.stage().pointer_move(to);
    rt.stage().pointer_up(to);
  }
  // A target clip of the scene shown now.
  std::shared_ptr<Clip> clip(const std::string& name) const {
    return std::dynamic_pointer_cast<Clip>(obj(name));
  }
  // Holds the pointer over an arrow for `frames` frames, then moves it off.
  void hover(const std::string& arrow, int frames) {
    rt.stage().pointer_move(centre("invMc." + arrow));
    rt.step_frames(frames);
    rt.stage().pointer_move({400, 300});
  }

  GamePackage pkg = make_package();
  runtime::Runtime rt;
  std::shared_ptr<GameRoot> root;
};

TEST_F(InventoryTest, CollectingSoundsTwiceAndFliesIntoTheFirstSlotUnderTheInputLock) {
  Point at = centre("key1");
  runtime::Millis t0 = rt.now();
  rt.stage().pointer_down(at);
  rt.stage().pointer_up(at);
  EXPECT_TRUE(root->var().flag("key1Taken"));
  EXPECT_TRUE(root->input_locked());
  rt.advance(50);
  const auto& log = rt.sounds().log();
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[0].id, "click");
  EXPECT_EQ(log[0].time, t0);
  EXPECT_EQ(log[1].id, "collect");
  EXPECT_EQ(log[1].time, t0 + 50);
  sounds();

  // In flight it sits in the bar itself, shrinking and fading, and nothing takes input.
  rt.advance(450);
  ObjectPtr key = obj("invMc.key1");
  ASSERT_TRUE(key);
  EXPECT_EQ(key->parent(), obj("invMc").get());
  EXPECT_NEAR(key->alpha(), 0.5, 1e-9);
  EXPECT_TRUE(root->input_locked());
  EXPECT_TRUE(root->inventory().names().empty());

  rt.advance(1);  // 501 ms after the press: landed
  EXPECT_FALSE(root->input_locked());
  EXPECT_EQ(key->parent(), strip().get());
  EXPECT_EQ(key->x(), 100);
  EXPECT_EQ(key->y(), 0);
  EXPECT_EQ(key->field("vx"), 100);
  EXPECT_EQ(key->field("vy"), 0);
  EXPECT_NEAR(key->width(), 50, 1e-9);
  EXPECT_NEAR(key->height(), 50, 1e-9);
  EXPECT_EQ(key->alpha(), 1);
  EXPECT_EQ(key->stage_bounds().centre(), (Point{150, 445}));
  EXPECT_TRUE(key->hand_cursor());
  EXPECT_EQ(root->inventory_names(), std::vector<std::string>{"key1"});

  // The next item pushes the older one a slot to the right over half a second.
  Point gem = centre("gem1");
  rt.stage().pointer_down(gem);
  rt.stage().pointer_up(gem);
  EXPECT_EQ(key->field("vx"), 200);
  rt.advance(501);
  EXPECT_EQ(key->x(), 200);
  EXPECT_EQ(obj("invMc.mc.gem1")->x(), 100);
  EXPECT_EQ(root->inventory().names(), (std::vector<std::string>{"key1", "gem1"}));
}

TEST_F(InventoryTest, DuringTheFlyInABarItemCannotBePickedUp) {
  collect(1);
  Point gem = centre("gem1");
  rt.stage().pointer_down(gem);
  rt.stage().pointer_up(gem);
  sounds();
  Point key = centre("invMc.mc.key1");
  rt.stage().pointer_down(key);
  rt.stage().pointer_up(key);
  EXPECT_TRUE(sounds().empty());
  EXPECT_FALSE(root->inventory().dragging());
}

TEST_F(InventoryTest, ArrowsScrollOnlyAsFarAsTheItemsBeyondTheVisibleSlots) {
  struct Case {
    int items;
    double lowest;
  } cases[] = {{2, 0}, {kVisible, 0}, {kVisible + 2, -200}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.items);
    start();
    collect(c.items);
    hover("Lbtn", 40);
    EXPECT_EQ(strip()->field("vx"), c.lowest);
    rt.step_frames(60);  // the strip eases after its target
    EXPECT_NEAR(strip()->x(), c.lowest, 0.5);
    hover("Rbtn", 40);
    EXPECT_EQ(strip()->field("vx"), 0);
  }
}

TEST_F(InventoryTest, TheLeftArrowMovesTheTargetTenPerFrameAndANewItemResetsTheStrip) {
  collect(kVisible + 2);
  hover("Lbtn", 5);
  EXPECT_EQ(strip()->field("vx"), -50);
  rt.step_frames(30);
  EXPECT_LT(strip()->x(), -40);
  Point coin = centre("coin1");
  rt.stage().pointer_down(coin);
  rt.stage().pointer_up(coin);
  EXPECT_EQ(strip()->field("vx"), 0);
  EXPECT_EQ(strip()->x(), 0);
  rt.advance(501);
  EXPECT_EQ(obj("invMc.mc.coin1")->stage_bounds().centre(), (Point{150, 445}));
}

TEST_F(InventoryTest, RemovingAnItemMovesOnlyTheOlderOnesALeft) {
  // Three items: key1 (oldest) at 300, gem1 at 200, gem2 (newest) at 100.
  struct Case {
    const char* removed;
    std::vector<std::string> left;
    std::vector<double> slots;
  } cases[] = {
      {"key1", {"gem1", "gem2"}, {200, 100}},
      {"gem2", {"key1", "gem1"}, {200, 100}},
      {"gem1", {"key1", "gem2"}, {200, 100}},
      {"nothing", {"key1", "gem1", "gem2"}, {300, 200, 100}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.removed);
    start();
    collect(3);
    root->inventory().remove_inv_item(c.removed);
    if (std::string(c.removed) != "nothing") {
      EXPECT_EQ(obj(c.removed), nullptr);
    }
    rt.advance(600);
    EXPECT_EQ(root->inventory().names(), c.left);
    for (std::size_t i = 0; i < c.left.size(); ++i) {
      ObjectPtr item = obj("invMc.mc." + c.left[i]);
      EXPECT_EQ(item->field("vx"), c.slots[i]) << c.left[i];
      EXPECT_EQ(item->x(), c.slots[i]) << c.left[i];
    }
  }
}

TEST_F(InventoryTest, RemovingWhileScrolledHalfASlotBringsTheTargetToTheStart) {
  collect(kVisible + 2);
  hover("Lbtn", 5);
  ASSERT_EQ(strip()->field("vx"), -50);
  root->inventory().remove_inv_item("gem1");
  rt.advance(500);
  EXPECT_EQ(strip()->field("vx"), -50);
  rt.advance(1);
  EXPECT_EQ(strip()->field("vx"), 0);
}

TEST_F(InventoryTest, ATapOnABarItemCatchesItAndDropsItBackInItsSlot) {
  collect(2);
  Point key = centre("invMc.mc.key1");
  rt.stage().pointer_down(key);
  EXPECT_TRUE(root->inventory().dragging());
  ObjectPtr held = obj("invMc.key1");
  EXPECT_EQ(held->parent(), obj("invMc").get());
  rt.stage().pointer_move({300, 200});
  EXPECT_EQ(held->local_to_stage({0, 0}), (Point{300, 200}));  // its origin on the pointer
  rt.stage().pointer_move(key);
  rt.stage().pointer_up(key);
  EXPECT_EQ(sounds(), (std::vector<std::string>{"catch", "dropfail"}));
  EXPECT_FALSE(root->inventory().dragging());
  EXPECT_EQ(held->parent(), strip().get());
  EXPECT_EQ(held->x(), 200);
  EXPECT_EQ(held->y(), 0);
  EXPECT_EQ(root->inventory().names(), (std::vector<std::string>{"key1", "gem1"}));
}

TEST_F(InventoryTest, TheRightItemOnItsTargetIsUsedAndTheTargetPlays) {
  collect(2);
  root->go("p2");
  drag("key1", centre("door"));
  EXPECT_EQ(sounds(), (std::vector<std::string>{"catch", "drop"}));
  EXPECT_TRUE(root->var().flag("key1Hitted"));
  EXPECT_EQ(clip("door")->current_frame(), 2);
  EXPECT_TRUE(clip("door")->playing());
  EXPECT_EQ(obj("key1"), nullptr);
  EXPECT_EQ(root->inventory().names(), std::vector<std::string>{"gem1"});
  rt.advance(600);
  EXPECT_EQ(obj("invMc.mc.gem1")->x(), 100);  // it was newer than the key: it stays
}

TEST_F(InventoryTest, AnyOtherDropIsAMissAndTheItemGoesBack) {
  struct Case {
    const char* name;
    const char* scene;
    bool played_target;
    Point drop;
  } cases[] = {
      {"the target has already played", "p2", true, {550, 175}},
      {"away from the target", "p2", false, {150, 300}},
      {"a scene whose rule wants gems", "p3", false, {575, 175}},
      {"a scene without a rule", "p1", false, {550, 175}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    start();
    collect(2);
    root->go(c.scene);
    if (c.played_target) clip("door")->goto_and_stop(3);
    drag("key1", c.drop);
    EXPECT_EQ(sounds(), (std::vector<std::string>{"catch", "dropfail"}));
    EXPECT_FALSE(root->var().flag("key1Hitted"));
    ObjectPtr key = obj("invMc.mc.key1");
    ASSERT_TRUE(key);
    EXPECT_EQ(key->x(), 200);
    EXPECT_EQ(root->inventory().names(), (std::vector<std::string>{"key1", "gem1"}));
  }
}

TEST_F(InventoryTest, PiecesOfASetGoInInAnyOrderAndTheTargetPlaysOnTheLast) {
  struct Case {
    const char* scene;
    const char* target;
    std::vector<std::string> order;
    bool counted;
  } cases[] = {
      {"p3", "chest", {"gem3", "gem1", "gem2"}, true},
      {"p4", "altar", {"star2", "star1"}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.target);
    start();
    collect(c.order);
    root->go(c.scene);
    auto target = clip(c.target);
    for (std::size_t i = 0; i < c.order.size(); ++i) {
      const std::string& piece = c.order[i];
      drag(piece, target->stage_bounds().centre());
      EXPECT_EQ(sounds(), (std::vector<std::string>{"catch", "drop"})) << piece;
      EXPECT_TRUE(root->var().flag(piece + "Hitted")) << piece;
      EXPECT_TRUE(target->find(piece)->visible()) << piece;
      if (c.counted) {
        EXPECT_EQ(root->var().number("hittedNum1"), static_cast<int>(i) + 1);
      }
      bool last = i + 1 == c.order.size();
      EXPECT_EQ(target->current_frame(), last ? 2 : 1) << piece;
      EXPECT_EQ(target->playing(), last) << piece;
      rt.advance(600);
    }
  }
}

TEST_F(InventoryTest, AnExaminedItemIsDraggedHiddenAndGoesBackHidden) {
  collect(std::vector<std::string>{"key1", "coin1"});
  rt.stage().pointer_down(centre("invMc.mc.coin1"));
  EXPECT_EQ(root->scene_label(), "p5");
  EXPECT_EQ(root->var().text(Var::kCframe), "p1");
  ObjectPtr coin = obj("invMc.coin1");
  ASSERT_TRUE(coin);
  EXPECT_FALSE(coin->visible());
  EXPECT_TRUE(root->inventory().dragging());
  rt.stage().pointer_move({400, 200});
  rt.stage().pointer_up({400, 200});
  EXPECT_EQ(sounds(), (std::vector<std::string>{"catch", "dropfail"}));
  EXPECT_EQ(coin->parent(), strip().get());
  EXPECT_EQ(coin->x(), 100);
  EXPECT_FALSE(coin->visible());
}

TEST_F(InventoryTest, LeavingTheStageWhileDraggingReturnsTheItemSilently) {
  collect(2);
  rt.stage().pointer_down(centre("invMc.mc.key1"));
  rt.stage().pointer_move({400, 200});
  sounds();
  rt.stage().pointer_leave();
  EXPECT_FALSE(root->inventory().dragging());
  ObjectPtr key = obj("invMc.mc.key1");
  ASSERT_TRUE(key);
  EXPECT_EQ(key->parent(), strip().get());
  EXPECT_EQ(key->x(), 200);
  rt.stage().pointer_up({400, 200});  // a release after coming back does nothing
  EXPECT_TRUE(sounds().empty());
  EXPECT_EQ(key->x(), 200);
}

TEST_F(InventoryTest, AnItemBackInItsSlotLosesItsRollOverGlowAtOnce) {
  // Dropped without effect, or brought back by the pointer leaving the stage: either way it goes
  // back from under the pointer, with no roll-out.
  for (bool leave : {false, true}) {
    SCOPED_TRACE(leave ? "left the stage" : "dropped");
    start();
    collect(2);
    Point from = centre("invMc.mc.key1");
    rt.stage().pointer_move(from);
    ObjectPtr key = obj("invMc.mc.key1");
    ASSERT_TRUE(key);
    EXPECT_TRUE(key->glow().has_value());
    rt.stage().pointer_down(from);
    rt.stage().pointer_move({150, 300});
    if (leave) {
      rt.stage().pointer_leave();
    } else {
      rt.stage().pointer_up({150, 300});
    }
    EXPECT_EQ(key->parent(), strip().get());
    EXPECT_FALSE(key->glow().has_value());
    rt.stage().pointer_move({150, 250});
    rt.stage().pointer_move(from);
    EXPECT_TRUE(key->glow().has_value());  // a new roll-over lights it again
  }
}

TEST_F(InventoryTest, PressingABarItemWhileAnotherIsHeldDoesNothing) {
  collect(2);
  ObjectPtr key = obj("invMc.mc.key1");
  ObjectPtr gem = obj("invMc.mc.gem1");
  Point gem_at = gem->stage_bounds().centre();
  rt.stage().pointer_down(key->stage_bounds().centre());
  rt.stage().pointer_down(gem_at);  // a second press without a release
  EXPECT_EQ(sounds(), std::vector<std::string>{"catch"});
  EXPECT_EQ(gem->parent(), strip().get());
  EXPECT_EQ(key->parent(), obj("invMc").get());
  rt.stage().pointer_up(gem_at);
  EXPECT_EQ(sounds(), std::vector<std::string>{"dropfail"});
  EXPECT_EQ(key->x(), 200);
  EXPECT_EQ(gem->x(), 100);
}

TEST_F(InventoryTest, OnlyADropOverTheSceneShakesRedAndItEndsUprightWhereItWas) {
  // Whether the item answers "no" (a shake and a red light) or lights for a moment after each
  // way of letting it go; scripts read its x, y and vx right after a miss, so the shake turns it
  // about its middle and moves nothing.
  enum class Way { OverTheScene, Tap, BackOntoTheBar, LeftTheStage, Examined };
  struct Case {
    const char* name;
    Way way;
    bool shakes;
    bool lights;
  } cases[] = {
      {"let go over the scene", Way::OverTheScene, true, false},
      {"a tap in its slot", Way::Tap, false, true},
      {"dragged off and let go back on the bar", Way::BackOntoTheBar, false, true},
      {"the pointer left the stage", Way::LeftTheStage, false, false},
      {"examined, so hidden in its slot", Way::Examined, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    start();
    collect(std::vector<std::string>{"key1", "coin1"});
    const std::string name = c.way == Way::Examined ? "coin1" : "key1";
    ObjectPtr item = obj("invMc.mc." + name);
    const Point slot{item->x(), item->y()};
    const double vx = item->field("vx");
    const Point from = centre("invMc.mc." + name);
    rt.stage().pointer_down(from);
    rt.stage().pointer_move({400, 200});
    switch (c.way) {
      case Way::OverTheScene:
      case Way::Examined:
        rt.stage().pointer_up({400, 200});
        break;
      case Way::Tap:
        rt.stage().pointer_move(from);
        rt.stage().pointer_up(from);
        break;
      case Way::BackOntoTheBar:
        rt.stage().pointer_move({from.x + 60, from.y + 10});
        rt.stage().pointer_up({from.x + 60, from.y + 10});
        break;
      case Way::LeftTheStage:
        rt.stage().pointer_leave();
        break;
    }
    ASSERT_EQ(item->parent(), strip().get());
    EXPECT_EQ(item->x(), slot.x);
    EXPECT_EQ(item->y(), slot.y);
    EXPECT_EQ(item->field("vx"), vx);
    rt.step_frames(2);
    EXPECT_EQ(item->rotation() != 0, c.shakes);
    EXPECT_EQ(item->find("no_light") != nullptr, c.shakes);
    EXPECT_EQ(item->find("press_light") != nullptr, c.lights);
    EXPECT_EQ(item->x(), slot.x);
    EXPECT_EQ(item->stage_bounds().centre(), from);  // it turns about its middle
    rt.advance(feedback::kNoTime + 100);
    EXPECT_EQ(item->rotation(), 0);
    // The shake is over; the red light stays a while in the slot, for a look down at the bar.
    EXPECT_EQ(item->find("no_light") != nullptr, c.shakes);
    EXPECT_EQ(item->find("press_light"), nullptr);
    rt.advance(feedback::kRefusedItemTime);
    EXPECT_EQ(item->find("no_light"), nullptr);
    EXPECT_EQ(item->x(), slot.x);
    EXPECT_EQ(item->y(), slot.y);
    EXPECT_FALSE(item->glow().has_value());
  }
}

TEST_F(InventoryTest, APressOnAShakingItemEndsItsNoBeforeTheDrag) {
  collect(2);
  ObjectPtr key = obj("invMc.mc.key1");
  Point from = centre("invMc.mc.key1");
  drag("key1", {400, 200});
  rt.step_frames(1);
  ASSERT_NE(key->rotation(), 0);
  rt.stage().pointer_down(from);
  EXPECT_EQ(key->rotation(), 0);
  EXPECT_EQ(key->find("no_light"), nullptr);
  // Held, it stays upright while the shake's time runs out.
  rt.stage().pointer_move({300, 250});
  for (int i = 0; i < 12; ++i) {
    rt.step_frames(1);
    EXPECT_EQ(key->rotation(), 0) << i;
  }
  EXPECT_EQ(key->local_to_stage({0, 0}), (Point{300, 250}));
}

TEST_F(InventoryTest, WhatTakesAnItemGlowsWarmForAMoment) {
  // A single rule's target as it starts to play; a set's piece as it shows in place, and its
  // target.
  struct Case {
    const char* scene;
    const char* item;
    std::vector<std::string> glowing;
  } cases[] = {
      {"p2", "key1", {"door"}},
      {"p3", "gem2", {"chest", "chest.gem2"}},
      {"p4", "star1", {"altar", "altar.star1"}},
  };
  const runtime::Glow warm = feedback::halo(feedback::kYesLight, 3);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.item);
    start();
    collect(std::vector<std::string>{c.item});
    root->go(c.scene);
    drag(c.item, obj(c.glowing[0])->stage_bounds().centre());
    ASSERT_EQ(sounds(), (std::vector<std::string>{"catch", "drop"}));
    for (const std::string& path : c.glowing) EXPECT_EQ(obj(path)->glow(), warm) << path;
    rt.advance(feedback::kYesTime);
    for (const std::string& path : c.glowing) EXPECT_FALSE(obj(path)->glow()) << path;
  }
}

TEST_F(InventoryTest, AnItemThatOpensAViewWearsAMarkInsideItsBounds) {
  collect(std::vector<std::string>{"key1", "coin1"});
  ObjectPtr coin = obj("invMc.mc.coin1");
  ObjectPtr key = obj("invMc.mc.key1");
  EXPECT_EQ(key->find("examine_mark"), nullptr);
  ObjectPtr mark = coin->find("examine_mark");
  ASSERT_TRUE(mark);
  // Its bounds, so its overlap with targets and the point a tap aims at, are an unmarked item's.
  EXPECT_EQ(coin->stage_bounds(), (runtime::Rect{125, 420, 50, 50}));
  EXPECT_EQ(key->stage_bounds(), (runtime::Rect{225, 420, 50, 50}));
  runtime::Rect m = mark->stage_bounds();
  EXPECT_NEAR(m.x, 125, 1e-9);
  EXPECT_NEAR(m.y + m.h, 470, 1e-9);
  EXPECT_NEAR(m.w, 20, 1e-9);
  // A press on the mark is a press on the coin.
  EXPECT_EQ(rt.stage().hit_test(m.centre()), coin);
}

TEST_F(InventoryTest, AStillBarWithItsCountsShowingChangesNothingFrameAfterFrame) {
  collect(kVisible + 2);
  hover("Lbtn", 10);   // a slot along: an item out of sight on each side
  rt.step_frames(60);  // two seconds: the strip has eased all the way
  ASSERT_TRUE(obj("invMc.Lcount")->visible());
  ASSERT_TRUE(obj("invMc.Rcount")->visible());
  // Between two ticks of the clock (the play began at 0 ms) nothing the bar does each frame
  // touches the picture.
  rt.advance(1000 - rt.now() % 1000 + 10);
  std::uint64_t before = rt.changes();
  rt.step_frames(20);
  EXPECT_EQ(rt.changes(), before);
  // Nor does it ask for frames: the window may sleep until the clock's next tick.
  EXPECT_FALSE(rt.events().any_broadcast(runtime::EventType::Frame));
  // An arrow held wakes it, and it sleeps again once the strip has eased to its new place.
  hover("Lbtn", 10);
  EXPECT_EQ(strip()->field("vx"), -200);  // at the end: two slots along
  rt.step_frames(60);
  EXPECT_FALSE(rt.events().any_broadcast(runtime::EventType::Frame));
  EXPECT_EQ(strip()->x(), -200);
  EXPECT_TRUE(obj("invMc.Lcount")->visible());
  EXPECT_FALSE(obj("invMc.Rcount")->visible());
}

TEST_F(InventoryTest, GameOverEmptiesTheBarEvenOfAnItemInFlight) {
  collect(2);
  Point coin = centre("coin1");
  rt.stage().pointer_down(coin);
  rt.stage().pointer_up(coin);  // still flying at game over
  root->goverFunc();
  EXPECT_TRUE(root->inventory().names().empty());
  EXPECT_FALSE(root->input_locked());
  rt.advance(600);
  EXPECT_TRUE(root->inventory().names().empty());
  EXPECT_EQ(obj("coin1"), nullptr);
}

}  // namespace
}  // namespace engine
