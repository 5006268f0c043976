// Ownership scopes: every timer, tween, subscription and voice belongs to one, and destroying the
// scope cancels all of it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "runtime/types.h"

namespace runtime {

using ScopeId = std::uint64_t;

// The app's own scope: it lives as long as the runtime and is never destroyed.
inline constexpr ScopeId kAppScope = 1;

// A subsystem that holds resources registered in scopes.
class ResourceOwner {
 public:
  virtual ~ResourceOwner() = default;
  // Ends the resource; does nothing when it has already ended.
  virtual void cancel(ResourceId id) = 0;
  virtual bool alive(ResourceId id) const = 0;
};

// The tree of scopes. A scope may be destroyed while its resources run; registering into a
// destroyed scope cancels the resource at once, so nothing can outlive its owner.
class Scopes {
 public:
  Scopes();

  // A new scope under `parent`; a dead parent gives a scope that is already dead.
  ScopeId create(ScopeId parent);
  // Cancels every resource of the scope and of its descendants and forgets them all.
  void destroy(ScopeId scope);
  // Cancels every resource of the scope and its descendants but keeps the scopes.
  void clear(ScopeId scope);
  bool alive(ScopeId scope) const;
  // Moves a scope (with all it holds) under another parent, as when its owner changes hands;
  // under a dead parent it is destroyed, and a move under its own descendant is refused.
  void reparent(ScopeId scope, ScopeId parent);
  void attach(ScopeId scope, ResourceOwner& owner, ResourceId id);
  // Resources still alive in the scope and its descendants.
  std::size_t live_resources(ScopeId scope) const;
  // Scopes that exist now, the app scope included.
  std::size_t size() const { return nodes_.size(); }

 private:
  struct Entry {
    ResourceOwner* owner;
    ResourceId id;
  };
  struct Node {
    ScopeId parent = 0;
    std::vector<ScopeId> children;
    std::vector<Entry> entries;
  };
  void cancel_entries(Node& node);
  void prune(Node& node);

  std::unordered_map<ScopeId, Node> nodes_;
  ScopeId next_ = kAppScope + 1;
};

}  // namespace runtime
