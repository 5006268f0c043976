// Tweens of display properties over virtual time, with easings, a quadratic Bezier path and
// motion blur; read as a sentence: `rt.tween(obj).to(Prop::Y,
// 0).during(1000).via(Ease::BounceOut)`.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "runtime/scope.h"
#include "runtime/types.h"

namespace runtime {

class DisplayObject;
class Runtime;

enum class Ease { QuadOut, BounceOut, CircIn, Linear };
enum class Prop { X, Y, Width, Height, ScaleX, ScaleY, Alpha, Rotation };

// The eased fraction for a linear fraction `t` in [0, 1].
double ease(Ease e, double t);
// The point at `u` on the quadratic Bezier curve from `s` through control `c` to `e`.
Point bezier(Point s, Point c, Point e, double u);

// What a tween does; filled by `TweenBuilder`.
struct TweenSpec {
  std::vector<std::pair<Prop, double>> to;
  Millis duration = 0;
  Ease easing = Ease::QuadOut;
  std::optional<Point> control;  // with it, x and y follow a Bezier curve to their targets
  double blur_strength = 0;
  int blur_quality = 0;
  std::function<void()> on_done;
};

// The running tweens. A new tween of a property takes that property from any older tween of the
// same object; a tween left with no property ends without calling back.
class Tweens : public ResourceOwner {
 public:
  explicit Tweens(Runtime& rt) : rt_(rt) {}

  ResourceId start(const std::shared_ptr<DisplayObject>& target, TweenSpec plan, ScopeId scope);
  void cancel(ResourceId id) override;
  bool alive(ResourceId id) const override { return tweens_.count(id) != 0; }
  // Ends every tween of this object, without callbacks.
  void kill_target(const DisplayObject& target);

  // Sets every tween's properties for time `now`; finished tweens call back in start order.
  void update(Millis now);
  std::optional<Millis> next_end() const;
  std::size_t running() const { return tweens_.size(); }
  std::size_t running_where(const TagFilter& made_by) const;
  void cancel_where(const TagFilter& made_by);

 private:
  struct Channel {
    Prop prop;
    double from;
    double to;
  };
  struct Running {
    std::weak_ptr<DisplayObject> target;
    const DisplayObject* raw = nullptr;
    TweenSpec plan;
    std::vector<Channel> channels;
    Point bezier_from;
    Millis start = 0;
    Millis last_update = 0;
    Tag tag = 0;
  };
  void apply(Running& t, Millis now);

  Runtime& rt_;
  std::map<ResourceId, Running> tweens_;  // ids grow, so this is start order
  ResourceId next_id_ = 1;
};

// Builds one tween of one object; `start()` (or the destructor) sets it going.
class TweenBuilder {
 public:
  TweenBuilder(Runtime& rt, std::shared_ptr<DisplayObject> target);
  TweenBuilder(const TweenBuilder&) = delete;
  TweenBuilder& operator=(const TweenBuilder&) = delete;
  ~TweenBuilder();

  TweenBuilder& to(Prop p, double value);
  TweenBuilder& during(Millis ms);
  TweenBuilder& via(Ease e);
  // Moves x and y to (x, y) along a quadratic Bezier curve through `control`.
  TweenBuilder& along(Point control, Point end);
  TweenBuilder& blur(double strength, int quality);
  TweenBuilder& then(std::function<void()> fn);
  TweenBuilder& in(ScopeId scope);
  ResourceId start();

 private:
  Runtime& rt_;
  std::shared_ptr<DisplayObject> target_;
  TweenSpec spec_;
  std::optional<ScopeId> scope_;
  bool started_ = false;
};

}  // namespace runtime
