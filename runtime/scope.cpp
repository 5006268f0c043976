/*
 * Keeps the scope tree as a flat table from id to node, where a node lists its child ids and the
 * resources attached to it. Calls into resource owners can come back and change the table, so
 * `destroy` and `clear` loop over lists taken out of it and look the scope up again afterwards.
 * Ids come from a counter and are not reused, so a dead scope's id stays dead.
 */
#include "runtime/scope.h"

#include <algorithm>

namespace runtime {

Scopes::Scopes() {
  nodes_[kAppScope] = Node{};
}

ScopeId Scopes::create(ScopeId parent) {
  ScopeId id = next_++;
  auto it = nodes_.find(parent);
  if (it == nodes_.end()) return id;  // dead from the start: never entered in the table
  // The parent's list is updated first because the insertion below may rehash the table and
  // invalidate `it`.
  it->second.children.push_back(id);
  nodes_[id].parent = parent;
  return id;
}

void Scopes::cancel_entries(Node& node) {
  // Cancelling may register or cancel other resources, so work on a moved-out copy.
  std::vector<Entry> entries;
  entries.swap(node.entries);
  for (const Entry& e : entries) e.owner->cancel(e.id);
}

void Scopes::destroy(ScopeId scope) {
  if (scope == kAppScope) return clear(scope);
  auto it = nodes_.find(scope);
  if (it == nodes_.end()) return;
  std::vector<ScopeId> children = std::move(it->second.children);
  ScopeId parent = it->second.parent;
  for (ScopeId child : children) destroy(child);
  // Cancelling in a child may already have destroyed this scope, which would leave the earlier
  // iterator stale.
  it = nodes_.find(scope);
  if (it == nodes_.end()) return;
  Node node = std::move(it->second);
  // The node leaves the table before its resources are cancelled, so a resource attached to this
  // scope meanwhile finds it dead and is cancelled at once.
  nodes_.erase(it);
  if (auto p = nodes_.find(parent); p != nodes_.end()) {
    auto& siblings = p->second.children;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), scope), siblings.end());
  }
  cancel_entries(node);
}

void Scopes::clear(ScopeId scope) {
  auto it = nodes_.find(scope);
  if (it == nodes_.end()) return;
  std::vector<ScopeId> children = it->second.children;
  for (ScopeId child : children) clear(child);
  it = nodes_.find(scope);
  if (it != nodes_.end()) cancel_entries(it->second);
}

bool Scopes::alive(ScopeId scope) const {
  return nodes_.count(scope) != 0;
}

void Scopes::reparent(ScopeId scope, ScopeId parent) {
  auto it = nodes_.find(scope);
  if (it == nodes_.end() || scope == kAppScope || it->second.parent == parent) return;
  if (!alive(parent)) return destroy(scope);
  // Climbs from the new parent to the root, whose parent is 0. With 2 under 1 and 3 under 2,
  // moving 2 under 3 visits 3, then 2, and stops.
  for (ScopeId up = parent; up != 0; up = nodes_.at(up).parent) {
    if (up == scope) return;  // it would hold itself
  }
  if (auto old = nodes_.find(it->second.parent); old != nodes_.end()) {
    auto& siblings = old->second.children;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), scope), siblings.end());
  }
  it->second.parent = parent;
  nodes_.at(parent).children.push_back(scope);
}

void Scopes::prune(Node& node) {
  auto& e = node.entries;
  e.erase(std::remove_if(e.begin(), e.end(), [](const Entry& x) { return !x.owner->alive(x.id); }),
          e.end());
}

void Scopes::attach(ScopeId scope, ResourceOwner& owner, ResourceId id) {
  auto it = nodes_.find(scope);
  if (it == nodes_.end()) {
    owner.cancel(id);
    return;
  }
  Node& node = it->second;
  // Keep long-lived scopes from growing with finished one-shot resources.
  if (node.entries.size() >= 64 && (node.entries.size() & (node.entries.size() - 1)) == 0) {
    // Reached at sizes 64, 128, 256 and so on (64 & 63 is 0, 96 & 95 is not), so the linear sweep
    // stays rare as the list grows.
    prune(node);
  }
  node.entries.push_back({&owner, id});
}

std::size_t Scopes::live_resources(ScopeId scope) const {
  auto it = nodes_.find(scope);
  if (it == nodes_.end()) return 0;
  std::size_t n = 0;
  for (const Entry& e : it->second.entries) n += e.owner->alive(e.id) ? 1 : 0;
  for (ScopeId child : it->second.children) n += live_resources(child);
  return n;
}

}  // namespace runtime
