/*
 * Keeps timers in a map and their due times in a queue ordered by time, then `seq_`. `run_until`
 * sets the clock and runs what is due. Cancelling touches only the map, and `drop_stale` discards
 * entries at the top whose timer is gone; ids count upward, so a stale entry doesn't match a newer
 * timer.
 */
#include "runtime/scheduler.h"

#include <algorithm>

namespace runtime {

ResourceId Scheduler::add(Millis first, Millis period, Callback fn, ScopeId scope, Tag tag) {
  ResourceId id = next_id_++;
  timers_[id] = Timer{std::move(fn), now_, period, 0, tag};
  queue_.push({first, seq_++, id});
  scopes_.attach(scope, *this, id);
  return id;
}

ResourceId Scheduler::delay(Millis ms, Callback fn, ScopeId scope, Tag tag) {
  return add(now_ + std::max<Millis>(ms, 0), 0, std::move(fn), scope, tag);
}

ResourceId Scheduler::interval(Millis period, Callback fn, ScopeId scope, Tag tag) {
  // A period of 0 marks a one-shot timer in `run_until`, so the least is 1.
  period = std::max<Millis>(period, 1);
  return add(now_ + period, period, std::move(fn), scope, tag);
}

void Scheduler::cancel(ResourceId id) {
  timers_.erase(id);
}

void Scheduler::drop_stale() const {
  while (!queue_.empty() && timers_.count(queue_.top().id) == 0) queue_.pop();
}

std::optional<Millis> Scheduler::next_due() const {
  drop_stale();
  if (queue_.empty()) return std::nullopt;
  return queue_.top().when;
}

void Scheduler::run_until(Millis t, const Invoker& invoke) {
  // The clock moves first, so a delay of 0 set by a callback is due at `now_` and runs in this
  // same loop.
  now_ = std::max(now_, t);
  for (;;) {
    drop_stale();
    if (queue_.empty() || queue_.top().when > now_) break;
    Due due = queue_.top();
    queue_.pop();
    auto it = timers_.find(due.id);
    Callback fn;
    Tag tag = it->second.tag;
    if (it->second.period == 0) {
      fn = std::move(it->second.fn);
      timers_.erase(it);
    } else {
      Timer& timer = it->second;
      timer.runs += 1;
      // Counted from the start, not from now: started at 100 with period 40, run 1 is due at 140
      // and queues 100 + 2 * 40 = 180, even if the clock reads 150.
      queue_.push({timer.start + (timer.runs + 1) * timer.period, seq_++, due.id});
      fn = timer.fn;  // a copy: the callback may cancel its own interval
    }
    invoke(tag, fn);
  }
}

std::size_t Scheduler::pending_where(const TagFilter& made_by) const {
  return static_cast<std::size_t>(std::count_if(
      timers_.begin(), timers_.end(), [&](const auto& kv) { return made_by(kv.second.tag); }));
}

void Scheduler::cancel_where(const TagFilter& made_by) {
  std::erase_if(timers_, [&](const auto& kv) { return made_by(kv.second.tag); });
}

}  // namespace runtime
