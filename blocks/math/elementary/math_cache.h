// The base of the elementary math blocks' run-time caches in either build.
#pragma once

#ifdef MATH_SYSTEM_OBJECT
#include <sysobj_entry/cache_bases.h>
#else
#include <entry/cache_bases.h>
#endif

namespace mathblk {

#ifdef MATH_SYSTEM_OBJECT
using CacheBase = sysobj_entry::SysObjYFcnCache;
#else
using CacheBase = DSPYFcnCache;
#endif

}  // namespace mathblk
