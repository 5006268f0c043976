// The stage: the root of the display tree at 800 x 480 design units, with pointer input, hit
// testing, roll-over tracking and dragging.
#pragma once

#include <memory>
#include <vector>

#include "runtime/display.h"

namespace runtime {

enum class ScaleMode { NoScale, ExactFit };

class Stage : public DisplayObject {
 public:
  explicit Stage(Runtime& rt);
  const char* kind() const override { return "stage"; }
  Rect own_bounds() const override { return {0, 0, kStageWidth, kStageHeight}; }

  // Raw pointer input in design coordinates, from the platform or a script; each point is first
  // brought within reach (see `within_reach`).
  void pointer_down(Point p);
  void pointer_up(Point p);
  void pointer_move(Point p);
  void pointer_leave();
  // The mouse wheel turned `steps` over what the pointer is on (see `Event::wheel`).
  void pointer_wheel(double steps);
  Point pointer() const { return pointer_; }
  bool pointer_inside() const { return inside_; }
  bool pointer_down_now() const { return down_; }

  // `p` made finite and kept at most one stage size beyond each edge (x from -800 to 1600, y
  // from -480 to 960); a coordinate that is no number goes to the low end, off the stage.
  static Point within_reach(Point p);

  // The object that a press at `p` would reach; the stage itself when nothing else takes it.
  std::shared_ptr<DisplayObject> hit_test(Point p);
  // Whether the object under the pointer, or an ancestor of it, asks for a hand cursor.
  bool wants_hand_cursor();

  // Keeps `obj` under the pointer until `stop_drag`; with `lock_origin` its own origin sits on
  // the pointer, otherwise the offset at the start is kept.
  void start_drag(const std::shared_ptr<DisplayObject>& obj, bool lock_origin);
  void stop_drag();
  std::shared_ptr<DisplayObject> dragged() const { return dragged_.lock(); }

  ScaleMode scale_mode() const { return scale_mode_; }
  void set_scale_mode(ScaleMode m) { scale_mode_ = m; }
  bool landscape_locked() const { return landscape_; }
  void lock_landscape() { landscape_ = true; }

 private:
  void send(EventType type, const std::shared_ptr<DisplayObject>& target, Point p);
  void update_hover(Point p);
  void follow_drag(Point p);

  Point pointer_{-1, -1};
  bool inside_ = false;
  bool down_ = false;
  std::weak_ptr<DisplayObject> pressed_;
  std::vector<std::weak_ptr<DisplayObject>> hover_chain_;  // the target first, then ancestors
  std::weak_ptr<DisplayObject> dragged_;
  Point drag_offset_;
  ScaleMode scale_mode_ = ScaleMode::NoScale;
  bool landscape_ = false;
};

}  // namespace runtime
