// Subscriptions of handlers to objects' events, with dispatch that tolerates handlers that
// unsubscribe themselves or destroy objects while it runs.
#pragma once

#include <memory>
#include <unordered_map>
#include <vector>

#include "runtime/display.h"

namespace runtime {

class Events : public ResourceOwner {
 public:
  explicit Events(Runtime& rt) : rt_(rt) {}

  ResourceId subscribe(DisplayObject& obj, EventType type, Handler fn, ScopeId scope);
  void cancel(ResourceId id) override;
  bool alive(ResourceId id) const override { return listeners_.count(id) != 0; }

  // Runs the object's handlers of that type, in subscription order.
  void dispatch_to(DisplayObject& obj, Event& event);
  // Runs the handlers of `event.target` and then of each ancestor up to the root.
  void bubble(Event& event);
  // Runs every handler of a broadcast type (every frame, activate, deactivate) in
  // subscription order, wherever it is subscribed.
  void broadcast(EventType type, Point pointer);
  // Drops every subscription on this object.
  void forget(DisplayObject& obj);

  std::size_t count() const { return listeners_.size(); }
  std::size_t count_where(const TagFilter& made_by) const;
  void cancel_where(const TagFilter& made_by);
  // Handlers of one type subscribed on this object.
  std::size_t count_on(const DisplayObject& obj, EventType type) const;
  // Whether any handler of a broadcast type (every frame, ...) is subscribed anywhere.
  bool any_broadcast(EventType type) const;

 private:
  struct Listener {
    DisplayObject* object;
    EventType type;
    std::shared_ptr<Handler> fn;
    Tag tag;
  };
  void run(ResourceId id, DisplayObject& obj, Event& event);

  Runtime& rt_;
  std::unordered_map<ResourceId, Listener> listeners_;
  std::vector<ResourceId> broadcast_order_;
  ResourceId next_id_ = 1;
};

}  // namespace runtime
