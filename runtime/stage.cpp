#include "runtime/stage.h"

#include <algorithm>
#include <cmath>

#include "runtime/runtime.h"

namespace runtime {

namespace {

struct Hit {
  bool on_art = false;              // the point lies on art of the object or a descendant
  DisplayObject* target = nullptr;  // the object that takes the event, if any
};

// The topmost object under `p` whose input is on. Objects with input off are transparent to
// the search below them, but their art still counts for an ancestor that takes input.
// `to_parent` maps the parent's space to the stage.
Hit hit(DisplayObject& o, Point p, const Matrix& to_parent) {
  if (!o.visible()) return {};
  Matrix to_stage = to_parent * o.local_matrix();
  Point local = to_stage.inverse().apply(p);
  if (o.mask() && !o.mask()->contains(local)) return {};
  Hit result;
  const auto& kids = o.children();
  for (auto it = kids.rbegin(); it != kids.rend(); ++it) {
    Hit h = hit(**it, p, to_stage);
    if (!h.on_art) continue;
    result.on_art = true;
    if (!o.mouse_children()) break;
    if (h.target != nullptr) return {true, h.target};
  }
  if (!result.on_art) {
    Rect own = o.own_bounds();
    result.on_art = !own.empty() && own.contains(local);
  }
  if (result.on_art && o.mouse_enabled()) result.target = &o;
  return result;
}

}  // namespace

Stage::Stage(Runtime& rt) : DisplayObject(rt, "stage") {}

std::shared_ptr<DisplayObject> Stage::hit_test(Point p) {
  // Off the stage nothing but the stage is under a finger.
  if (!own_bounds().contains(p)) return shared_from_this();
  Hit h = hit(*this, p, Matrix{});
  if (h.target == nullptr || h.target == this) return shared_from_this();
  return h.target->shared_from_this();
}

bool Stage::wants_hand_cursor() {
  if (!inside_) return false;
  for (DisplayObject* o = hit_test(pointer_).get(); o != nullptr; o = o->parent()) {
    if (o->hand_cursor()) return true;
  }
  return false;
}

void Stage::send(EventType type, const std::shared_ptr<DisplayObject>& target, Point p) {
  Event event{type, target, nullptr, p};
  runtime().events().bubble(event);
}

void Stage::update_hover(Point p) {
  std::vector<std::shared_ptr<DisplayObject>> now;
  if (inside_) {
    for (DisplayObject* o = hit_test(p).get(); o != nullptr && o != this; o = o->parent()) {
      now.push_back(o->shared_from_this());
    }
  }
  std::vector<std::shared_ptr<DisplayObject>> before;
  for (auto& w : hover_chain_) {
    if (auto o = w.lock()) before.push_back(o);
  }
  hover_chain_.clear();
  for (auto& o : now) hover_chain_.push_back(o);
  auto holds = [](const std::vector<std::shared_ptr<DisplayObject>>& v, const DisplayObject* o) {
    return std::any_of(v.begin(), v.end(), [o](const auto& x) { return x.get() == o; });
  };
  // Roll-out from the innermost object outwards, roll-over from the outermost inwards.
  for (auto& o : before) {
    if (!holds(now, o.get()) && !o->destroyed()) {
      Event event{EventType::RollOut, o, nullptr, p};
      runtime().events().dispatch_to(*o, event);
    }
  }
  for (auto it = now.rbegin(); it != now.rend(); ++it) {
    if (!holds(before, it->get()) && !(*it)->destroyed()) {
      Event event{EventType::RollOver, *it, nullptr, p};
      runtime().events().dispatch_to(**it, event);
    }
  }
}

void Stage::follow_drag(Point p) {
  auto obj = dragged_.lock();
  if (!obj || obj->parent() == nullptr) return;
  Point local = obj->parent()->stage_to_local(p);
  obj->set_position({local.x - drag_offset_.x, local.y - drag_offset_.y});
}

Point Stage::within_reach(Point p) {
  // Farther off nothing is under a finger anyway; what follows the pointer (a dragged piece, a
  // tap effect) stays at coordinates that the painter's integers hold.
  auto keep = [](double v, double size) {
    return std::isnan(v) ? -size : std::clamp(v, -size, 2 * size);
  };
  return {keep(p.x, kStageWidth), keep(p.y, kStageHeight)};
}

void Stage::pointer_move(Point p) {
  p = within_reach(p);
  bool moved = !inside_ || !(p == pointer_);
  pointer_ = p;
  inside_ = true;
  if (!moved) return;
  follow_drag(p);
  send(EventType::Move, hit_test(p), p);
  update_hover(p);
}

void Stage::pointer_down(Point p) {
  p = within_reach(p);
  pointer_move(p);
  down_ = true;
  auto target = hit_test(p);
  pressed_ = target;
  send(EventType::Press, target, p);
}

void Stage::pointer_up(Point p) {
  p = within_reach(p);
  pointer_move(p);
  down_ = false;
  auto target = hit_test(p);
  auto pressed = pressed_.lock();
  pressed_.reset();
  send(EventType::Release, target, p);
  if (pressed && pressed == target && !target->destroyed()) send(EventType::Click, target, p);
}

void Stage::pointer_leave() {
  if (!inside_) return;
  inside_ = false;
  down_ = false;
  pressed_.reset();
  update_hover(pointer_);
  Event event{EventType::Leave, shared_from_this(), nullptr, pointer_};
  runtime().events().dispatch_to(*this, event);
}

void Stage::pointer_wheel(double steps) {
  if (!inside_ || steps == 0) return;
  Event event{EventType::Wheel, hit_test(pointer_), nullptr, pointer_, steps};
  runtime().events().bubble(event);
}

void Stage::start_drag(const std::shared_ptr<DisplayObject>& obj, bool lock_origin) {
  dragged_ = obj;
  drag_offset_ = {0, 0};
  if (!obj || obj->parent() == nullptr) return;
  if (!lock_origin) {
    Point local = obj->parent()->stage_to_local(pointer_);
    drag_offset_ = {local.x - obj->x(), local.y - obj->y()};
  }
  follow_drag(pointer_);
}

void Stage::stop_drag() {
  dragged_.reset();
}

}  // namespace runtime
