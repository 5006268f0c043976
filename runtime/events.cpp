/*
 * Keeps handler records in one map by id, with lists of ids beside it: one on each subscribed
 * object and one for broadcast types. Dispatch walks a copy of an id list and looks up each id
 * again just before its handler runs. A handler cancelled midway is therefore skipped, and one
 * added to the same list midway waits for the next dispatch.
 */
#include "runtime/events.h"

#include <algorithm>

#include "runtime/runtime.h"

namespace runtime {

ResourceId Events::subscribe(DisplayObject& obj, EventType type, Handler fn, ScopeId scope) {
  ResourceId id = next_id_++;
  listeners_[id] = {&obj, type, std::make_shared<Handler>(std::move(fn)), rt_.current_tag()};
  obj.listeners_.push_back(id);
  if (is_broadcast(type)) broadcast_order_.push_back(id);
  // Attached last because a destroyed scope cancels at once: the record must already be there for
  // `cancel` to find. The id returned may then be dead already.
  rt_.scopes().attach(scope, *this, id);
  return id;
}

void Events::cancel(ResourceId id) {
  auto it = listeners_.find(id);
  if (it == listeners_.end()) return;
  // `object` is a raw pointer, so an object's subscriptions must be dropped through `forget`
  // before it is freed.
  auto& ids = it->second.object->listeners_;
  ids.erase(std::remove(ids.begin(), ids.end(), id), ids.end());
  listeners_.erase(it);
}

void Events::run(ResourceId id, DisplayObject& obj, Event& event) {
  auto it = listeners_.find(id);
  if (it == listeners_.end() || it->second.type != event.type) return;
  std::shared_ptr<Handler> fn = it->second.fn;  // kept alive if the handler unsubscribes
  event.current = &obj;
  rt_.run_as(it->second.tag, [&] { (*fn)(event); });
}

void Events::dispatch_to(DisplayObject& obj, Event& event) {
  std::shared_ptr<DisplayObject> keep = obj.weak_from_this().lock();
  std::vector<ResourceId> ids = obj.listeners_;
  for (ResourceId id : ids) run(id, obj, event);
}

void Events::bubble(Event& event) {
  // The whole path is fixed and held before the first handler runs, so a handler that moves or
  // removes an object does not change who hears this event.
  std::vector<std::shared_ptr<DisplayObject>> chain;
  for (DisplayObject* o = event.target.get(); o != nullptr; o = o->parent()) {
    if (auto p = o->weak_from_this().lock()) chain.push_back(p);
  }
  for (auto& obj : chain) dispatch_to(*obj, event);
}

void Events::broadcast(EventType type, Point pointer) {
  // `cancel` and `forget` leave their ids in this list; they are swept here.
  broadcast_order_.erase(
      std::remove_if(broadcast_order_.begin(), broadcast_order_.end(),
                     [this](ResourceId id) { return listeners_.count(id) == 0; }),
      broadcast_order_.end());
  std::vector<ResourceId> ids = broadcast_order_;
  for (ResourceId id : ids) {
    auto it = listeners_.find(id);
    if (it == listeners_.end() || it->second.type != type) continue;
    DisplayObject* obj = it->second.object;
    std::shared_ptr<DisplayObject> keep = obj->weak_from_this().lock();
    Event event{type, keep, obj, pointer};
    run(id, *obj, event);
  }
}

void Events::forget(DisplayObject& obj) {
  // Erases from the map directly, since `cancel` would shrink the very list this loop walks.
  for (ResourceId id : obj.listeners_) listeners_.erase(id);
  obj.listeners_.clear();
}

std::size_t Events::count_where(const TagFilter& made_by) const {
  return static_cast<std::size_t>(
      std::count_if(listeners_.begin(), listeners_.end(),
                    [&](const auto& kv) { return made_by(kv.second.tag); }));
}

void Events::cancel_where(const TagFilter& made_by) {
  // Ids are gathered first because `cancel` erases from the map being iterated.
  std::vector<ResourceId> ids;
  for (const auto& [id, l] : listeners_) {
    if (made_by(l.tag)) ids.push_back(id);
  }
  for (ResourceId id : ids) cancel(id);
}

std::size_t Events::count_on(const DisplayObject& obj, EventType type) const {
  std::size_t n = 0;
  for (ResourceId id : obj.listeners_) {
    auto it = listeners_.find(id);
    if (it != listeners_.end() && it->second.type == type) ++n;
  }
  return n;
}

bool Events::any_broadcast(EventType type) const {
  return std::any_of(broadcast_order_.begin(), broadcast_order_.end(), [&](ResourceId id) {
    auto it = listeners_.find(id);
    return it != listeners_.end() && it->second.type == type;
  });
}

}  // namespace runtime
