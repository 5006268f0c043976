/*
 * Moves display objects' properties over time and runs a callback when a tween ends.
 * `TweenBuilder` collects a plan and hands it to `Tweens::start`, which records the object's
 * present values and attaches the tween to a scope. Each `update` then eases the elapsed share of
 * the duration, writes the values through the object's setters and finishes the tweens whose time
 * is up. A plan with a control point moves x and y together along a curve, and its other
 * properties go through separate channels.
 */
#include "runtime/tween.h"

#include <algorithm>
#include <cmath>

#include "runtime/runtime.h"

namespace runtime {

double ease(Ease e, double t) {
  // A late update lands exactly on the end value, and the root in `CircIn` does not get a negative
  // argument.
  t = std::clamp(t, 0.0, 1.0);
  switch (e) {
    case Ease::Linear:
      return t;
    case Ease::QuadOut:
      return t * (2 - t);
    case Ease::CircIn:
      return 1 - std::sqrt(1 - t * t);
    case Ease::BounceOut: {
      // Four arcs of one parabola, each shifted in time and raised so that they meet at 1, where
      // the value touches its target. For t = 0.5 the second arc applies: 0.5 - 1.5 / 2.75 is
      // about -0.045, which gives about 0.016 + 0.75 = 0.766.
      constexpr double n = 7.5625, d = 2.75;
      if (t < 1 / d) return n * t * t;
      if (t < 2 / d) {
        t -= 1.5 / d;
        return n * t * t + 0.75;
      }
      if (t < 2.5 / d) {
        t -= 2.25 / d;
        return n * t * t + 0.9375;
      }
      t -= 2.625 / d;
      return n * t * t + 0.984375;
    }
  }
  return t;
}

Point bezier(Point s, Point c, Point e, double u) {
  double a = (1 - u) * (1 - u), b = 2 * (1 - u) * u, d = u * u;
  return {a * s.x + b * c.x + d * e.x, a * s.y + b * c.y + d * e.y};
}

namespace {

double get(const DisplayObject& o, Prop p) {
  switch (p) {
    case Prop::X:
      return o.x();
    case Prop::Y:
      return o.y();
    case Prop::Width:
      return o.width();
    case Prop::Height:
      return o.height();
    case Prop::ScaleX:
      return o.scale_x();
    case Prop::ScaleY:
      return o.scale_y();
    case Prop::Alpha:
      return o.alpha();
    case Prop::Rotation:
      return o.rotation();
  }
  return 0;
}

void set(DisplayObject& o, Prop p, double v) {
  switch (p) {
    case Prop::X:
      return o.set_x(v);
    case Prop::Y:
      return o.set_y(v);
    case Prop::Width:
      return o.set_width(v);
    case Prop::Height:
      return o.set_height(v);
    case Prop::ScaleX:
      return o.set_scale_x(v);
    case Prop::ScaleY:
      return o.set_scale_y(v);
    case Prop::Alpha:
      return o.set_alpha(v);
    case Prop::Rotation:
      return o.set_rotation(v);
  }
}

}  // namespace

ResourceId Tweens::start(const std::shared_ptr<DisplayObject>& target, TweenSpec plan,
                         ScopeId scope) {
  if (!target) return 0;
  // A newer tween of a property wins: take the property away from older tweens of the object.
  for (auto it = tweens_.begin(); it != tweens_.end();) {
    Running& old = it->second;
    if (old.raw == target.get()) {
      // Only the shared properties go: an older tween of x and alpha keeps fading when a new one
      // takes x.
      auto& ch = old.channels;
      ch.erase(std::remove_if(ch.begin(), ch.end(),
                              [&](const Channel& c) {
                                return std::any_of(
                                    plan.to.begin(), plan.to.end(),
                                    [&](const auto& t) { return t.first == c.prop; });
                              }),
               ch.end());
      if (plan.control && old.plan.control) old.plan.control.reset();
      if (ch.empty() && !old.plan.control) {
        // The replaced tween goes without its `on_done` being called.
        it = tweens_.erase(it);
        continue;
      }
    }
    ++it;
  }
  Running t;
  t.target = target;
  t.raw = target.get();
  t.start = rt_.now();
  t.last_update = t.start;
  t.tag = rt_.current_tag();
  t.bezier_from = {target->x(), target->y()};
  // `apply` divides by the duration, so it must not be zero.
  plan.duration = std::max<Millis>(plan.duration, 1);
  for (const auto& [prop, value] : plan.to) {
    // The curve drives x and y, so they get no channels here; `apply` reads their end values from
    // the plan instead.
    if (plan.control && (prop == Prop::X || prop == Prop::Y)) continue;
    // Starts from the value the object has now, so taking over from an older tween midway causes
    // no jump.
    t.channels.push_back({prop, get(*target, prop), value});
  }
  if (plan.blur_strength > 0) {
    target->set_motion_blur({plan.blur_strength, plan.blur_quality, {0, 0}});
  }
  t.plan = std::move(plan);
  ResourceId id = next_id_++;
  tweens_.emplace(id, std::move(t));
  // The tween must be in the table first, since attaching to a dead scope calls `cancel` with this
  // id straight away.
  rt_.scopes().attach(scope, *this, id);
  return id;
}

// The object keeps the values it has reached, and `on_done` is not called.
void Tweens::cancel(ResourceId id) {
  tweens_.erase(id);
}

void Tweens::kill_target(const DisplayObject& target) {
  for (auto it = tweens_.begin(); it != tweens_.end();) {
    it = it->second.raw == &target ? tweens_.erase(it) : std::next(it);
  }
}

void Tweens::apply(Running& t, Millis now) {
  auto obj = t.target.lock();
  if (!obj) return;
  // A linear tween of 400 ms started at 1000 has u = 0.25 at 1100, so an alpha going from 1 to 0
  // stands at 0.75.
  double u = ease(t.plan.easing, static_cast<double>(now - t.start) / t.plan.duration);
  for (const Channel& c : t.channels) set(*obj, c.prop, c.from + (c.to - c.from) * u);
  if (t.plan.control) {
    // A coordinate missing from the plan ends where it started; if one is given twice, the later
    // value wins.
    Point end = t.bezier_from;
    for (const auto& [prop, value] : t.plan.to) {
      if (prop == Prop::X) end.x = value;
      if (prop == Prop::Y) end.y = value;
    }
    // Read before the move below, as the blur velocity is the difference between the two
    // positions.
    Point before{obj->x(), obj->y()};
    Point p = bezier(t.bezier_from, *t.plan.control, end, u);
    obj->set_position(p);
    if (obj->motion_blur().active() && now > t.last_update) {
      // Scaled to one frame's travel, however far apart the updates came.
      double per_frame = 1000.0 / kFrameRate / static_cast<double>(now - t.last_update);
      // A move of 10 units over two frame times gives a velocity of 5. The test for elapsed time
      // above keeps a second update at the same moment from dividing by zero.
      MotionBlur b = obj->motion_blur();
      b.velocity = {(p.x - before.x) * per_frame, (p.y - before.y) * per_frame};
      obj->set_motion_blur(b);
    }
  }
  t.last_update = now;
}

void Tweens::update(Millis now) {
  // Finished tweens are handled after the loop because their callbacks may start or cancel tweens.
  // One started by a callback is first applied in the next update.
  std::vector<ResourceId> done;
  for (auto& [id, t] : tweens_) {
    apply(t, now);
    if (now >= t.start + t.plan.duration) done.push_back(id);
  }
  for (ResourceId id : done) {
    auto it = tweens_.find(id);
    if (it == tweens_.end()) continue;  // cancelled by an earlier callback
    Running t = std::move(it->second);
    // Removed before the callback runs, so a new tween started there on the same object does not
    // find this one still holding its properties.
    tweens_.erase(it);
    auto obj = t.target.lock();
    if (obj && t.plan.blur_strength > 0) obj->set_motion_blur({});
    // Runs under the tag that was current when the tween started; a target that no longer exists
    // means no callback.
    if (obj && t.plan.on_done) rt_.run_as(t.tag, t.plan.on_done);
  }
}

std::optional<Millis> Tweens::next_end() const {
  std::optional<Millis> best;
  for (const auto& [id, t] : tweens_) {
    Millis end = t.start + t.plan.duration;
    if (!best || end < *best) best = end;
  }
  return best;
}

std::size_t Tweens::running_where(const TagFilter& made_by) const {
  return static_cast<std::size_t>(std::count_if(
      tweens_.begin(), tweens_.end(), [&](const auto& kv) { return made_by(kv.second.tag); }));
}

// As with `cancel`, no `on_done` runs for these.
void Tweens::cancel_where(const TagFilter& made_by) {
  std::erase_if(tweens_, [&](const auto& kv) { return made_by(kv.second.tag); });
}

TweenBuilder::TweenBuilder(Runtime& rt, std::shared_ptr<DisplayObject> target)
    : rt_(rt), target_(std::move(target)) {}

// A chain written as one statement starts when its temporary builder dies, with no call to `start`
// needed.
TweenBuilder::~TweenBuilder() {
  if (!started_) start();
}

TweenBuilder& TweenBuilder::to(Prop p, double value) {
  spec_.to.emplace_back(p, value);
  return *this;
}
TweenBuilder& TweenBuilder::during(Millis ms) {
  spec_.duration = ms;
  return *this;
}
TweenBuilder& TweenBuilder::via(Ease e) {
  spec_.easing = e;
  return *this;
}
TweenBuilder& TweenBuilder::along(Point control, Point end) {
  spec_.control = control;
  // The end point goes in as ordinary x and y targets, which also lets `Tweens::start` take those
  // properties from older tweens.
  spec_.to.emplace_back(Prop::X, end.x);
  spec_.to.emplace_back(Prop::Y, end.y);
  return *this;
}
TweenBuilder& TweenBuilder::blur(double strength, int quality) {
  spec_.blur_strength = strength;
  spec_.blur_quality = quality;
  return *this;
}
TweenBuilder& TweenBuilder::then(std::function<void()> fn) {
  spec_.on_done = std::move(fn);
  return *this;
}
TweenBuilder& TweenBuilder::in(ScopeId scope) {
  scope_ = scope;
  return *this;
}

ResourceId TweenBuilder::start() {
  if (started_) return 0;
  // The plan is moved out below, so this flag keeps a later call or the destructor from starting
  // an empty one.
  started_ = true;
  // A scope given through `in` comes first, then the target's own, then the app's when there is no
  // target.
  ScopeId scope = scope_ ? *scope_ : target_ ? target_->scope() : kAppScope;
  return rt_.tweens().start(target_, std::move(spec_), scope);
}

}  // namespace runtime
