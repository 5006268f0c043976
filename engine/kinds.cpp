/*
 * Turns four sorts of puzzle data into clip behaviours: a target that waits for items, a row of
 * dials, a clip that is tapped, and buttons pressed in order. A spec goes in through `clip_kind`
 * and comes back as a shared `ClipKind`. `bind` resolves the spec's names into flag and number
 * references, and `attach` hangs handlers that read them, so `bind` has to come first. Progress
 * that outlasts a visit sits in the game's `Var`; `attach` is const and keeps nothing about a play
 * in the kind. The handlers capture `this` as a plain pointer, so the kind must outlive the clips
 * it is attached to.
 */
#include "engine/kinds.h"

#include <algorithm>

#include "engine/feedback.h"
#include "engine/game_root.h"
#include "engine/layout.h"

namespace engine {

using runtime::Clip;
using runtime::EventType;

namespace {

// A handler that unsubscribes itself before it runs: for presses that count once.
void once_on(runtime::DisplayObject& obj, EventType type, std::function<void()> fn) {
  // The id is known only after `on` returns, yet the handler needs it, so both share this heap
  // slot and it is filled in afterwards.
  auto id = std::make_shared<runtime::ResourceId>(0);
  runtime::DisplayObject* raw = &obj;
  *id = obj.on(type, [raw, id, fn = std::move(fn)](runtime::Event&) {
    // Unsubscribing comes before `fn`, so an event that `fn` itself sets off on this object cannot
    // run it a second time.
    raw->off(*id);
    fn();
  });
}

// What a dial box or a button box says when it is set to its code before its clue was seen.
constexpr const char* kClueNote = "clue_note";
constexpr const char* kClueWords = "Find this lock's clue first";
// What a target that waits for an item says when it is tapped.
constexpr const char* kItemNote = "item_note";
constexpr const char* kItemWords = "Something from your bar goes here";

// A clip that shows its finished frame once its flag, its counter or its set of pieces says so. It
// sets none of these itself: it reads them and answers taps while it waits.
class TargetKind : public ClipKind {
 public:
  explicit TargetKind(TargetSpec data) : spec_(std::move(data)), work_(spec_.work) {}

  std::string kind_name() const override { return "target"; }
  void read(KindReader& reader) const override { reader.target(spec_); }

  void bind(KindBinder& b) override {
    // An empty name leaves the reference unset, and `done` skips that rule through `valid()`.
    if (!spec_.done_flag.empty()) done_ = b.flag(spec_.done_flag);
    if (!spec_.counter.empty()) counter_ = b.number(spec_.counter);
    // The list is appended to below, so a second `bind` without this would hold the pieces twice.
    pieces_.clear();
    for (const std::string& piece : numbered(spec_.piece_base, spec_.pieces)) {
      b.child(piece);
      // A piece's flag is its child's name plus a fixed ending: a child `cup1` reads the flag
      // `cup1Hitted`.
      pieces_.push_back({piece, b.flag(piece + "Hitted")});
    }
    if (spec_.lock.off > 0) {
      b.frame(spec_.lock.on, "the input lock");
      b.frame(spec_.lock.off, "the input lock's end");
    }
    work_.bind(b);
  }

  // The text names one finishing rule, a later test replacing an earlier one: with a flag and a
  // counter `n` of count 3 it reads "done when n >= 3", while `done` accepts whichever holds
  // first.
  std::string describe() const override {
    std::string done;
    if (!spec_.done_flag.empty()) done = "done when " + spec_.done_flag;
    if (!spec_.counter.empty()) {
      done = "done when " + spec_.counter + " >= " + std::to_string(spec_.count);
    }
    if (spec_.all_pieces) done = "done when every piece is placed";
    std::string out = kind_name() + ": " + (done.empty() ? "never done" : done);
    if (spec_.pieces > 0) {
      out +=
          "; pieces " + spec_.piece_base + "1-" + spec_.piece_base + std::to_string(spec_.pieces);
    }
    return out + "; " + describe_lock(spec_.lock) + "; finished frame " + work_.describe();
  }

  std::vector<std::string> offered_items() const override { return work_.work().offers; }

  void attach(Clip& clip, GameRoot& game) const override {
    GameRoot* g = &game;
    const int last = finished_frame(clip);
    attach_pattern(
        clip, game, last, spec_.lock, work_,
        [this, g, last](Clip& c) {
          // An item already used on an earlier visit: the clip goes straight to its finished frame
          // and gets no press handler.
          if (done(g->var())) {
            c.goto_and_stop(last);
            return;
          }
          show_placed(c, g->var());
          // A tap on what waits for an item answers that it is something; only an item does it.
          Clip* self = &c;
          c.on(EventType::Press, [this, g, self](runtime::Event&) {
            // The state is read again at press time, because the flags may have changed since the
            // handler was hung. Past frame 1 the clip has already begun to move on, so the hint
            // would no longer fit.
            if (!done(g->var()) && self->current_frame() == 1) {
              feedback::touched(*self);
              feedback::say_beside(*self, kItemNote, kItemWords);
            }
          });
        },
        [this, g](Clip& c) { show_placed(c, g->var()); });
  }

 private:
  // A piece's child name with its flag, resolved once in `bind` so that later checks need no flag
  // names.
  struct Piece {
    std::string name;
    FlagRef placed;
  };

  // One rule that holds is enough, and with no rule set the target is never done. The counter may
  // overshoot: with a count of 3, a value of 4 still counts.
  bool done(const Var& var) const {
    if (done_.valid() && var.flag(done_)) return true;
    if (counter_.valid() && var.number(counter_) >= spec_.count) return true;
    // `std::all_of` is true for an empty range, so without the emptiness test a target with no
    // pieces would be done at once.
    if (spec_.all_pieces && !pieces_.empty()) {
      return std::all_of(pieces_.begin(), pieces_.end(),
                         [&](const Piece& p) { return var.flag(p.placed); });
    }
    return false;
  }

  // Exactly the pieces whose flags are set show.
  void show_placed(Clip& c, const Var& var) const {
    for (const Piece& p : pieces_) {
      // Set both ways, so a piece whose flag is unset is hidden even if the clip's artwork shows
      // it. A slot absent from the current frame is skipped.
      if (auto slot = c.find(p.name)) slot->set_visible(var.flag(p.placed));
    }
  }

  // Must stay declared before `work_`: members are initialised in this order, and `work_` is built
  // from `spec_.work` after `data` has been moved from.
  TargetSpec spec_;
  BoundWork work_;
  FlagRef done_;
  NumberRef counter_;
  std::vector<Piece> pieces_;
};

// A code lock: a dial's position is its current frame, and the lock opens when the frames match
// the solution and the clue flag is set.
class DialKind : public ClipKind {
 public:
  explicit DialKind(DialSpec data) : spec_(std::move(data)), work_(spec_.work) {}

  std::string kind_name() const override { return "dial puzzle"; }
  void read(KindReader& reader) const override { reader.dials(spec_); }

  void bind(KindBinder& b) override {
    // The solution's length decides the number of dials: {3, 1, 4} with the prefix `d` asks for
    // `d1`, `d2` and `d3`.
    dials_ = numbered(spec_.prefix, static_cast<int>(spec_.solution.size()));
    for (std::size_t i = 0; i < dials_.size(); ++i) {
      const ClipLayout* dial = b.child_clip(dials_[i]);
      // Dials start at frame 1 and stop at their last, so a solution outside that range could
      // never be reached: a 9 on a dial of 6 frames is reported as a fault.
      if (dial != nullptr && (spec_.solution[i] < 1 || spec_.solution[i] > dial->frames)) {
        b.fault("the dial " + dials_[i] + " has positions 1-" + std::to_string(dial->frames) +
                ", not its solution's " + std::to_string(spec_.solution[i]));
      }
    }
    clue_ = b.flag(spec_.clue);
    solved_ = b.flag(spec_.solved);
    // The reference is not kept, since `press` takes the item out by its name.
    if (!spec_.removes.empty()) b.flag(spec_.removes + "Taken");
    if (spec_.lock.off > 0) b.frame(spec_.lock.off, "the input lock's end");
    work_.bind(b);
  }

  std::string describe() const override {
    std::string out = kind_name() + ": dials " + spec_.prefix + "1-" + spec_.prefix +
                      std::to_string(spec_.solution.size()) + " at " +
                      join_numbers(spec_.solution) + " once " + spec_.clue + "; sets " +
                      spec_.solved;
    if (!spec_.removes.empty()) out += "; takes " + spec_.removes + " out of the bar";
    return out + "; " + describe_lock(spec_.lock) + "; finished frame " + work_.describe();
  }

  std::vector<std::string> offered_items() const override { return work_.work().offers; }

  void attach(Clip& clip, GameRoot& game) const override {
    GameRoot* g = &game;
    const int last = clip.total_frames();
    attach_pattern(
        clip, game, last, spec_.lock, work_,
        [this, g, last](Clip& c) {
          for (const std::string& name : dials_) {
            auto dial = std::dynamic_pointer_cast<Clip>(c.find(name));
            if (!dial) continue;
            // Every visit starts the dials again at position 1.
            dial->goto_and_stop(1);
            // `val` mirrors the dial's frame, and `press` writes it again after each turn.
            dial->set_field("val", 1);
            dial->set_hand_cursor(true);
            Clip* puzzle = &c;
            Clip* raw = dial.get();
            dial->on(EventType::Press,
                     [this, g, puzzle, raw](runtime::Event&) { press(*puzzle, *raw, *g); });
          }
          // The handlers are hung even on a solved puzzle; `press` returns at once when the flag
          // is set.
          if (g->var().flag(solved_)) c.goto_and_stop(last);
        },
        [this](Clip& c) { show_solved(c); });
  }

 private:
  // A dial one position on (none past its last), then the test.
  void press(Clip& puzzle, Clip& dial, GameRoot& game) const {
    Var& var = game.var();
    if (var.flag(solved_)) return;
    const bool turns = dial.current_frame() < dial.total_frames();
    if (turns) dial.goto_and_stop(dial.current_frame() + 1);
    dial.set_field("val", dial.current_frame());
    // Tested even when the dial did not turn. With the code 5 on a dial of 5 frames, set before
    // the clue was seen, another press on that dial opens the lock once the clue flag is set.
    if (var.flag(clue_) && shows_solution(puzzle)) {
      // Set before the clip plays, so presses during the opening are dropped by the test at the
      // top.
      var.set_flag(solved_, true);
      if (!spec_.removes.empty()) game.remove_inv_item(spec_.removes);
      show_solved(puzzle);
      puzzle.goto_and_play(2);
    } else if (turns) {
      feedback::pressed(dial);
      // Set to its code before its clue was seen: it stays shut, and says why.
      if (shows_solution(puzzle)) feedback::say(puzzle, kClueNote, kClueWords);
    } else {
      feedback::refused(dial);
    }
  }

  // Every dial shows the solution.
  bool shows_solution(const Clip& puzzle) const {
    for (std::size_t i = 0; i < dials_.size(); ++i) {
      auto d = std::dynamic_pointer_cast<Clip>(puzzle.find(dials_[i]));
      if (!d || d->current_frame() != spec_.solution[i]) return false;
    }
    return true;
  }

  // The dials of a solved puzzle take no press, their digits still readable.
  void show_solved(const Clip& puzzle) const {
    for (const std::string& name : dials_) {
      if (auto dial = puzzle.find(name)) feedback::set_inert_readable(*dial, true);
    }
  }

  DialSpec spec_;
  BoundWork work_;
  std::vector<std::string> dials_;
  FlagRef clue_;
  FlagRef solved_;
};

// A clip that waits on frame 1 for one tap, on itself or on a named child, then sets its flag and
// plays from frame 2.
class TapKind : public ClipKind {
 public:
  explicit TapKind(TapSpec data) : spec_(std::move(data)), work_(spec_.work) {}

  std::string kind_name() const override { return "tap clip"; }
  void read(KindReader& reader) const override { reader.tap(spec_); }

  void bind(KindBinder& b) override {
    if (!spec_.child.empty()) b.child(spec_.child);
    flag_ = b.flag(spec_.flag);
    if (spec_.lock.off > 0) b.frame(spec_.lock.off, "the input lock's end");
    work_.bind(b);
  }

  std::string describe() const override {
    return kind_name() + ": " + std::string(spec_.on_click ? "a tap on " : "a press on ") +
           (spec_.child.empty() ? "the clip" : spec_.child) + " sets " + spec_.flag + "; " +
           describe_lock(spec_.lock) + "; finished frame " + work_.describe();
  }

  std::vector<std::string> offered_items() const override { return work_.work().offers; }

  void attach(Clip& clip, GameRoot& game) const override {
    GameRoot* g = &game;
    const int last = finished_frame(clip);
    attach_pattern(clip, game, last, spec_.lock, work_, [this, g, last](Clip& c) {
      if (g->var().flag(flag_)) {
        c.goto_and_stop(last);
        return;
      }
      // With no child named, the clip itself takes the tap.
      auto target = spec_.child.empty() ? c.shared_from_this() : c.find(spec_.child);
      if (!target) return;
      target->set_hand_cursor(true);
      Clip* self = &c;
      runtime::DisplayObject* raw = target.get();
      // The press lights what is tapped; a tap that waits for its release opens on it.
      target->on(EventType::Press, [this, g, raw](runtime::Event&) {
        if (!g->var().flag(flag_)) feedback::pressed(*raw);
      });
      // `on_click` waits for the release; otherwise the press already opens it. The handler counts
      // once, so a second tap cannot send the playing clip back to frame 2.
      once_on(*target, spec_.on_click ? EventType::Click : EventType::Press, [this, g, self, raw] {
        raw->set_hand_cursor(false);
        // With the flag set, a later visit goes straight to the finished frame instead of waiting
        // for a tap.
        g->var().set_flag(flag_, true);
        self->goto_and_play(2);
      });
    });
  }

 private:
  TapSpec spec_;
  BoundWork work_;
  FlagRef flag_;
};

// Buttons that must be pressed from first to last; the last one opens the box if the clue flag is
// set.
class OrderKind : public ClipKind {
 public:
  explicit OrderKind(OrderSpec data) : spec_(std::move(data)), work_(spec_.work) {}

  std::string kind_name() const override { return "button order"; }
  void read(KindReader& reader) const override { reader.order(spec_); }

  void bind(KindBinder& b) override {
    buttons_ = numbered(spec_.prefix, spec_.buttons);
    for (const std::string& name : buttons_) {
      b.child(name);
      // The lit child is looked up by a dotted path inside the button, such as `b1.glow`.
      if (!spec_.lit.empty()) b.child(name + "." + spec_.lit);
    }
    clue_ = b.flag(spec_.clue);
    solved_ = b.flag(spec_.solved);
    if (spec_.lock.off > 0) b.frame(spec_.lock.off, "the input lock's end");
    work_.bind(b);
  }

  std::string describe() const override {
    std::string out = kind_name() + ": " + spec_.prefix + "1 to " + spec_.prefix +
                      std::to_string(spec_.buttons) + " in order once " + spec_.clue;
    if (!spec_.lit.empty()) out += "; a lit button shows its child " + spec_.lit;
    return out + "; sets " + spec_.solved + "; " + describe_lock(spec_.lock) + "; finished frame " +
           work_.describe();
  }

  std::vector<std::string> offered_items() const override { return work_.work().offers; }

  void attach(Clip& clip, GameRoot& game) const override {
    GameRoot* g = &game;
    const int last = clip.total_frames();
    attach_pattern(
        clip, game, last, spec_.lock, work_,
        [this, g, last](Clip& c) {
          // How many buttons are armed: the first from the start, each press on an armed one
          // the next.
          auto armed = std::make_shared<std::size_t>(1);
          Clip* self = &c;
          for (std::size_t i = 0; i < buttons_.size(); ++i) {
            auto button = c.find(buttons_[i]);
            if (!button) continue;
            button->set_hand_cursor(true);
            show_lit(*button, false);
            runtime::DisplayObject* raw = button.get();
            button->on(EventType::Press, [this, g, self, armed, i, raw](runtime::Event&) {
              press(*self, *raw, *g, *armed, i);
            });
          }
          if (g->var().flag(solved_)) c.goto_and_stop(last);
        },
        [this](Clip& c) {
          // The box is open: its lights go out and its buttons take no press.
          for (const std::string& name : buttons_) {
            if (auto button = c.find(name)) {
              show_lit(*button, false);
              feedback::set_inert(*button, true);
            }
          }
        });
  }

 private:
  // Button `i` pressed with `armed` buttons armed. A button pressed in turn stays lit, one
  // pressed out of turn says no and disarms nothing; the last one, before the clue was seen,
  // lights for a moment only, as nothing opens.
  void press(Clip& box, runtime::DisplayObject& button, GameRoot& game, std::size_t& armed,
             std::size_t i) const {
    Var& var = game.var();
    if (var.flag(solved_)) return;
    // `i` counts from 0 and `armed` from 1. With three buttons and `armed` at 1, button 0 passes
    // and raises it to 2; button 2 is then refused until button 1 has raised it to 3.
    if (i >= armed) {
      feedback::refused(button);
      return;
    }
    if (i + 1 < buttons_.size()) {
      // The maximum keeps progress when an earlier button is pressed again: button 0 with `armed`
      // at 3 gives max(3, 2), still 3.
      armed = std::max(armed, i + 2);
      if (button.field("lit") != 0) {
        feedback::pressed(button);
      } else {
        show_lit(button, true);
      }
    } else if (var.flag(clue_)) {
      var.set_flag(solved_, true);
      show_lit(button, true);
      box.goto_and_play(2);
    } else {
      feedback::lit_for(button, kLastLitTime);
      feedback::say(box, kClueNote, kClueWords);
      show_lit_child(button, true);
      // The button may be gone when the delay ends, so the callback holds it weakly and does
      // nothing then.
      std::weak_ptr<runtime::DisplayObject> weak = button.shared_from_this();
      game.runtime().delay(
          kLastLitTime,
          [this, weak] {
            // If the button was lit for good in the meantime, as when the box has opened, its lit
            // child stays on.
            if (auto b = weak.lock(); b && b->field("lit") == 0) show_lit_child(*b, false);
          },
          button.scope());
    }
  }

  // A button lit or out, with its lit child if it has one.
  void show_lit(runtime::DisplayObject& button, bool lit) const {
    feedback::set_lit(button, lit);
    show_lit_child(button, lit);
  }
  void show_lit_child(runtime::DisplayObject& button, bool lit) const {
    if (spec_.lit.empty()) return;
    if (auto child = button.find(spec_.lit)) child->set_visible(lit);
  }

  // How long the last button lights when its press opens nothing.
  static constexpr runtime::Millis kLastLitTime = 600;

  // Declared before `work_`, which is initialised from it.
  OrderSpec spec_;
  BoundWork work_;
  std::vector<std::string> buttons_;
  FlagRef clue_;
  FlagRef solved_;
};

}  // namespace

// The type of the spec picks the overload, and with it the kind that is built.
std::shared_ptr<ClipKind> clip_kind(TargetSpec data) {
  return std::make_shared<TargetKind>(std::move(data));
}

std::shared_ptr<ClipKind> clip_kind(DialSpec data) {
  return std::make_shared<DialKind>(std::move(data));
}

std::shared_ptr<ClipKind> clip_kind(TapSpec data) {
  return std::make_shared<TapKind>(std::move(data));
}

std::shared_ptr<ClipKind> clip_kind(OrderSpec data) {
  return std::make_shared<OrderKind>(std::move(data));
}

// A target with a done flag as its one named rule: the clip shows its finished frame when the flag
// is set. The other fields keep the defaults of `TargetSpec`.
std::shared_ptr<ClipKind> shown_by_flag(std::string flag, LastFrameWork work) {
  TargetSpec t;
  t.done_flag = std::move(flag);
  t.work = std::move(work);
  return clip_kind(std::move(t));
}

}  // namespace engine
