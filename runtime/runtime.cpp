/*
 * Moves virtual time from one due moment to the next and lets the subsystems work at each stop.
 * Timer callbacks and clip advances go through `run_as`, which sets the tag that new timers,
 * voices and subscriptions are recorded under. The counts and the purge later pick resources by
 * that tag. Changes to the picture gather separately as serial numbers until a reader takes them.
 */
#include "runtime/runtime.h"

#include <cctype>
#include <cstdio>

namespace runtime {

bool is_web_address(const std::string& url) {
  std::string lower;
  for (char c : url.substr(0, 8))
    lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  std::size_t rest = 0;
  if (lower.rfind("https://", 0) == 0) {
    rest = 8;
  } else if (lower.rfind("http://", 0) == 0) {
    rest = 7;
  } else {
    return false;
  }
  if (url.size() <= rest) return false;
  for (char c : url) {
    auto u = static_cast<unsigned char>(c);
    // Refuses spaces, control characters and DEL anywhere in the address; bytes from 0x80 up pass.
    if (u <= 0x20 || u == 0x7f) return false;
  }
  return true;
}

Runtime::Runtime() : scheduler_(scopes_), tweens_(*this), events_(*this), sounds_(scopes_) {
  // Made in the body, when members declared after `stage_`, such as the serial and change
  // counters, have their starting values, because the stage is handed the whole runtime.
  stage_ = std::make_shared<Stage>(*this);
}

Runtime::~Runtime() {
  // A copy, so the loop does not depend on the stage's own list while children are destroyed. The
  // sound device is detached only after the scope is cleared.
  std::vector<ObjectPtr> kids = stage_->children();
  for (auto& child : kids) child->destroy();
  scopes_.clear(kAppScope);
  sounds_.set_device(nullptr);
}

Millis Runtime::next_event_time() const {
  Millis next = next_frame_time();
  if (auto t = scheduler_.next_due()) next = std::min(next, *t);
  if (auto t = tweens_.next_end()) next = std::min(next, *t);
  // A due time behind the clock counts as now, so the answer never lies in the past.
  return std::max(next, now());
}

bool Runtime::frames_needed() const {
  if (tweens_.running() > 0 || events_.any_broadcast(EventType::Frame)) return true;
  std::vector<const DisplayObject*> todo{stage_.get()};
  while (!todo.empty()) {
    const DisplayObject* o = todo.back();
    todo.pop_back();
    // A clip of one frame stays where it is, playing or not.
    if (const Clip* clip = o->as_clip();
        clip != nullptr && clip->playing() && clip->total_frames() > 1) {
      return true;
    }
    for (const auto& child : o->children()) todo.push_back(child.get());
  }
  return false;
}

std::optional<Millis> Runtime::next_change_time() const {
  if (frames_needed()) return next_event_time();
  if (auto t = scheduler_.next_due()) return std::max(*t, now());
  return std::nullopt;
}

void Runtime::advance_to(Millis t) {
  // The due time is asked for afresh on each pass because callbacks may add or cancel work. With
  // events at 100 and 200, advancing to 250 stops at both, and the lines after the loop bring
  // timers, tweens and voices to 250.
  while (next_event_time() <= t) {
    Millis next = next_event_time();
    scheduler_.run_until(next, [this](Tag tag, const Scheduler::Callback& fn) { run_as(tag, fn); });
    tweens_.update(next);
    sounds_.update(next);
    if (next >= next_frame_time()) {
      // Counted before the clips and handlers run, so they see this frame as done. The count also
      // moves the next frame's due time on; without it the loop would not end. Late frames run one
      // per pass.
      ++frames_;
      advance_clips();
      events_.broadcast(EventType::Frame, stage_->pointer());
    }
  }
  scheduler_.run_until(t, [this](Tag tag, const Scheduler::Callback& fn) { run_as(tag, fn); });
  tweens_.update(t);
  sounds_.update(t);
}

void Runtime::advance_clips() {
  // Weak pointers, because one clip's advance may destroy another that is still waiting in the
  // list.
  std::vector<std::weak_ptr<Clip>> playing;
  std::vector<DisplayObject*> todo{stage_.get()};
  while (!todo.empty()) {
    DisplayObject* o = todo.back();
    todo.pop_back();
    if (Clip* clip = o->as_clip(); clip != nullptr && clip->playing()) {
      playing.push_back(std::static_pointer_cast<Clip>(clip->shared_from_this()));
    }
    const auto& kids = o->children();
    // Pushed in reverse so that the bottom child is popped first, which gives the pre-order.
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) todo.push_back(it->get());
  }
  for (auto& w : playing) {
    auto clip = w.lock();
    // Checked again at its turn: an earlier clip may have stopped this one or taken it off the
    // stage.
    if (clip && !clip->destroyed() && clip->playing() && clip->on_stage()) {
      run_as(clip->tag(), [&] { clip->advance(); });
    }
  }
}

ResourceId Runtime::delay(Millis ms, std::function<void()> fn, ScopeId scope) {
  return scheduler_.delay(ms, std::move(fn), scope, tag_);
}

ResourceId Runtime::interval(Millis period, std::function<void()> fn, ScopeId scope) {
  return scheduler_.interval(period, std::move(fn), scope, tag_);
}

VoiceId Runtime::play_sound(const SoundLibrary& lib, const std::string& id, Millis offset,
                            int repeats, ScopeId scope) {
  VoiceId v = sounds_.play(lib, id, offset, repeats, scope, tag_, now());
  if (v == 0) report("sound '" + id + "' is not in the sound library");
  return v;
}

void Runtime::run_as(Tag tag, const std::function<void()>& fn) {
  struct Restore {
    Tag& slot;
    Tag saved;
    // Restores the tag even when `fn` throws, and lets calls nest: tag 5 running something as tag
    // 2 is back at 5 afterwards.
    ~Restore() { slot = saved; }
  } restore{tag_, tag_};
  tag_ = tag;
  fn();
}

LiveCount Runtime::live_where(const TagFilter& made_by) {
  // Ends voices whose time has run out, so they are not counted as left behind.
  sounds_.update(now());
  LiveCount c;
  c.timers = scheduler_.pending_where(made_by);
  c.tweens = tweens_.running_where(made_by);
  c.handlers = events_.count_where(made_by);
  c.voices = sounds_.playing_where(made_by);
  std::vector<DisplayObject*> todo{stage_.get()};
  while (!todo.empty()) {
    DisplayObject* o = todo.back();
    todo.pop_back();
    if (o != stage_.get() && made_by(o->tag())) ++c.objects;
    for (const auto& child : o->children()) todo.push_back(child.get());
  }
  return c;
}

// Display objects stay in the tree, so `live_where` may still count some after a purge.
void Runtime::purge_where(const TagFilter& made_by) {
  scheduler_.cancel_where(made_by);
  tweens_.cancel_where(made_by);
  events_.cancel_where(made_by);
  sounds_.stop_where(made_by);
}

void Runtime::mark_changed(std::uint64_t serial, std::uint64_t& noted) {
  ++changes_;
  if (notes_.whole || noted == notes_round_) return;
  noted = notes_round_;
  // The 301st distinct object in a round drops the list and sets `whole`; further calls then only
  // raise `changes_`.
  if (notes_.objects.size() >= kChangeNotesLimit) {
    notes_.objects.clear();
    notes_.whole = true;
    return;
  }
  notes_.objects.push_back(serial);
}

ChangeNotes Runtime::take_changes() {
  ChangeNotes taken;
  std::swap(taken, notes_);
  // A new round number makes every object's `noted` out of date at once, without visiting the
  // objects.
  ++notes_round_;
  return taken;
}

void Runtime::set_idle_mode(IdleMode m) {
  idle_ = m;
  if (system_ != nullptr) system_->set_idle_mode(m);
}

bool Runtime::open_url(const std::string& url) {
  if (!is_web_address(url)) {
    std::fprintf(stderr,
                 "escape-trio: not opening '%s': only http and https addresses are opened\n",
                 url.c_str());
    return false;
  }
  // Remembered before the attempt, so it is kept even when the system reports failure. With no
  // system set, the call counts as a success.
  last_url_ = url;
  return system_ == nullptr || system_->open_url(url);
}

void Runtime::deactivate() {
  events_.broadcast(EventType::Deactivate, stage_->pointer());
}

void Runtime::activate() {
  events_.broadcast(EventType::Activate, stage_->pointer());
}

void Runtime::report(const std::string& message) {
  if (reported_.insert(message).second) std::fprintf(stderr, "escape-trio: %s\n", message.c_str());
}

}  // namespace runtime
