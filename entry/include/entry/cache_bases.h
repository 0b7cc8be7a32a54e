// Bases of the run-time caches: one object per block instance, created by the start method and
// kept in the record's user data until terminate deletes it.
#pragma once

#include <tes.h>

class DSPYFcnCache {
 public:
  DSPYFcnCache() = default;
  virtual ~DSPYFcnCache() = default;
  DSPYFcnCache(const DSPYFcnCache &) = delete;
  DSPYFcnCache &operator=(const DSPYFcnCache &) = delete;

  // Computes the outputs of one sample hit.
  virtual void run() = 0;
  // Hook with no effect in the base.
  virtual void rebind(TesStruct *) {}
};

class TunableDSPYFcnCache : public DSPYFcnCache {
 public:
  // Re-reads the run-time parameters after tuning and re-points the cache's views.
  virtual void refresh(TesStruct *S) = 0;
};

namespace entry {

// The deleting destructor's flag: bit 0 set frees the object; clear runs the destructor only
// (for a cache constructed in storage the caller owns).
void destroyCache(DSPYFcnCache *cache, int flag);

// The cache in the record's user data (null when start has not created one).
inline DSPYFcnCache *cacheOf(const TesStruct *S) {
  return static_cast<DSPYFcnCache *>(tqGetUserData(S));
}

}  // namespace entry
