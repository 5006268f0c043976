// Pointer input on the stage: hit testing, bubbling, clicks, roll-over and roll-out, dragging.
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "runtime/runtime.h"

namespace runtime {
namespace {

class StageTest : public ::testing::Test {
 protected:
  // A box of art at (x, y) of size w x h, on `parent` (the stage when none).
  ObjectPtr box(const std::string& name, Rect r, DisplayObject* parent = nullptr) {
    auto o = rt.make<DisplayObject>(name);
    o->set_paint(Paint::box({0, 0, r.w, r.h}, Color::rgb(0x808080)));
    o->set_position({r.x, r.y});
    (parent ? *parent : static_cast<DisplayObject&>(rt.stage())).add_child(o);
    return o;
  }
  void log_events(const ObjectPtr& o) {
    for (EventType t : {EventType::Press, EventType::Release, EventType::Click, EventType::RollOver,
                        EventType::RollOut}) {
      o->on(t, [this, t](Event& e) {
        static const char* names[] = {"press", "release", "click", "over", "out"};
        log.push_back(e.current->name() + ":" + names[static_cast<int>(t)] + "@" +
                      e.target->name());
      });
    }
  }
  std::string hit(double x, double y) { return rt.stage().hit_test({x, y})->name(); }

  Runtime rt;
  std::vector<std::string> log;
};

TEST_F(StageTest, HitTestHonoursOrderVisibilityAndBothInputSwitches) {
  auto panel = box("panel", {0, 0, 200, 200});
  auto button = box("button", {10, 10, 50, 50}, panel.get());
  auto cover = box("cover", {0, 0, 100, 100});  // on top of both
  EXPECT_EQ(hit(20, 20), "cover");
  cover->set_mouse_enabled(false);  // input off: transparent, what lies below is reached
  EXPECT_EQ(hit(20, 20), "button");
  cover->set_visible(false);
  cover->set_mouse_enabled(true);
  EXPECT_EQ(hit(20, 20), "button");  // hidden objects take nothing
  panel->set_mouse_children(false);  // the panel takes its children's presses itself
  EXPECT_EQ(hit(20, 20), "panel");
  panel->set_mouse_enabled(false);  // and with its own input off: nothing of it is hit
  EXPECT_EQ(hit(20, 20), "stage");
  EXPECT_EQ(hit(150, 150), "stage");
  panel->set_mouse_enabled(true);
  panel->set_mouse_children(true);
  button->set_mouse_enabled(false);  // a child with input off gives its art to the parent
  EXPECT_EQ(hit(20, 20), "panel");
  EXPECT_EQ(hit(500, 300), "stage");
  auto off = box("off", {0, -500, 300, 100});  // a panel resting above the stage
  EXPECT_EQ(hit(150, -450), "stage");          // no finger reaches it there
}

TEST_F(StageTest, MasksCutHitsAndBoundsAndTransformsApply) {
  auto strip = box("strip", {100, 100, 10, 10});
  strip->set_mask(Rect{0, 0, 60, 60});
  auto item = box("item", {40, 0, 50, 50}, strip.get());
  EXPECT_EQ(hit(145, 120), "item");
  EXPECT_EQ(hit(175, 120), "stage");  // outside the mask
  EXPECT_EQ(strip->stage_bounds(), (Rect{100, 100, 60, 50}));
  strip->set_scale_x(2);
  EXPECT_EQ(item->stage_bounds(), (Rect{180, 100, 100, 50}));
  EXPECT_DOUBLE_EQ(strip->width(), 120);
}

TEST_F(StageTest, EventsBubbleAndClickNeedsTheSameObject) {
  auto panel = box("panel", {0, 0, 300, 300});
  auto a = box("a", {10, 10, 50, 50}, panel.get());
  auto b = box("b", {100, 10, 50, 50}, panel.get());
  log_events(panel);
  log_events(a);
  rt.stage().pointer_down({20, 20});
  rt.stage().pointer_up({20, 20});
  EXPECT_EQ(log, (std::vector<std::string>{"panel:over@panel", "a:over@a", "a:press@a",
                                           "panel:press@a", "a:release@a", "panel:release@a",
                                           "a:click@a", "panel:click@a"}));
  log.clear();
  rt.stage().pointer_down({20, 20});
  rt.stage().pointer_up({120, 20});  // released over b: no click anywhere
  EXPECT_EQ(log,
            (std::vector<std::string>{"a:press@a", "panel:press@a", "a:out@a", "panel:release@b"}));
}

TEST_F(StageTest, RollOverAndOutFollowThePointerAndTheStageEdge) {
  auto a = box("a", {0, 0, 50, 50});
  log_events(a);
  rt.stage().pointer_move({10, 10});
  rt.stage().pointer_move({20, 20});  // still over: nothing new
  rt.stage().pointer_move({80, 80});
  rt.stage().pointer_move({10, 10});
  int leaves = 0;
  rt.stage().on(EventType::Leave, [&](Event&) { ++leaves; });
  rt.stage().pointer_leave();
  EXPECT_EQ(log, (std::vector<std::string>{"a:over@a", "a:out@a", "a:over@a", "a:out@a"}));
  EXPECT_EQ(leaves, 1);
}

TEST_F(StageTest, DragKeepsTheOriginUnderThePointer) {
  auto bar = box("bar", {0, 400, 800, 80});
  auto item = box("item", {100, 10, 50, 50}, bar.get());
  rt.stage().pointer_down({125, 435});
  rt.stage().start_drag(item, true);
  EXPECT_DOUBLE_EQ(item->y(), 35);  // in the bar's space: 435 - 400
  rt.stage().pointer_move({300, 200});
  EXPECT_EQ(item->local_to_stage({0, 0}), (Point{300, 200}));
  rt.stage().stop_drag();
  rt.stage().pointer_move({10, 10});
  EXPECT_DOUBLE_EQ(item->x(), 300);
}

TEST_F(StageTest, PointsFarOffOrNoNumberAreKeptWithinReach) {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    Point given, kept;
  };
  const Case cases[] = {
      {{3e9, -3e9}, {1600, -480}}, {{inf, -inf}, {1600, -480}}, {{nan, nan}, {-800, -480}},
      {{-801, 961}, {-800, 960}},  {{-800, 960}, {-800, 960}},  {{400, 240}, {400, 240}},
  };
  auto piece = box("piece", {0, 0, 10, 10});
  log_events(piece);
  for (const Case& c : cases) {
    rt.stage().pointer_down({0, 0});
    rt.stage().start_drag(piece, true);
    rt.stage().pointer_move(c.given);
    EXPECT_EQ(rt.stage().pointer(), c.kept) << c.given.x << "," << c.given.y;
    EXPECT_EQ(piece->local_to_stage({0, 0}), c.kept) << c.given.x << "," << c.given.y;
    rt.stage().stop_drag();
    rt.stage().pointer_up(c.given);
    EXPECT_EQ(rt.stage().pointer(), c.kept) << c.given.x << "," << c.given.y;
    piece->set_position({0, 0});
  }
  // A press far off reaches nothing, whatever lies at the point it is kept at.
  rt.stage().pointer_move({700, 400});
  log.clear();
  rt.stage().pointer_down({nan, 5});
  rt.stage().pointer_up({-1e300, 5});
  EXPECT_EQ(log, std::vector<std::string>{});
}

TEST_F(StageTest, HandCursorOverObjectsThatAskForIt) {
  auto parent = box("parent", {0, 0, 100, 100});
  auto child = box("child", {10, 10, 20, 20}, parent.get());
  parent->set_hand_cursor(true);
  rt.stage().pointer_move({15, 15});
  EXPECT_TRUE(rt.stage().wants_hand_cursor());
  rt.stage().pointer_move({300, 300});
  EXPECT_FALSE(rt.stage().wants_hand_cursor());
}

TEST_F(StageTest, ActivateAndDeactivateReachEveryHandler) {
  auto a = box("a", {0, 0, 10, 10});
  std::vector<std::string> seen;
  a->on(EventType::Deactivate, [&](Event&) { seen.push_back("a off"); });
  rt.stage().on(EventType::Activate, [&](Event&) { seen.push_back("stage on"); });
  rt.deactivate();
  rt.activate();
  EXPECT_EQ(seen, (std::vector<std::string>{"a off", "stage on"}));
}

TEST(Paths, FindIsPreOrderBottomFirstAndDotted) {
  Runtime rt;
  auto mk = [&](const std::string& n, DisplayObject& parent) {
    auto o = rt.make<DisplayObject>(n);
    parent.add_child(o);
    return o;
  };
  auto a = mk("a", rt.stage());
  auto a_x = mk("x", *a);
  auto b = mk("b", rt.stage());
  auto b_x = mk("x", *b);
  auto b_y = mk("y", *b_x);
  b_x->set_visible(false);  // hidden objects are still found
  EXPECT_EQ(rt.stage().find("x"), a_x);
  EXPECT_EQ(rt.stage().find_path("b.x"), b_x);
  EXPECT_EQ(rt.stage().find_path("b.y"), b_y);
  EXPECT_EQ(rt.stage().find_path("a.y"), nullptr);
  EXPECT_EQ(rt.stage().find_path("x.y"), nullptr);  // "x" is a's child, which has no "y"
}

}  // namespace
}  // namespace runtime
