// The oscillator's run-time caches, in either build.
#pragma once

#include <tes.h>

#ifdef NCO_SYSTEM_OBJECT
#include <sysobj_entry/cache_bases.h>
#else
#include <entry/cache_bases.h>
#endif

namespace nco {

#ifdef NCO_SYSTEM_OBJECT
using CacheBase = sysobj_entry::SysObjYFcnCache;
#else
using CacheBase = DSPYFcnCache;
#endif

// Builds the cache for the resolved data types and stores it in the instance's user data (left
// null when a read fails or the floating override conflicts with a floating input).
void createOscillatorCache(TesStruct *S);

}  // namespace nco
