// The parallel channel path starts oneTBB's worker threads, which outlive the call that used
// them. When the host unloads this deliverable the TBB runtime would be unmapped under those
// threads; so the runtime is pinned in memory (RTLD_NODELETE) once, when the deliverable loads.
// The deliverable itself can still be unloaded: its runner tasks (blocks/shared/channel_runners)
// end when the last cache that uses them is deleted, and at the latest when the library's
// static objects are destroyed on unload.
#include <dlfcn.h>

#include <tbb/task_arena.h>

namespace {

bool pinTbbRuntime() {
  Dl_info info{};
  const auto *symbol = reinterpret_cast<const void *>(&tbb::detail::r1::max_concurrency);
  if (dladdr(symbol, &info) == 0 || info.dli_fname == nullptr) return false;
  return dlopen(info.dli_fname, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE) != nullptr;
}

[[maybe_unused]] const bool kTbbPinned = pinTbbRuntime();

}  // namespace
