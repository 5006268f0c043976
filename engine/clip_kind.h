// Clip kinds: the behaviours that the games' clips share, each described by data. A kind names
// the store fields, children, frames and scenes it works with; the package check binds those
// names once when the package loads (a name that is not there is a fault naming the game, the
// scene, the clip and the name), the app's dump prints its description, and each time a scene
// makes one of its clips the kind attaches its frame scripts and handlers to it.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/var.h"
#include "runtime/display.h"

namespace engine {

class GameRoot;
struct ClipLayout;
struct Layout;
struct TargetSpec;
struct DialSpec;
struct TapSpec;
struct OrderSpec;
struct TileSpec;
struct RingSpec;
struct RotationSpec;

// Reads a kind's data, by its type: tools that reason about a game (the explorer's planner) see
// each kind's own description of what solves it. A kind calls the one member of its data type.
class KindReader {
 public:
  virtual ~KindReader() = default;
  virtual void target(const TargetSpec&) {}
  virtual void dials(const DialSpec&) {}
  virtual void tap(const TapSpec&) {}
  virtual void order(const OrderSpec&) {}
  virtual void tiles(const TileSpec&) {}
  virtual void ring(const RingSpec&) {}
  virtual void rotation(const RotationSpec&) {}
};

// What a kind's data names, checked and resolved against the store and the clip's layout.
class KindBinder {
 public:
  using Fault = std::function<void(const std::string& what)>;
  using SceneTest = std::function<bool(const std::string& label)>;
  KindBinder(const Var& store, const Layout& layout, const ClipLayout& clip, Fault fault,
             SceneTest is_scene);

  // A flag or whole-number field of the store; an empty handle after the fault when it is not.
  FlagRef flag(const std::string& name);
  NumberRef number(const std::string& name);
  // A child the clip holds on some frame; `path` may go deeper with dots ("d1.digit").
  void child(const std::string& path);
  // The clip layout of a child that is itself a clip, or null after the fault.
  const ClipLayout* child_clip(const std::string& name);
  // A child offered as an item: it is there and the store has its `Taken` flag.
  void item(const std::string& name);
  // A frame of the clip (1 to its last).
  void frame(int n, const std::string& what);
  void scene(const std::string& label);
  // Any other fault of the data.
  void fault(const std::string& what) { fault_(what); }

 private:
  const Var& store_;
  const Layout& layout_;
  const ClipLayout& clip_;
  Fault fault_;
  SceneTest is_scene_;
};

// A behaviour for clips, described by data.
class ClipKind {
 public:
  virtual ~ClipKind() = default;
  // The kind's name as the dump shows it ("target", "dial puzzle", ...).
  virtual std::string kind_name() const = 0;
  // Checks and resolves every name the data holds; called once, when the package loads.
  virtual void bind(KindBinder& b) = 0;
  // The data in one line, for the dump.
  virtual std::string describe() const = 0;
  // The children it offers as items, whose `Taken` flags the store holds.
  virtual std::vector<std::string> offered_items() const = 0;
  // Hands the kind's data to the reader's member for its type.
  virtual void read(KindReader& reader) const = 0;
  // Attaches the behaviour to a clip its scene has just made, before the clip's first frame runs.
  virtual void attach(runtime::Clip& clip, GameRoot& game) const = 0;
};

// Which clip of which scene a kind serves: the instance name in the scene, or names joined by
// dots for a clip inside another clip ("box1.clue1").
struct ClipSpec {
  std::string scene;
  std::string path;
  std::shared_ptr<ClipKind> kind;
};

// The input lock while a clip plays: on at frame `on`, off at frame `off` (none when off is 0).
struct InputLock {
  int on = 2;
  int off = 0;
};

// The lock from frame 2 to `off`.
inline InputLock lock_to(int off) {
  return {2, off};
}

// What a clip does on its finished frame, each time it gets there.
struct LastFrameWork {
  // Children offered as items, in this order.
  std::vector<std::string> offers;
  // A flag set.
  std::string sets;
  // The game ends `end_delay` ms later, once a play, also when the player has left the scene.
  bool ends_game = false;
  runtime::Millis end_delay = 300;
  // A child button whose press goes to scene `button_to` (a door's way through).
  std::string button;
  std::string button_to;
};

// The work of offering these children.
LastFrameWork offers(std::vector<std::string> items);
// The work of setting a flag.
LastFrameWork sets(std::string flag);
// The work of ending the game `delay` ms later.
LastFrameWork ends_game(runtime::Millis delay = 300);
// The work of a door: its child `button` goes to `scene`.
LastFrameWork way_to(std::string button, std::string scene);

// The last frame's work with its flag resolved, and what it needs of a clip.
class BoundWork {
 public:
  BoundWork() = default;
  explicit BoundWork(LastFrameWork work) : work_(std::move(work)) {}
  void bind(KindBinder& b);
  // Does the work on `clip`, which shows its finished frame.
  void run(runtime::Clip& clip, GameRoot& game) const;
  std::string describe() const;
  const LastFrameWork& work() const { return work_; }

 private:
  LastFrameWork work_;
  FlagRef sets_;
};

// Frame scripts gathered by frame, so that several parts of a kind can act on one frame (the lock
// going off on the finished frame, say); `install` sets them on the clip.
class FrameScripts {
 public:
  void add(int frame, runtime::Clip::FrameScript fn);
  // The input lock's two frames.
  void lock(GameRoot& game, InputLock lock);
  void install(runtime::Clip& clip);

 private:
  std::vector<std::pair<int, runtime::Clip::FrameScript>> scripts_;
};
// The content clip pattern on `clip`: frame 1 stops and runs `waiting`; the input lock; the
// finished frame `last` stops, runs `finished` if there is one, and does the work.
void attach_pattern(runtime::Clip& clip, GameRoot& game, int last, InputLock lock,
                    const BoundWork& work, runtime::Clip::FrameScript waiting,
                    runtime::Clip::FrameScript finished = {});
// The lock as the dump shows it ("input lock 2-38", or "no input lock").
std::string describe_lock(InputLock lock);
// The finished frame of a made clip: the one labelled "end", else the last.
int finished_frame(const runtime::Clip& clip);
// Names joined by ", ".
std::string join(const std::vector<std::string>& names, const char* between = ", ");
// Numbers joined by blanks.
std::string join_numbers(const std::vector<int>& numbers);
// `base` + 1 .. `base` + `count`.
std::vector<std::string> numbered(const std::string& base, int count);

}  // namespace engine
