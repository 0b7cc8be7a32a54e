// Start, outputs and terminate of the autocorrelation block.
#include <DSPTesCommon.h>

#include "acf_build.h"
#include "acf_caches.h"
#include "acf_methods.h"
#include "acf_params.h"

namespace autocorr {

using namespace DSPTesCommon;

namespace {

// The ports and work buffers hold what the kernels read and write.
bool buffersFit(TesStruct *S, const AcfSizes &z) {
  const long long lags = static_cast<long long>(z.numLags) * z.numChans;
  if (z.numSamps < 1 || z.numLags < 1 || z.numLags > z.numSamps) return false;
  if (tqGetInputPortWidth(S, 0) != static_cast<long long>(z.numSamps) * z.numChans) return false;
  if (tqGetOutputPortWidth(S, 0) != lags) return false;
  if (isFftPath(S, z)) {
    if (tqGetDWorkWidth(S, 0) != static_cast<long long>(z.fftLen) * z.numChans) return false;
    if (GetRTPNumElements(S, 0) < 3 * z.fftLen / 4) return false;
  }
  return true;
}

}  // namespace

void mdlStart(TesStruct *S) {
  tqSetUserData(S, nullptr);
  const AcfSizes z = acfSizes(S);
  if (!buffersFit(S, z)) return raiseSharedError(S, "memoryAllocationFailed");
  if (useFloatingPointPath(S))
    return createAcfFloatCache(S, tqGetInputPortSignal(S, 0), tqGetOutputPortSignal(S, 0), z.numSamps, z.numLags,
                               z.numChans);
  if (paramInt(S, param::kDomain) == 2) return raiseError(S, "compDomainNotTime");
  // The conjugate of an unsigned value has no representation: complex unsigned integers are
  // refused like complex unsigned fixed point.
  if (isInputComplex(S, 0) && isInputPortUnsigned(S, 0)) return raiseSharedError(S, "unsgnFixptNotReal");
  createAcfFixptCache(S, z.numSamps, z.numLags, z.numChans);
}

void mdlOutputs(TesStruct *S, int) {
  auto *holder = static_cast<AcfCacheHolder *>(tqGetUserData(S));
  if (!holder || !holder->cache) return;
  holder->cache->rebind(S);
  holder->cache->run();
}

void mdlTerminate(TesStruct *S) {
  auto *holder = static_cast<AcfCacheHolder *>(tqGetUserData(S));
  if (holder) {
    delete holder->cache;
    tsFree(holder);
  }
  tqSetUserData(S, nullptr);
}

}  // namespace autocorr
