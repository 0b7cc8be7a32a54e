// The base of the quantizer encoders' run-time caches in either build, and the parameter
// processing of blocks whose cache re-reads its run-time parameters after tuning.
#pragma once

#include <tes.h>

#ifdef QUANTIZER_SYSTEM_OBJECT
#include <sysobj_entry/cache_bases.h>
#else
#include <entry/cache_bases.h>
#endif

namespace quantizers {

#ifdef QUANTIZER_SYSTEM_OBJECT
// The system-object build's cache base with the refresh of the block build's tunable base.
class TunableYFcnCache : public sysobj_entry::SysObjYFcnCache {
 public:
  virtual void refresh(TesStruct *S) = 0;
};
#else
using TunableYFcnCache = TunableDSPYFcnCache;
#endif

// mdlProcessParameters of cache blocks: the cache in user data re-reads its run-time
// parameters. A block whose start failed has no cache, and nothing is refreshed.
inline void forwardProcessParameters(TesStruct *S) {
  if (auto *cache = static_cast<TunableYFcnCache *>(tqGetUserData(S))) cache->refresh(S);
}

}  // namespace quantizers
