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

thread_local std::vector<qy::AllocationScope::Impl *> scopes;

void track(void *p) {
  if (p && !scopes.empty()) scopes.back()->live.insert(p);
}

// Forgets p in whichever open scope holds it; the scope that held it, or null.
qy::AllocationScope::Impl *untrack(void *p) {
  for (auto it = scopes.rbegin(); it != scopes.rend(); ++it)
    if ((*it)->live.erase(p)) return *it;
  return nullptr;
}

}  // namespace

namespace qy {

void destroyUntracked(qyArray *a);  // array.cpp

void trackArray(qyArray *a) {
  if (a && !scopes.empty()) scopes.back()->arrays.insert(a);
}

void untrackArray(qyArray *a) {
  if (!a) return;
  for (auto it = scopes.rbegin(); it != scopes.rend(); ++it)
    if ((*it)->arrays.erase(a)) return;
}

AllocationScope::AllocationScope() : impl_(std::make_unique<Impl>()) { scopes.push_back(impl_.get()); }

AllocationScope::~AllocationScope() {
  // Hooks first: they may release objects that still point into the scope's memory.
  for (auto it = impl_->exitHooks.rbegin(); it != impl_->exitHooks.rend(); ++it) (*it)();
  for (void *p : impl_->live) std::free(p);
  if (impl_->reclaimArrays) {
    std::unordered_set<qyArray *> left;
    left.swap(impl_->arrays);
    for (qyArray *a : left) destroyUntracked(a);
  }
  // Scopes end in the reverse order they opened; erase by value all the same.
  for (auto it = scopes.begin(); it != scopes.end(); ++it)
    if (*it == impl_.get()) {
      scopes.erase(it);
      break;
    }
}

size_t AllocationScope::liveAllocations() const { return impl_->live.size(); }
void AllocationScope::reclaimArrays(bool on) { impl_->reclaimArrays = on; }
void AllocationScope::release(qyArray *a) { impl_->arrays.erase(a); }
size_t AllocationScope::liveArrays() const { return impl_->arrays.size(); }

bool atScopeExit(std::function<void()> fn) {
  if (scopes.empty()) return false;
  scopes.back()->exitHooks.push_back(std::move(fn));
  return true;
}

}  // namespace qy

extern "C" {

void *qyCalloc(size_t n, size_t size) {
  void *p = std::calloc(n == 0 ? 1 : n, size == 0 ? 1 : size);
  track(p);
  return p;
}

void *qyMalloc(size_t n) {
  void *p = std::malloc(n == 0 ? 1 : n);
  track(p);
  return p;
}

void *qyRealloc(void *p, size_t n) {
  if (!p) return qyMalloc(n);
  qy::AllocationScope::Impl *owner = untrack(p);
  void *q = std::realloc(p, n == 0 ? 1 : n);
  // On failure p is still live and stays where it was; on success the new block replaces it.
  if (owner) owner->live.insert(q ? q : p);
  return q;
}

void qyFree(void *p) {
  if (!p) return;
  untrack(p);
  std::free(p);
}

}  // extern "C"
