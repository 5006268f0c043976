// The display runtime: one clock, one display tree, and the subsystems that run on it.
//
// Order of work within one step at virtual time t (see `advance_to`):
//   1. timers due at or before t, by due time, then creation order;
//   2. tweens, set to their values at t; those that end call back, in start order;
//   3. voices whose length has passed end;
//   4. when a frame is due at t: every clip on the stage that plays moves one frame (pre-order,
//      bottom child first; a clip made during this pass waits for the next frame), then every
//      "every frame" handler runs, in subscription order.
#pragma once

#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "runtime/display.h"
#include "runtime/events.h"
#include "runtime/scheduler.h"
#include "runtime/scope.h"
#include "runtime/sound.h"
#include "runtime/stage.h"
#include "runtime/text_measure.h"
#include "runtime/tween.h"

namespace runtime {

enum class IdleMode { Normal, KeepAwake };

// What the app asks of the device; each backend implements it.
class SystemServices {
 public:
  virtual ~SystemServices() = default;
  virtual void set_idle_mode(IdleMode mode) = 0;
  // Opens a web address in the browser; false when it cannot.
  virtual bool open_url(const std::string& url) = 0;
};

// Whether `url` is an http or https address (the only kinds the app opens).
bool is_web_address(const std::string& url);

// A resource count per kind, for the orphan check and for `dump`.
struct LiveCount {
  std::size_t timers = 0;
  std::size_t tweens = 0;
  std::size_t handlers = 0;
  std::size_t voices = 0;
  std::size_t objects = 0;  // on the stage
  std::size_t total() const { return timers + tweens + handlers + voices + objects; }
};

// What changed in the display tree since the last look: the objects whose look, place or
// presence changed, by serial number (`DisplayObject::serial`), unless `whole` says that what
// changed is not known (a change that names no object, or more changes than are kept).
struct ChangeNotes {
  std::vector<std::uint64_t> objects;
  bool whole = false;
};

// How many objects a look at the changes may name before it becomes `whole`.
inline constexpr std::size_t kChangeNotesLimit = 300;

class Runtime {
 public:
  Runtime();
  Runtime(const Runtime&) = delete;
  Runtime& operator=(const Runtime&) = delete;
  ~Runtime();

  Scopes& scopes() { return scopes_; }
  Scheduler& scheduler() { return scheduler_; }
  Tweens& tweens() { return tweens_; }
  Events& events() { return events_; }
  Sounds& sounds() { return sounds_; }
  Stage& stage() { return *stage_; }
  std::shared_ptr<Stage> stage_ptr() { return stage_; }

  // Makes a display object owned by the current scope of creation.
  template <class T, class... Args>
  std::shared_ptr<T> make(Args&&... args) {
    return std::make_shared<T>(*this, std::forward<Args>(args)...);
  }
  TweenBuilder tween(std::shared_ptr<DisplayObject> target) {
    return TweenBuilder(*this, std::move(target));
  }

  // Time.
  Millis now() const { return scheduler_.now(); }
  std::int64_t frames_done() const { return frames_; }
  Millis next_frame_time() const { return frame_due_time(frames_ + 1); }
  // The earliest time at which something is due (a frame is always due at some point).
  Millis next_event_time() const;
  // Whether a frame may change anything: a clip on the stage plays, a tween runs, or a handler
  // waits for every frame. While none does, frames pass unseen.
  bool frames_needed() const;
  // The earliest time at which anything may change without input: `next_event_time()` while
  // frames are needed, else the next timer's, or none. A loop that waits for real time may sleep
  // until then; the frames it slept through still run, all at once, when it advances.
  std::optional<Millis> next_change_time() const;
  void advance(Millis ms) { advance_to(now() + ms); }
  void advance_to(Millis t);
  void step_frames(std::int64_t n) { advance_to(frame_due_time(frames_ + n)); }

  // Timers and voices in the current module's name.
  ResourceId delay(Millis ms, std::function<void()> fn, ScopeId scope);
  ResourceId interval(Millis period, std::function<void()> fn, ScopeId scope);
  VoiceId play_sound(const SoundLibrary& lib, const std::string& id, Millis offset, int repeats,
                     ScopeId scope);

  // The module on whose behalf code runs now; set around every callback.
  Tag current_tag() const { return tag_; }
  // Runs `fn` as module `tag`.
  void run_as(Tag tag, const std::function<void()>& fn);
  // The scope that new objects are owned by when nobody names one.
  ScopeId creation_scope() const { return creation_scope_; }
  void set_creation_scope(ScopeId s) { creation_scope_ = s; }

  // Resources left that module `tag` made: the orphan count after it is unloaded.
  LiveCount live_for(Tag tag) {
    return live_where([tag](Tag t) { return t == tag; });
  }
  LiveCount live_where(const TagFilter& made_by);
  // Ends every timer, tween, handler and voice that the filter's modules made: the host's
  // clean-up after a module that left something behind.
  void purge_where(const TagFilter& made_by);

  // Change tracking, so a window redraws only when and where the picture changed.
  // Something changed that no object is named for: the next look at the changes is `whole`.
  void mark_changed() {
    ++changes_;
    notes_.whole = true;
  }
  // The object with serial number `serial` changed; `noted` is where the object keeps the round
  // of looks it was last noted in, so that it is named once a round.
  void mark_changed(std::uint64_t serial, std::uint64_t& noted);
  std::uint64_t changes() const { return changes_; }
  // The changes noted since the last call, which starts the next round. One reader takes them
  // (the window's painter); until it does they pile up, to `kChangeNotesLimit` objects.
  ChangeNotes take_changes();
  // A number no other display object of this runtime has had or will have.
  std::uint64_t next_serial() { return ++serials_; }

  // Device services.
  void set_system(SystemServices* s) { system_ = s; }
  SystemServices* system() const { return system_; }
  void set_idle_mode(IdleMode m);
  IdleMode idle_mode() const { return idle_; }
  // The last web address handed to the browser, or empty.
  const std::string& last_url() const { return last_url_; }
  // Opens an http or https address; refuses anything else with a line on stderr.
  bool open_url(const std::string& url);
  // How the platform measures text (nullptr: the estimate of `estimate_line_width`).
  void set_text_measure(TextMeasure* m) { text_measure_ = m; }
  // The width in stage units of one line of text in `style`, as the platform draws it.
  double line_width(const std::string& line, const TextStyle& style) const {
    return text_measure_ != nullptr ? text_measure_->line_width(line, style)
                                    : estimate_line_width(line, style);
  }
  // The app loses or regains the foreground: runs the stage's handlers of those events.
  void deactivate();
  void activate();

  // A content error (a missing sound, an unknown label): one line on stderr per distinct text.
  void report(const std::string& message);
  std::size_t reports() const { return reported_.size(); }

 private:
  void step();
  void advance_clips();

  Scopes scopes_;
  Scheduler scheduler_;
  Tweens tweens_;
  Events events_;
  Sounds sounds_;
  std::shared_ptr<Stage> stage_;
  std::int64_t frames_ = 0;
  Tag tag_ = 0;
  ScopeId creation_scope_ = kAppScope;
  std::uint64_t changes_ = 1;
  ChangeNotes notes_{{}, true};
  std::uint64_t notes_round_ = 1;
  std::uint64_t serials_ = 0;
  SystemServices* system_ = nullptr;
  TextMeasure* text_measure_ = nullptr;
  IdleMode idle_ = IdleMode::Normal;
  std::string last_url_;
  std::set<std::string> reported_;
};

}  // namespace runtime
