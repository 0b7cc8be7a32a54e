// The root of the biquad block's run-time caches. One cache per instance, created at start for
// the resolved structure, data types and processing mode and kept in the user data until
// terminate deletes it. Its operations: refresh the coefficient views after tuning, take the
// current frame length of a variable-size input, compute the outputs, advance the states.
#pragma once

#include <tes.h>

#ifdef BIQUAD_SYSTEM_OBJECT
#include <sysobj_entry/cache_bases.h>
#else
#include <entry/cache_bases.h>
#endif

namespace biquad {

#ifdef BIQUAD_SYSTEM_OBJECT
using BiquadCacheBase = sysobj_entry::SysObjYFcnCache;
#else
using BiquadCacheBase = TunableDSPYFcnCache;
#endif

class TunableBiquadYFcnCache : public BiquadCacheBase {
 public:
  virtual void refreshCoefficients(TesStruct *S) = 0;
  virtual void setFrameLength(int frameLength) = 0;
  virtual void outputs() = 0;
  virtual void update() = 0;

  void run() override { outputs(); }
#ifndef BIQUAD_SYSTEM_OBJECT
  void refresh(TesStruct *S) override { refreshCoefficients(S); }
#endif
};

inline TunableBiquadYFcnCache *biquadCacheOf(const TesStruct *S) {
  return static_cast<TunableBiquadYFcnCache *>(static_cast<BiquadCacheBase *>(tqGetUserData(S)));
}

}  // namespace biquad
