// Memory blocks allocate through the host's services: charged to the model's memory before it is
// taken, and owned by the record that asked for it, so that the record frees what its block left
// (a block whose later method failed is never terminated, and its start-up state would leak).
#include <tes.h>
#include <tes_block_memory.h>

#include <atomic>
#include <cstdlib>
#include <limits>
#include <mutex>
#include <unordered_map>

namespace {

struct Allocation {
  TesStruct *owner;
  long long bytes;
};

std::mutex allocationsMutex;
// Refusals pending: clearing an error status (often done) looks no further while there are none.
std::atomic<int> pendingRefusals{0};

// Both outlive every record (records may be destroyed during exit).
std::unordered_map<void *, Allocation> &liveAllocations() {
  static auto *live = new std::unordered_map<void *, Allocation>;
  return *live;
}
std::unordered_map<const TesStruct *, std::string> &refusals() {
  static auto *pending = new std::unordered_map<const TesStruct *, std::string>;
  return *pending;
}

void refuse(TesStruct *S, unsigned long long bytes, const std::string &what) {
  const tes::Diagnostic d{"dsphost:engine:memoryLimit",
                          {{"string", S->blockPath},
                           {"string", what},
                           {"string", std::to_string(bytes)},
                           {"string", std::to_string(tes::modelMemoryLimit(S))}}};
  auto [it, added] = refusals().insert_or_assign(S, tes::formatDiagnostic(d));
  if (added) ++pendingRefusals;
  tes::setErrorDiagnostic(S, d);
}

}  // namespace

namespace tes {

bool reserveForBlock(TesStruct *S, long long bytes, const std::string &what) {
  std::lock_guard lock(allocationsMutex);
  if (chargeModelMemory(S, bytes)) return true;
  refuse(S, bytes, what);
  return false;
}

void *allocateForBlock(TesStruct *S, size_t count, size_t size) {
  // A zero size still gives a pointer that may be freed.
  if (count == 0 || size == 0) count = size = 1;
  if (count > std::numeric_limits<size_t>::max() / size) return nullptr;
  if (!S) return std::calloc(count, size);
  const size_t bytes = count * size;
  {
    std::lock_guard lock(allocationsMutex);
    if (bytes > static_cast<size_t>(std::numeric_limits<long long>::max()) ||
        !chargeModelMemory(S, static_cast<long long>(bytes))) {
      refuse(S, bytes, "memory it allocates");
      return nullptr;
    }
  }
  void *p = std::calloc(count, size);
  std::lock_guard lock(allocationsMutex);
  if (!p) {
    releaseModelMemory(S, static_cast<long long>(bytes));
    return nullptr;
  }
  liveAllocations()[p] = {S, static_cast<long long>(bytes)};
  return p;
}

bool freeForBlock(void *p) {
  if (!p) return true;
  {
    std::lock_guard lock(allocationsMutex);
    auto it = liveAllocations().find(p);
    if (it == liveAllocations().end()) return false;
    releaseModelMemory(it->second.owner, it->second.bytes);
    liveAllocations().erase(it);
  }
  std::free(p);
  return true;
}

long long blockAllocationBytes(const TesStruct *S) {
  std::lock_guard lock(allocationsMutex);
  long long total = 0;
  for (const auto &[p, a] : liveAllocations())
    if (a.owner == S) total += a.bytes;
  return total;
}

void freeBlockAllocations(TesStruct *S) {
  std::lock_guard lock(allocationsMutex);
  pendingRefusals -= static_cast<int>(refusals().erase(S));
  auto &live = liveAllocations();
  // The model's charge is left as it is: its record may already be gone.
  for (auto it = live.begin(); it != live.end();) {
    if (it->second.owner != S) {
      ++it;
      continue;
    }
    std::free(it->first);
    it = live.erase(it);
  }
}

std::string memoryRefusal(const TesStruct *S) {
  if (pendingRefusals.load() == 0) return {};
  std::lock_guard lock(allocationsMutex);
  auto it = refusals().find(S);
  return it == refusals().end() ? std::string() : it->second;
}

void clearMemoryRefusal(const TesStruct *S) {
  if (pendingRefusals.load() == 0) return;
  std::lock_guard lock(allocationsMutex);
  pendingRefusals -= static_cast<int>(refusals().erase(S));
}

}  // namespace tes
