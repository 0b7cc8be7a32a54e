// Host allocation with per-call reclamation: blocks may leave qyCalloc'd memory behind (the
// stand-alone record of a command-line call, design-function work memory); the host frees it
// when the call that made it ends.
#include <qy.h>

#include <cstdlib>
#include <unordered_set>
#include <vector>

struct qy::AllocationScope::Impl {
  std::unordered_set<void *> live;
  std::unordered_set<qyArray *> arrays;
  bool reclaimArrays = false;
  std::vector<std::function<void()>> exitHooks;
};

namespace {

// The open scopes of this thread, innermost last. A scope holds its tracking sets only once
// something is tracked in it, so that the scopes the engine opens around each step cost no
// allocation. Initial-exec TLS: the host libraries are loaded with the program (or with the
// host-language module), and a step reaches this without a call to the TLS resolver.
[[gnu::tls_model("initial-exec")]] thread_local std::vector<qy::AllocationScope *> scopes;

}  // namespace

namespace qy {

AllocationScope::Impl &AllocationScope::impl() {
  if (!impl_) impl_ = std::make_unique<Impl>();
  return *impl_;
}

void destroyUntracked(qyArray *a);  // array.cpp

namespace {

void track(void *p) {
  if (p && !scopes.empty()) scopes.back()->impl().live.insert(p);
}

// Forgets p in whichever open scope holds it; the scope that held it, or null.
AllocationScope::Impl *untrack(void *p) {
  for (auto it = scopes.rbegin(); it != scopes.rend(); ++it) {
    AllocationScope::Impl *impl = (*it)->implIfAny();
    if (impl && impl->live.erase(p)) return impl;
  }
  return nullptr;
}

}  // namespace

void trackArray(qyArray *a) {
  if (a && !scopes.empty()) scopes.back()->impl().arrays.insert(a);
}

void untrackArray(qyArray *a) {
  if (!a) return;
  for (auto it = scopes.rbegin(); it != scopes.rend(); ++it) {
    AllocationScope::Impl *impl = (*it)->implIfAny();
    if (impl && impl->arrays.erase(a)) return;
  }
}

AllocationScope::AllocationScope() { scopes.push_back(this); }

AllocationScope::~AllocationScope() {
  if (impl_) {
    // Hooks first: they may release objects that still point into the scope's memory.
    for (auto it = impl_->exitHooks.rbegin(); it != impl_->exitHooks.rend(); ++it) (*it)();
    for (void *p : impl_->live) std::free(p);
    if (impl_->reclaimArrays) {
      std::unordered_set<qyArray *> left;
      left.swap(impl_->arrays);
      for (qyArray *a : left) destroyUntracked(a);
    }
  }
  // Scopes end in the reverse order they opened; erase by value all the same.
  if (!scopes.empty() && scopes.back() == this) {
    scopes.pop_back();
    return;
  }
  for (auto it = scopes.begin(); it != scopes.end(); ++it)
    if (*it == this) {
      scopes.erase(it);
      break;
    }
}

size_t AllocationScope::liveAllocations() const { return impl_ ? impl_->live.size() : 0; }
void AllocationScope::reclaimArrays(bool on) {
  if (on || impl_) impl().reclaimArrays = on;
}
void AllocationScope::release(qyArray *a) {
  if (impl_) impl_->arrays.erase(a);
}
size_t AllocationScope::liveArrays() const { return impl_ ? impl_->arrays.size() : 0; }

bool atScopeExit(std::function<void()> fn) {
  if (scopes.empty()) return false;
  scopes.back()->impl().exitHooks.push_back(std::move(fn));
  return true;
}

}  // namespace qy

extern "C" {

void *qyCalloc(size_t n, size_t size) {
  void *p = std::calloc(n == 0 ? 1 : n, size == 0 ? 1 : size);
  qy::track(p);
  return p;
}

void *qyMalloc(size_t n) {
  void *p = std::malloc(n == 0 ? 1 : n);
  qy::track(p);
  return p;
}

void *qyRealloc(void *p, size_t n) {
  if (!p) return qyMalloc(n);
  qy::AllocationScope::Impl *owner = qy::untrack(p);
  void *q = std::realloc(p, n == 0 ? 1 : n);
  // On failure p is still live and stays where it was; on success the new block replaces it.
  if (owner) owner->live.insert(q ? q : p);
  return q;
}

void qyFree(void *p) {
  if (!p) return;
  qy::untrack(p);
  std::free(p);
}

}  // extern "C"
