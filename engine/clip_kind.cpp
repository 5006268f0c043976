/*
 * Turns the data of clip kinds into checked names at load, and into frame scripts when a clip is
 * made. KindBinder looks names up in the store and the clip's layout and hands what is missing to
 * its fault callback; if that returns, checking goes on, so one pass can report several faults.
 * BoundWork keeps the flag handle found in that pass and uses it in run(), so bind() has to come
 * first. attach_pattern() collects the waiting script, the lock and the finished frame's work in a
 * FrameScripts, whose install() puts one script per frame on the clip.
 */
#include "engine/clip_kind.h"

#include <map>

#include "engine/game_root.h"
#include "engine/layout.h"

namespace engine {

using runtime::Clip;

KindBinder::KindBinder(const Var& store, const Layout& layout, const ClipLayout& clip, Fault fault,
                       SceneTest is_scene)
    : store_(store),
      layout_(layout),
      clip_(clip),
      fault_(std::move(fault)),
      is_scene_(std::move(is_scene)) {}

FlagRef KindBinder::flag(const std::string& name) {
  FlagRef f = store_.ref<bool>(name);
  if (!f.valid()) fault_("the state store has no flag '" + name + "'");
  return f;
}

NumberRef KindBinder::number(const std::string& name) {
  NumberRef n = store_.ref<std::int64_t>(name);
  if (!n.valid()) fault_("the state store has no whole number '" + name + "'");
  return n;
}

// Walks the path one part at a time. For "d1.digit" it finds "d1" among the clip's children, moves
// to the layout of the clip that "d1" names, and looks for "digit" there. The walk ends at the
// first part that fails, so a path gives at most one fault.
void KindBinder::child(const std::string& path) {
  const ClipLayout* at = &clip_;
  std::size_t start = 0;
  while (true) {
    std::size_t dot = path.find('.', start);
    // Without a further dot the length is npos, so substr takes the rest of the path.
    std::string part = path.substr(start, dot == std::string::npos ? dot : dot - start);
    const NodeSpec* found = nullptr;
    for (const NodeSpec& n : at->children) {
      if (n.name == part) found = &n;
    }
    if (found == nullptr) {
      fault_("the clip has no child '" + path + "'");
      return;
    }
    if (dot == std::string::npos) return;
    at = found->clip.empty() ? nullptr : layout_.clip(found->clip);
    if (at == nullptr) {
      fault_("the clip's child '" + part + "' holds no '" + path.substr(dot + 1) + "'");
      return;
    }
    start = dot + 1;
  }
}

const ClipLayout* KindBinder::child_clip(const std::string& name) {
  for (const NodeSpec& n : clip_.children) {
    if (n.name != name) continue;
    if (const ClipLayout* c = n.clip.empty() ? nullptr : layout_.clip(n.clip)) return c;
    fault_("the clip's child '" + name + "' is no clip");
    return nullptr;
  }
  fault_("the clip has no child '" + name + "'");
  return nullptr;
}

// An item "key" needs both a child "key" and a flag "keyTaken"; the two checks are independent, so
// both can fault.
void KindBinder::item(const std::string& name) {
  child(name);
  if (!store_.ref<bool>(name + "Taken").valid()) {
    fault_("the state store has no flag '" + name + "Taken'");
  }
}

// Both ends count: with 8 frames, 1 and 8 pass while 0 and 9 fault.
void KindBinder::frame(int n, const std::string& what) {
  if (n < 1 || n > clip_.frames) {
    fault_(what + " is on frame " + std::to_string(n) + ", past the clip's " +
           std::to_string(clip_.frames) + " frames");
  }
}

void KindBinder::scene(const std::string& label) {
  if (!is_scene_(label)) fault_("'" + label + "' is no scene");
}

LastFrameWork offers(std::vector<std::string> items) {
  LastFrameWork w;
  w.offers = std::move(items);
  return w;
}

LastFrameWork sets(std::string flag) {
  LastFrameWork w;
  w.sets = std::move(flag);
  return w;
}

LastFrameWork ends_game(runtime::Millis delay) {
  LastFrameWork w;
  w.ends_game = true;
  w.end_delay = delay;
  return w;
}

LastFrameWork way_to(std::string button, std::string scene) {
  LastFrameWork w;
  w.button = std::move(button);
  w.button_to = std::move(scene);
  return w;
}

// Without a flag name sets_ stays an empty handle; run() tests the same name before it uses the
// handle.
void BoundWork::bind(KindBinder& b) {
  for (const std::string& item : work_.offers) b.item(item);
  if (!work_.sets.empty()) sets_ = b.flag(work_.sets);
  if (!work_.button.empty()) {
    b.child(work_.button);
    b.scene(work_.button_to);
  }
}

void BoundWork::run(Clip& clip, GameRoot& game) const {
  for (const std::string& name : work_.offers) {
    // A child that find() does not return is skipped; bind() has already reported names missing
    // from the layout.
    if (auto item = clip.find(name)) game.add_list_fun(*item);
  }
  if (!work_.sets.empty()) game.var().set_flag(sets_, true);
  if (work_.ends_game) game.end_play_after(work_.end_delay);
  if (!work_.button.empty()) {
    if (auto button = clip.find(work_.button)) {
      button->set_hand_cursor(true);
      // The handler runs after this call has returned, so it holds its own copy of the scene name
      // and a plain pointer to the game, which must outlive the button.
      const std::string to = work_.button_to;
      GameRoot* g = &game;
      button->on(runtime::EventType::Press, [g, to](runtime::Event&) { g->go(to); });
    }
  }
}

// Two offers and a delayed end read "offers a then b, ends the game 300 ms later"; a delay of 0
// drops the time.
std::string BoundWork::describe() const {
  std::vector<std::string> parts;
  if (!work_.offers.empty()) parts.push_back("offers " + join(work_.offers, " then "));
  if (!work_.sets.empty()) parts.push_back("sets " + work_.sets);
  if (work_.ends_game) {
    parts.push_back(work_.end_delay > 0
                        ? "ends the game " + std::to_string(work_.end_delay) + " ms later"
                        : "ends the game");
  }
  if (!work_.button.empty()) parts.push_back(work_.button + " goes to " + work_.button_to);
  return parts.empty() ? "nothing" : join(parts);
}

void FrameScripts::add(int frame, Clip::FrameScript fn) {
  scripts_.emplace_back(frame, std::move(fn));
}

// With lock_to(38) input goes off on frame 2 and on again on frame 38; an `off` of 0 or less adds
// no scripts.
void FrameScripts::lock(GameRoot& game, InputLock lock) {
  if (lock.off <= 0) return;
  GameRoot* g = &game;
  add(lock.on, [g](Clip&) { g->mouse_disable_fun(); });
  add(lock.off, [g](Clip&) { g->mouse_enable_fun(); });
}

// Scripts that share a frame run in the order they were added. The functions are moved out and the
// list emptied, so a second call installs only what was added since.
void FrameScripts::install(Clip& clip) {
  std::map<int, std::vector<Clip::FrameScript>> by_frame;
  for (auto& [frame, fn] : scripts_) by_frame[frame].push_back(std::move(fn));
  scripts_.clear();
  for (auto& [frame, fns] : by_frame) {
    if (fns.size() == 1) {
      clip.set_frame_script(frame, std::move(fns.front()));
      continue;
    }
    clip.set_frame_script(frame, [fns = std::move(fns)](Clip& c) {
      // A script may move the clip on (a jump to the finished look): the rest are for this frame.
      const int at = c.current_frame();
      for (const auto& fn : fns) {
        if (c.current_frame() != at) return;
        fn(c);
      }
    });
  }
}

// `waiting` is called without a test, so it must hold a function; `finished` may be empty. The
// lock is added before the finished script, so when `lock.off` equals `last` input is back on
// before the work runs.
void attach_pattern(Clip& clip, GameRoot& game, int last, InputLock lock, const BoundWork& work,
                    Clip::FrameScript waiting, Clip::FrameScript finished) {
  GameRoot* g = &game;
  FrameScripts scripts;
  scripts.add(1, [waiting = std::move(waiting)](Clip& c) {
    c.stop();
    waiting(c);
  });
  scripts.lock(game, lock);
  // `work` is captured by reference, so the BoundWork must live as long as the clip can run this
  // script. The work follows `finished` within one script, so it still runs if `finished` moves
  // the clip to another frame.
  scripts.add(last, [g, &work, finished = std::move(finished)](Clip& c) {
    c.stop();
    if (finished) finished(c);
    work.run(c, *g);
  });
  scripts.install(clip);
}

std::string describe_lock(InputLock lock) {
  if (lock.off <= 0) return "no input lock";
  return "input lock " + std::to_string(lock.on) + "-" + std::to_string(lock.off);
}

int finished_frame(const Clip& clip) {
  return clip.frame_of("end").value_or(clip.total_frames());
}

std::string join(const std::vector<std::string>& names, const char* between) {
  std::string out;
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (i > 0) out += between;
    out += names[i];
  }
  return out;
}

std::string join_numbers(const std::vector<int>& numbers) {
  std::vector<std::string> s;
  for (int n : numbers) s.push_back(std::to_string(n));
  return join(s, " ");
}

// Counting starts at 1: "d" with 3 gives d1, d2, d3, and a count of 0 gives an empty list.
std::vector<std::string> numbered(const std::string& base, int count) {
  std::vector<std::string> out;
  for (int k = 1; k <= count; ++k) out.push_back(base + std::to_string(k));
  return out;
}

}  // namespace engine
