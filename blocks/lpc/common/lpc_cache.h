// The base of the linear prediction blocks' run-time caches in either build.
#pragma once

#include <tes.h>

#ifdef LPC_SYSTEM_OBJECT
#include <sysobj_entry/cache_bases.h>
#else
#include <entry/cache_bases.h>
#endif

namespace lpc {

#ifdef LPC_SYSTEM_OBJECT
using CacheBase = sysobj_entry::SysObjYFcnCache;
#else
using CacheBase = DSPYFcnCache;
#endif

}  // namespace lpc
