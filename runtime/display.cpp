/*
 * Maintains the tree of display objects, works out their geometry, and runs timeline clips that
 * create and destroy children as frames pass. Setters record a new value and report it to the
 * runtime through `changed()`, while bounds and matrices are computed on demand from the tree as
 * it stands. Parents hold children by shared pointer and children point back with a raw pointer,
 * so attaching, detaching and destroying must keep both sides in step. Handlers hang on a scope
 * made at first use and ended with the object. Clip jumps, ticks and the first start all meet in
 * `enter`, which settles the children before it runs a frame script.
 */
#include "runtime/display.h"

#include <cmath>
#include <numbers>
#include <sstream>

#include "runtime/runtime.h"

namespace runtime {

namespace {

// Rectangles that only touch give the default Rect, not one with a zero side. Spans 0..10 and
// 5..20 on x give x 5 and width 5.
Rect intersect(const Rect& a, const Rect& b) {
  double x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
  double x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
  if (x1 <= x0 || y1 <= y0) return {};
  return {x0, y0, x1 - x0, y1 - y0};
}

// Values within 1e-9 of zero print as 0, which hides rounding noise and a "-0". The stream keeps
// its default six significant digits, so 1234567 comes out as 1.23457e+06.
std::string format_number(double v) {
  std::ostringstream out;
  out << (std::abs(v) < 1e-9 ? 0.0 : v);
  return out.str();
}

}  // namespace

// The tag and the owner scope are whatever the runtime has current at construction, so they must
// be set before an object is made. `Clip::enter` does this with the creation scope.
DisplayObject::DisplayObject(Runtime& rt, std::string name)
    : rt_(rt),
      name_(std::move(name)),
      tag_(rt.current_tag()),
      serial_(rt.next_serial()),
      owner_scope_(rt.creation_scope()) {}

// Children may outlive this object through other shared pointers, so their raw parent pointers are
// cleared first. The rest repeats the clean-up of `destroy()` for an object that was simply
// dropped; `destroy()` itself cannot run here, because `shared_from_this()` no longer works in a
// destructor.
DisplayObject::~DisplayObject() {
  for (auto& child : children_) child->parent_ = nullptr;
  if (!destroyed_) {
    rt_.events().forget(*this);
    rt_.tweens().kill_target(*this);
    if (scope_ != 0) rt_.scopes().destroy(scope_);
  }
}

void DisplayObject::changed() {
  rt_.mark_changed(serial_, noted_);
}

void DisplayObject::set_x(double v) {
  if (x_ != v) x_ = v, changed();
}
void DisplayObject::set_y(double v) {
  if (y_ != v) y_ = v, changed();
}
void DisplayObject::set_position(Point p) {
  set_x(p.x);
  set_y(p.y);
}
void DisplayObject::set_scale_x(double v) {
  if (scale_x_ != v) scale_x_ = v, changed();
}
void DisplayObject::set_scale_y(double v) {
  if (scale_y_ != v) scale_y_ = v, changed();
}
void DisplayObject::set_rotation(double v) {
  if (rotation_ != v) rotation_ = v, changed();
}
void DisplayObject::set_alpha(double a) {
  if (alpha_ != a) alpha_ = a, changed();
}
void DisplayObject::set_visible(bool v) {
  if (visible_ != v) visible_ = v, changed();
}
void DisplayObject::set_glow(std::optional<Glow> g) {
  if (glow_ != g) glow_ = g, changed();
}
void DisplayObject::set_motion_blur(MotionBlur b) {
  if (!(blur_ == b)) blur_ = b, changed();
}
void DisplayObject::set_paint(Paint p) {
  if (!(paint_ == p)) paint_ = std::move(p), changed();
}
void DisplayObject::set_mask(std::optional<Rect> r) {
  if (mask_ != r) mask_ = r, changed();
}

// Measured in the parent's units but before rotation. A mirrored object, with a negative scale,
// still reports a positive width.
double DisplayObject::width() const {
  return content_bounds().w * std::abs(scale_x_);
}
double DisplayObject::height() const {
  return content_bounds().h * std::abs(scale_y_);
}

// Works through the scale: content 50 wide set to 100 gets scale 2. Content without width has no
// scale that would do, so the call changes nothing.
void DisplayObject::set_width(double w) {
  double cw = content_bounds().w;
  if (cw > 0) set_scale_x(w / cw);
}
void DisplayObject::set_height(double h) {
  double ch = content_bounds().h;
  if (ch > 0) set_scale_y(h / ch);
}

double DisplayObject::field(const std::string& key, double fallback) const {
  auto it = fields_.find(key);
  return it == fields_.end() ? fallback : it->second;
}

// Shared path for adding and moving. A null child, the object itself, or one of its own ancestors
// is ignored, since the last two would close a loop that the walks up and down the tree never
// leave.
void DisplayObject::insert_child(const std::shared_ptr<DisplayObject>& child, std::size_t index,
                                 bool start) {
  if (!child || child.get() == this || child->contains(*this)) return;
  std::shared_ptr<DisplayObject> keep = child;
  if (child->parent_ != nullptr && child->parent_ != this) {
    // Moved to another parent: its new parent owns it now, so what it runs lives as long as
    // the new parent does (an item carried from its scene into the inventory bar).
    child->owner_scope_ = scope();
    // A child that has no scope yet needs only the new `owner_scope_`, which `scope()` reads when
    // it makes one; an existing scope has to be moved.
    if (child->scope_ != 0) rt_.scopes().reparent(child->scope_, child->owner_scope_);
  }
  if (child->parent_ != nullptr) child->parent_->remove_child(*child);
  // Clamped after the detach, so the index counts the list without the child. Moving a to index 2
  // in [a, b, c] first leaves [b, c], then gives [b, c, a].
  index = std::min(index, children_.size());
  children_.insert(children_.begin() + static_cast<std::ptrdiff_t>(index), child);
  child->parent_ = this;
  // What changes on the screen is where the child now draws.
  child->changed();
  // `Clip::enter` passes false and starts new clips itself, once all its placements are settled.
  if (start) child->on_added();
}

void DisplayObject::add_child(const std::shared_ptr<DisplayObject>& child) {
  insert_child(child, static_cast<std::size_t>(-1), true);  // on top, after any detach
}

void DisplayObject::add_child_at(const std::shared_ptr<DisplayObject>& child, std::size_t index) {
  insert_child(child, index, true);
}

// Looks at direct children only and returns null for others. The child's scope is untouched, so
// its handlers stay registered while it is detached.
std::shared_ptr<DisplayObject> DisplayObject::remove_child(DisplayObject& child) {
  for (auto it = children_.begin(); it != children_.end(); ++it) {
    if (it->get() == &child) {
      std::shared_ptr<DisplayObject> kept = *it;
      children_.erase(it);
      kept->parent_ = nullptr;
      // What changes on the screen is where the child drew.
      kept->changed();
      return kept;
    }
  }
  return nullptr;
}

void DisplayObject::remove_from_parent() {
  if (parent_ != nullptr) parent_->remove_child(*this);
}

// The object must be owned by a shared pointer, because `shared_from_this()` throws otherwise. The
// flag is set before anything else so that a nested call returns at once.
void DisplayObject::destroy() {
  if (destroyed_) return;
  // Leaving the parent may drop the last other reference; this one keeps the object alive to the
  // end of the method.
  std::shared_ptr<DisplayObject> keep = shared_from_this();
  destroyed_ = true;
  remove_from_parent();
  // The list is emptied before the children are ended, and their parent pointers are cleared, so
  // no child searches or edits it during the loop. They end before this object's own scope does.
  std::vector<std::shared_ptr<DisplayObject>> kids;
  kids.swap(children_);
  for (auto& child : kids) {
    child->parent_ = nullptr;
    child->destroy();
  }
  if (rt_.stage().dragged().get() == this) rt_.stage().stop_drag();
  rt_.events().forget(*this);
  rt_.tweens().kill_target(*this);
  if (scope_ != 0) rt_.scopes().destroy(scope_);
  changed();
}

// A match deep inside a lower child wins over a direct child further up the list.
std::shared_ptr<DisplayObject> DisplayObject::find(std::string_view name) const {
  for (const auto& child : children_) {
    if (child->name_ == name) return child;
    if (auto hit = child->find(name)) return hit;
  }
  return nullptr;
}

// For "a.b" it finds the first a and then searches b below it. There is no going back: if that a
// holds no b, the result is null even when another a does.
std::shared_ptr<DisplayObject> DisplayObject::find_path(std::string_view path) const {
  std::shared_ptr<const DisplayObject> at;
  std::shared_ptr<DisplayObject> found;
  std::size_t start = 0;
  while (start <= path.size()) {
    std::size_t dot = path.find('.', start);
    std::string_view part = path.substr(start, dot == std::string_view::npos ? dot : dot - start);
    found = at ? at->find(part) : find(part);
    if (!found) return nullptr;
    at = found;
    if (dot == std::string_view::npos) break;
    start = dot + 1;
  }
  return found;
}

bool DisplayObject::on_stage() const {
  const DisplayObject* o = this;
  while (o->parent_ != nullptr) o = o->parent_;
  return o == &rt_.stage();
}

bool DisplayObject::contains(const DisplayObject& other) const {
  for (const DisplayObject* o = &other; o != nullptr; o = o->parent_) {
    if (o == this) return true;
  }
  return false;
}

// Scale acts first, along the object's own axes, then rotation, then the position.
Matrix DisplayObject::local_matrix() const {
  double rad = rotation_ * std::numbers::pi / 180.0;
  double cs = std::cos(rad), sn = std::sin(rad);
  if (rotation_ == 0) cs = 1, sn = 0;
  return {cs * scale_x_, sn * scale_x_, -sn * scale_y_, cs * scale_y_, x_, y_};
}

// Climbs to the topmost ancestor, so for a detached subtree the result is relative to that
// subtree's root and not to the stage.
Matrix DisplayObject::stage_matrix() const {
  Matrix m = local_matrix();
  for (const DisplayObject* p = parent_; p != nullptr; p = p->parent_) m = p->local_matrix() * m;
  return m;
}

Rect DisplayObject::own_bounds() const {
  return paint_.kind == Paint::Kind::None ? Rect{} : paint_.rect;
}

// Hidden children are left out, but a child with alpha 0 still counts. The object's own visibility
// and scale play no part, which lets `set_width` divide by this size.
Rect DisplayObject::content_bounds() const {
  Rect r = own_bounds();
  for (const auto& child : children_) {
    if (!child->visible_) continue;
    r = r.united(child->local_matrix().map_rect(child->content_bounds()));
  }
  if (mask_) r = intersect(r, *mask_);
  return r;
}

Rect DisplayObject::stage_bounds() const {
  return stage_matrix().map_rect(content_bounds());
}

// Tests in local space, so a rotated picture is hit by its true outline and not by its bounding
// box on the stage. Children, mask and visibility are not consulted.
bool DisplayObject::paint_contains(Point stage_point) const {
  Rect own = own_bounds();
  if (own.empty()) return false;
  return own.contains(stage_to_local(stage_point));
}

ResourceId DisplayObject::on(EventType type, Handler fn) {
  return rt_.events().subscribe(*this, type, std::move(fn), scope());
}

ResourceId DisplayObject::on(EventType type, Handler fn, ScopeId scope) {
  return rt_.events().subscribe(*this, type, std::move(fn), scope);
}

void DisplayObject::off(ResourceId id) {
  rt_.events().cancel(id);
}

// Made on first use, so an object that never needs a scope never creates one.
ScopeId DisplayObject::scope() {
  if (scope_ == 0) scope_ = rt_.scopes().create(destroyed_ ? 0 : owner_scope_);
  return scope_;
}

// The bounds are in stage coordinates, while x and y are relative to the parent. Fields follow in
// key order.
std::string DisplayObject::describe() const {
  Rect b = stage_bounds();
  std::ostringstream out;
  out << name_ << " (" << kind() << ") bounds " << format_number(b.x) << "," << format_number(b.y)
      << " " << format_number(b.w) << "x" << format_number(b.h) << " x " << format_number(x_)
      << " y " << format_number(y_) << " alpha " << format_number(alpha_)
      << (visible_ ? " visible" : " hidden");
  for (const auto& [key, value] : fields_) out << " " << key << " " << format_number(value);
  return out.str();
}

// ---- Clip ----

Clip::Clip(Runtime& rt, std::string name, int total_frames)
    : DisplayObject(rt, std::move(name)), total_frames_(std::max(1, total_frames)) {}

// Labels are kept sorted by name, so when two share a frame the alphabetically first is returned.
std::string Clip::current_label() const {
  for (const auto& [label, frame] : labels_) {
    if (frame == current_) return label;
  }
  return {};
}

void Clip::add_label(std::string label, int frame) {
  labels_[std::move(label)] = frame;
}

std::optional<int> Clip::frame_of(std::string_view label) const {
  auto it = labels_.find(label);
  if (it == labels_.end()) return std::nullopt;
  return it->second;
}

void Clip::set_frame_script(int frame, FrameScript fn) {
  scripts_[frame] = std::move(fn);
}

// Only records the placement; the child appears when a frame in its range is next entered. Slots
// are only ever appended, so the index stays valid, and their order is also the stacking order.
std::size_t Clip::place(Placement p) {
  slots_.push_back({std::move(p), {}, false});
  return slots_.size() - 1;
}

// A child that was moved to another parent counts as gone, even though it still lives.
ObjectPtr Clip::placed(std::size_t index) const {
  if (index >= slots_.size()) return nullptr;
  ObjectPtr obj = slots_[index].instance.lock();
  return obj && obj->parent() == this ? obj : nullptr;
}

void Clip::play() {
  playing_ = true;
}

// With 10 frames, 15 becomes 10. Jumping to the current frame does not run its script again. A
// clip not yet started is on frame 0, so a jump enters its target directly and a later `start()`
// does nothing.
void Clip::goto_and_stop(int frame) {
  playing_ = false;
  frame = std::clamp(frame, 1, total_frames_);
  if (frame != current_) enter(frame);
}

void Clip::goto_and_play(int frame) {
  // Set before entering, so a `stop()` in the frame's script has the last word.
  playing_ = true;
  frame = std::clamp(frame, 1, total_frames_);
  if (frame != current_) enter(frame);
}

bool Clip::goto_and_stop(std::string_view label) {
  auto frame = frame_of(label);
  if (!frame) {
    runtime().report("clip '" + name() + "' has no frame labelled '" + std::string(label) + "'");
    return false;
  }
  goto_and_stop(*frame);
  return true;
}

bool Clip::goto_and_play(std::string_view label) {
  auto frame = frame_of(label);
  if (!frame) {
    runtime().report("clip '" + name() + "' has no frame labelled '" + std::string(label) + "'");
    return false;
  }
  goto_and_play(*frame);
  return true;
}

void Clip::start() {
  if (current_ != 0 || destroyed()) return;
  runtime().run_as(tag(), [this] { enter(1); });
}

// A one-frame clip is not entered again on each tick, so its script does not repeat.
void Clip::advance() {
  if (!playing_ || total_frames_ == 1) return;
  enter(current_ >= total_frames_ ? 1 : current_ + 1);
}

// Finds the last key at or before the frame. Before the first key the first pose holds, and after
// the last key the last one does.
void Clip::apply_keys(const Slot& slot, DisplayObject& obj, int frame) const {
  const auto& keys = slot.placement.keys;
  if (keys.empty()) return;
  std::size_t i = 0;
  while (i + 1 < keys.size() && keys[i + 1].frame <= frame) ++i;
  Keyframe k = keys[i];
  // Here the next key lies beyond `frame`, so the divisor is never zero. With x 0 at frame 1 and x
  // 100 at frame 11, frame 6 gives t 0.5 and x 50.
  if (k.tween && i + 1 < keys.size() && frame > k.frame) {
    const Keyframe& n = keys[i + 1];
    // Counted in doubles: keys far apart are more frames apart than an int holds.
    double t = (static_cast<double>(frame) - k.frame) / (static_cast<double>(n.frame) - k.frame);
    auto mix = [t](double a, double b) { return a + (b - a) * t; };
    k = {frame,
         mix(k.x, n.x),
         mix(k.y, n.y),
         mix(k.scale_x, n.scale_x),
         mix(k.scale_y, n.scale_y),
         mix(k.rotation, n.rotation),
         mix(k.alpha, n.alpha),
         false};
  }
  obj.set_position({k.x, k.y});
  obj.set_scale_x(k.scale_x);
  obj.set_scale_y(k.scale_y);
  obj.set_rotation(k.rotation);
  obj.set_alpha(k.alpha);
}

void Clip::enter(int frame) {
  if (destroyed()) return;
  // Counts nested entries of this clip: a script that jumps calls `enter` again before the outer
  // call returns. Scripts on frames 1 and 2 that jump to each other would otherwise exhaust the
  // stack.
  if (depth_ >= 32) {
    runtime().report("clip '" + name() + "': frame scripts jump in an endless loop");
    return;
  }
  ++depth_;
  std::shared_ptr<DisplayObject> keep = shared_from_this();
  current_ = frame;
  changed();
  std::vector<std::shared_ptr<Clip>> fresh;
  ScopeId own_scope = scope();
  for (std::size_t i = 0; i < slots_.size(); ++i) {
    Slot& slot = slots_[i];
    const Placement& p = slot.placement;
    bool in_range = frame >= p.first && frame <= p.last;
    ObjectPtr inst = slot.instance.lock();
    // A child that content code moved to another parent is no longer this clip's, so it is neither
    // posed nor destroyed when the range ends.
    bool mine = inst && inst->parent() == this && !inst->destroyed();
    if (!in_range) {
      if (mine) inst->destroy();
      slot.instance.reset();
      slot.made = false;
      continue;
    }
    if (!slot.made) {
      // Made once per stay in the range: a child taken away or destroyed stays gone until
      // the range is left and entered again.
      slot.made = true;
      ScopeId saved = runtime().creation_scope();
      // Objects built by `make` take this clip's scope as their owner, so what they run ends with
      // the clip.
      runtime().set_creation_scope(own_scope);
      inst = p.make(runtime());
      runtime().set_creation_scope(saved);
      if (!inst) continue;
      // Finds the spot just above the highest surviving child of an earlier slot. If slots 0 and 2
      // show as [s0, s2] and slot 1 comes back, `at` is 1 and the list becomes [s0, s1, s2].
      std::size_t at = 0;
      for (std::size_t j = 0; j < i; ++j) {
        ObjectPtr before = placed(j);
        if (!before) continue;
        for (std::size_t k = 0; k < children().size(); ++k) {
          if (children()[k] == before) at = std::max(at, k + 1);
        }
      }
      insert_child(inst, at, false);
      slot.instance = inst;
      mine = true;
      if (auto clip = std::dynamic_pointer_cast<Clip>(inst)) fresh.push_back(clip);
    }
    if (mine) apply_keys(slot, *inst, frame);
  }
  for (auto& clip : fresh) {
    // Starting one clip runs its script, which may detach or destroy a clip still waiting here.
    if (clip->parent() == this) clip->start();
  }
  auto script = scripts_.find(frame);
  // If a child's script has already moved this clip to another frame, this frame's script is
  // skipped. The function is copied because it may replace its own entry in `scripts_` while it
  // runs.
  if (script != scripts_.end() && current_ == frame) {
    FrameScript fn = script->second;
    fn(*this);
  }
  --depth_;
}

// Adds for example `frame 3/10 "open" playing`; frame 0 means the clip has not started.
std::string Clip::describe() const {
  std::ostringstream out;
  out << DisplayObject::describe() << " frame " << current_ << "/" << total_frames_;
  std::string label = current_label();
  if (!label.empty()) out << " \"" << label << "\"";
  out << (playing_ ? " playing" : " stopped");
  return out.str();
}

// ---- TextField ----

TextField::TextField(Runtime& rt, std::string name, Rect box, TextStyle style)
    : DisplayObject(rt, std::move(name)), style_(style), box_(box) {}

void TextField::set_text(std::string text) {
  if (text_ != text) {
    text_ = std::move(text);
    changed();
  }
}

// `TextStyle` has no equality operator, so unlike the other setters this one reports a change even
// for the same style.
void TextField::set_style(TextStyle s) {
  style_ = s;
  changed();
}

std::string TextField::describe() const {
  return DisplayObject::describe() + " text \"" + text_ + "\"";
}

}  // namespace runtime
