// The root of the matrix blocks' run-time caches: one per instance, created at start, run at
// every outputs call, deleted at terminate. The base differs between the block build and the
// system-object build; the blocks see one name.
#pragma once

#include <DSPTesCommon.h>
#include <tes.h>

#include "../kernels/element_ops.h"
#include "linalg_build.h"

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

// The start of a floating-point run: make(element) builds the cache for the input's element type
// (double, float, Cplx<double> or Cplx<float>, passed as a value of that type); it goes into user
// data, and "memoryAllocationFailed" is raised when none was built.
template <class Make>
void startFloatCache(TesStruct *S, Make make) {
  const bool complex = DSPTesCommon::isInputComplex(S, 0);
  const bool single = DSPTesCommon::isInputSingle(S, 0);
  CacheBase *cache = complex ? (single ? make(Cplx<float>{}) : make(Cplx<double>{}))
                             : (single ? make(float{}) : make(double{}));
  tqSetUserData(S, cache);
  if (!cache) raiseSharedError(S, "memoryAllocationFailed");
}

}  // namespace linalg
