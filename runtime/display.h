// The display tree: objects with a transform, art, input switches and fields; clips with frames,
// labels, frame scripts and children placed on frame ranges; text fields.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/scope.h"
#include "runtime/types.h"

namespace runtime {

class Runtime;
class DisplayObject;
class Clip;

enum class EventType {
  Press,
  Release,
  Click,
  RollOver,
  RollOut,
  Move,
  Leave,
  Frame,
  Activate,
  Deactivate,
  // The mouse wheel turned while the pointer is over the target (`Event::wheel` steps).
  Wheel
};
// Events sent to every handler of that type, wherever it is subscribed.
inline bool is_broadcast(EventType t) {
  return t == EventType::Frame || t == EventType::Activate || t == EventType::Deactivate;
}

// One input or lifecycle event as a handler sees it.
struct Event {
  EventType type = EventType::Press;
  // The object that was hit; the stage when nothing else was.
  std::shared_ptr<DisplayObject> target;
  // The object whose handler runs now (the target or one of its ancestors).
  DisplayObject* current = nullptr;
  Point stage_point;
  // Wheel: how many steps it turned; positive toward the end of what scrolls (the wheel pulled
  // toward the player), negative back toward its start.
  double wheel = 0;
};
using Handler = std::function<void(Event&)>;

// What an object draws of its own, in its local coordinates.
struct Paint {
  enum class Kind { None, Image, Box };
  Kind kind = Kind::None;
  std::string image;  // asset path of an SVG or PNG picture
  Rect rect;          // where the picture or box sits
  Color fill;
  Color line;
  double line_width = 0;
  double radius = 0;

  friend bool operator==(const Paint&, const Paint&) = default;

  static Paint picture(std::string path, Rect rect) {
    Paint p;
    p.kind = Kind::Image;
    p.image = std::move(path);
    p.rect = rect;
    return p;
  }
  static Paint box(Rect rect, Color fill, Color line = {0, 0, 0, 0}, double line_width = 0,
                   double radius = 0) {
    Paint p;
    p.kind = Kind::Box;
    p.rect = rect;
    p.fill = fill;
    p.line = line;
    p.line_width = line_width;
    p.radius = radius;
    return p;
  }
};

// A glow drawn around (outer) or just inside (inner) the object's shape.
struct Glow {
  Color color{255, 255, 255, 255};
  double alpha = 1;
  double blur_x = 7;
  double blur_y = 7;
  double strength = 3;
  int quality = 1;
  bool inner = true;
  friend bool operator==(const Glow&, const Glow&) = default;
};

// Motion blur while an object moves: the renderer smears it along `velocity`, in units per frame.
struct MotionBlur {
  double strength = 0;
  int quality = 0;
  Point velocity;
  bool active() const { return strength > 0 && quality > 0; }
  friend bool operator==(const MotionBlur&, const MotionBlur&) = default;
};

// A node of the display tree. Objects are made through `Runtime::make` and owned by their parent.
class DisplayObject : public std::enable_shared_from_this<DisplayObject> {
 public:
  DisplayObject(Runtime& rt, std::string name);
  DisplayObject(const DisplayObject&) = delete;
  DisplayObject& operator=(const DisplayObject&) = delete;
  virtual ~DisplayObject();

  Runtime& runtime() const { return rt_; }
  const std::string& name() const { return name_; }
  // A number that no other object of the runtime has had or will have: a drawn object's
  // identity even after it is gone, when another may sit at its address.
  std::uint64_t serial() const { return serial_; }
  void set_name(std::string name) { name_ = std::move(name); }
  // The module whose code made this object (0: the app).
  Tag tag() const { return tag_; }
  virtual const char* kind() const { return "object"; }
  // This object as a clip, or nullptr: the every-frame walk of the tree asks each object.
  virtual Clip* as_clip() { return nullptr; }
  virtual const Clip* as_clip() const { return nullptr; }

  // Transform, relative to the parent.
  double x() const { return x_; }
  double y() const { return y_; }
  double scale_x() const { return scale_x_; }
  double scale_y() const { return scale_y_; }
  double rotation() const { return rotation_; }  // degrees, clockwise
  void set_x(double v);
  void set_y(double v);
  void set_position(Point p);
  void set_scale_x(double v);
  void set_scale_y(double v);
  void set_rotation(double v);
  // Width and height in the parent's units: the content's size times the scale.
  double width() const;
  double height() const;
  void set_width(double w);
  void set_height(double h);

  double alpha() const { return alpha_; }
  void set_alpha(double a);
  bool visible() const { return visible_; }
  void set_visible(bool v);

  // Input switches: whether this object can be the target, and whether its children can.
  bool mouse_enabled() const { return mouse_enabled_; }
  bool mouse_children() const { return mouse_children_; }
  void set_mouse_enabled(bool v) { mouse_enabled_ = v; }
  void set_mouse_children(bool v) { mouse_children_ = v; }
  bool hand_cursor() const { return hand_cursor_; }
  void set_hand_cursor(bool v) { hand_cursor_ = v; }

  const std::optional<Glow>& glow() const { return glow_; }
  void set_glow(std::optional<Glow> g);
  const MotionBlur& motion_blur() const { return blur_; }
  void set_motion_blur(MotionBlur b);

  const Paint& paint() const { return paint_; }
  void set_paint(Paint p);
  // A rectangle in local coordinates outside which children neither show nor take input.
  const std::optional<Rect>& mask() const { return mask_; }
  void set_mask(std::optional<Rect> r);

  // Numeric fields that content code keeps on an object (`vx`, `dir`, `val`, ...).
  double field(const std::string& key, double fallback = 0) const;
  bool has_field(const std::string& key) const { return fields_.count(key) != 0; }
  void set_field(const std::string& key, double value) { fields_[key] = value; }
  const std::map<std::string, double>& fields() const { return fields_; }

  // Tree.
  DisplayObject* parent() const { return parent_; }
  const std::vector<std::shared_ptr<DisplayObject>>& children() const { return children_; }
  // Adds on top and starts a clip not yet started. A child moved here from another parent is
  // owned by this object from then on: its scope moves under this object's scope.
  void add_child(const std::shared_ptr<DisplayObject>& child);
  void add_child_at(const std::shared_ptr<DisplayObject>& child, std::size_t index);
  // Detaches a child; the caller may keep it and add it elsewhere.
  std::shared_ptr<DisplayObject> remove_child(DisplayObject& child);
  void remove_from_parent();
  // Detaches it and ends it and its whole subtree: handlers, timers, tweens and voices go too.
  void destroy();
  bool destroyed() const { return destroyed_; }
  // The first descendant of that name, depth-first, pre-order, bottom child first.
  std::shared_ptr<DisplayObject> find(std::string_view name) const;
  // A dotted path of names, each searched among the descendants of the previous match.
  std::shared_ptr<DisplayObject> find_path(std::string_view path) const;
  bool on_stage() const;
  bool contains(const DisplayObject& other) const;  // itself or a descendant

  // Geometry.
  Matrix local_matrix() const;
  Matrix stage_matrix() const;
  Point local_to_stage(Point p) const { return stage_matrix().apply(p); }
  Point stage_to_local(Point p) const { return stage_matrix().inverse().apply(p); }
  // Own art and visible children, in local coordinates, cut by the mask.
  Rect content_bounds() const;
  // The same on the stage.
  Rect stage_bounds() const;
  // The object's own art in local coordinates (its paint, or a text field's box).
  virtual Rect own_bounds() const;
  // Whether the point (on the stage) lies on this object's own art.
  bool paint_contains(Point stage_point) const;

  // Subscriptions, registered in this object's scope unless another is named.
  ResourceId on(EventType type, Handler fn);
  ResourceId on(EventType type, Handler fn, ScopeId scope);
  void off(ResourceId id);
  // This object's scope: ends when the object is destroyed.
  ScopeId scope();
  // The scope under which this object's own scope is made (its creator's).
  void set_owner_scope(ScopeId s) { owner_scope_ = s; }

  // One line of details for `print`, `dump` and error messages.
  virtual std::string describe() const;

 protected:
  // Called once the object is in a parent; clips enter their first frame here.
  virtual void on_added() {}
  void changed();

 private:
  friend class Events;
  friend class Clip;
  void insert_child(const std::shared_ptr<DisplayObject>& child, std::size_t index, bool start);

  Runtime& rt_;
  std::string name_;
  Tag tag_;
  std::uint64_t serial_;
  std::uint64_t noted_ = 0;  // the round of change notes it was last named in
  double x_ = 0, y_ = 0, scale_x_ = 1, scale_y_ = 1, rotation_ = 0, alpha_ = 1;
  bool visible_ = true;
  bool mouse_enabled_ = true;
  bool mouse_children_ = true;
  bool hand_cursor_ = false;
  bool destroyed_ = false;
  std::optional<Glow> glow_;
  MotionBlur blur_;
  Paint paint_;
  std::optional<Rect> mask_;
  std::map<std::string, double> fields_;
  DisplayObject* parent_ = nullptr;
  std::vector<std::shared_ptr<DisplayObject>> children_;
  std::vector<ResourceId> listeners_;
  ScopeId owner_scope_;
  ScopeId scope_ = 0;
};

using ObjectPtr = std::shared_ptr<DisplayObject>;

// A pose of a placed child at one frame; with `tween` the pose moves linearly to the next key.
struct Keyframe {
  int frame = 1;
  double x = 0, y = 0, scale_x = 1, scale_y = 1, rotation = 0, alpha = 1;
  bool tween = false;
};

// A child that a clip's timeline creates while it shows frames `first` to `last`.
struct Placement {
  std::function<ObjectPtr(Runtime&)> make;
  int first = 1;
  int last = 1;
  std::vector<Keyframe> keys;  // sorted by frame; empty: the child keeps its own pose
};

// A placement of what `make` makes on frames `first` to `last`, with no poses of its own.
inline Placement frames(int first, int last, std::function<ObjectPtr(Runtime&)> make) {
  return {std::move(make), first, last, {}};
}

// A display object with a timeline. Frames count from 1. Entering a frame creates the children
// placed on it (fresh instances when their range is entered again), destroys those whose range
// ends, starts the new child clips and then runs the frame's script.
class Clip : public DisplayObject {
 public:
  using FrameScript = std::function<void(Clip&)>;

  Clip(Runtime& rt, std::string name, int total_frames);
  const char* kind() const override { return "clip"; }
  Clip* as_clip() override { return this; }
  const Clip* as_clip() const override { return this; }

  int total_frames() const { return total_frames_; }
  int current_frame() const { return current_; }
  bool playing() const { return playing_; }
  // The label on the current frame, or empty.
  std::string current_label() const;
  void add_label(std::string label, int frame);
  std::optional<int> frame_of(std::string_view label) const;
  const std::map<std::string, int, std::less<>>& labels() const { return labels_; }

  void set_frame_script(int frame, FrameScript fn);
  // Adds a child range to the timeline; returns its index.
  std::size_t place(Placement p);
  // The child that placement `index` shows now, if any.
  ObjectPtr placed(std::size_t index) const;

  void stop() { playing_ = false; }
  void play();
  // Jump to a frame (clamped to 1..total) or a label; an unknown label does nothing and is
  // reported.
  void goto_and_stop(int frame);
  void goto_and_play(int frame);
  bool goto_and_stop(std::string_view label);
  bool goto_and_play(std::string_view label);
  // Enters the first frame now if the clip has not done so yet.
  void start();
  bool started() const { return current_ != 0; }
  // One frame tick: the next frame, back to 1 after the last.
  void advance();

  std::string describe() const override;

 protected:
  void on_added() override { start(); }

 private:
  struct Slot {
    Placement placement;
    std::weak_ptr<DisplayObject> instance;
    bool made = false;  // made during the current stay in its range
  };
  void enter(int frame);
  void apply_keys(const Slot& slot, DisplayObject& obj, int frame) const;

  int total_frames_;
  int current_ = 0;
  bool playing_ = true;
  int depth_ = 0;
  std::map<std::string, int, std::less<>> labels_;
  std::map<int, FrameScript> scripts_;
  std::vector<Slot> slots_;
};

enum class Align { Left, Centre, Right };

struct TextStyle {
  double size = 20;
  Color color{255, 255, 255, 255};
  bool bold = false;
  Align align = Align::Left;
  bool wrap = true;
  double line_height = 1.25;  // times the size
};

// A box of text; the renderer lays it out inside the box.
class TextField : public DisplayObject {
 public:
  TextField(Runtime& rt, std::string name, Rect box, TextStyle style);
  const char* kind() const override { return "text"; }
  const std::string& text() const { return text_; }
  void set_text(std::string text);
  const TextStyle& style() const { return style_; }
  void set_style(TextStyle s);
  const Rect& box() const { return box_; }
  Rect own_bounds() const override { return box_; }
  std::string describe() const override;

 private:
  std::string text_;
  TextStyle style_;
  Rect box_;
};

}  // namespace runtime
