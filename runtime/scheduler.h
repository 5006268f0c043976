// One-thread timers in virtual milliseconds: one-shot delays and drift-free intervals.
#pragma once

#include <functional>
#include <optional>
#include <queue>
#include <unordered_map>
#include <vector>

#include "runtime/scope.h"
#include "runtime/types.h"

namespace runtime {

// Timers due at the same millisecond run in the order they were created.
class Scheduler : public ResourceOwner {
 public:
  using Callback = std::function<void()>;
  // Runs a callback on behalf of the module that registered it (sets the current tag).
  using Invoker = std::function<void(Tag, const Callback&)>;

  explicit Scheduler(Scopes& scopes) : scopes_(scopes) {}

  Millis now() const { return now_; }
  // Calls `fn` once, `ms` milliseconds from now (0 means later in this same step).
  ResourceId delay(Millis ms, Callback fn, ScopeId scope, Tag tag = 0);
  // Calls `fn` every `period` ms; run k is due at start + k * period, whatever ran late.
  ResourceId interval(Millis period, Callback fn, ScopeId scope, Tag tag = 0);

  void cancel(ResourceId id) override;
  bool alive(ResourceId id) const override { return timers_.count(id) != 0; }

  // Due time of the earliest pending timer.
  std::optional<Millis> next_due() const;
  // Moves the clock to `t` (never backwards) and runs every timer due at or before it.
  void run_until(Millis t, const Invoker& invoke);

  std::size_t pending() const { return timers_.size(); }
  // Pending timers registered by the modules that the filter picks.
  std::size_t pending_where(const TagFilter& made_by) const;
  void cancel_where(const TagFilter& made_by);

 private:
  struct Timer {
    Callback fn;
    Millis start = 0;
    Millis period = 0;  // 0 for a one-shot delay
    std::int64_t runs = 0;
    Tag tag = 0;
  };
  struct Due {
    Millis when;
    std::uint64_t seq;
    ResourceId id;
    bool operator>(const Due& o) const { return when != o.when ? when > o.when : seq > o.seq; }
  };
  ResourceId add(Millis first, Millis period, Callback fn, ScopeId scope, Tag tag);
  void drop_stale() const;

  Scopes& scopes_;
  Millis now_ = 0;
  std::unordered_map<ResourceId, Timer> timers_;
  // Cancelled timers leave stale entries here; they are skipped when they reach the top.
  mutable std::priority_queue<Due, std::vector<Due>, std::greater<Due>> queue_;
  std::uint64_t seq_ = 0;
  ResourceId next_id_ = 1;
};

}  // namespace runtime
