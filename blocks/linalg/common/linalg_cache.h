// The root of the matrix blocks' run-time caches: one per instance, created at start, run at
// every outputs call, deleted at terminate. The base differs between the block build and the
// system-object build; the blocks see one name.
#pragma once

#include <tes.h>

#ifdef LINALG_SYSTEM_OBJECT
#include <sysobj_entry/cache_bases.h>
#else
#include <entry/cache_bases.h>
#endif

namespace linalg {

#ifdef LINALG_SYSTEM_OBJECT
using CacheBase = sysobj_entry::SysObjYFcnCache;
#else
using CacheBase = DSPYFcnCache;
#endif

inline CacheBase *cacheOf(const TesStruct *S) { return static_cast<CacheBase *>(tqGetUserData(S)); }

inline void deleteCache(TesStruct *S) {
  delete cacheOf(S);
  tqSetUserData(S, nullptr);
}

}  // namespace linalg
