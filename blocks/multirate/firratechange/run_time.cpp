// Initial conditions, start (the cache), outputs and terminate.
#include <DSPTesCommon.h>
#include <entry/fixpt_settings.h>

#include <cstring>

#include <iHalideFIRRateConverter.hpp>

#include "accelerated_path.h"
#include "block_methods.h"
#include "build_messages.h"
#include "firsrc_params.h"
#include "upfirdn_cache.h"
#include "work_vectors.h"

namespace firsrc {

using namespace DSPTesCommon;

namespace {

void zeroWork(TesStruct *S, int index) {
  const int size = tqGetDataTypeSize(S, tqGetDWorkDataType(S, index));
  if (size <= 0) return;
  std::memset(tqGetDWork(S, index), 0,
              static_cast<size_t>(tqGetDWorkWidth(S, index)) * size * (tqGetDWorkComplexSignal(S, index) ? 2 : 1));
}

}  // namespace

void mdlInitializeConditions(TesStruct *S) {
  *static_cast<int32_t *>(tqGetDWork(S, work::kInBufIdx)) = 0;
  *static_cast<int32_t *>(tqGetDWork(S, work::kModuloIdx)) = 0;
  zeroWork(S, work::kInBuf);
  if (tqGetNumDWork(S) > work::kCPUFlag) {
    if (useHalideKernelsInSimulation(S)) halideInit(static_cast<int32_t *>(tqGetDWork(S, work::kCPUFlag)));
    *static_cast<uint32_t *>(tqGetDWork(S, work::kPhaseIdx)) = 0;
    *static_cast<uint32_t *>(tqGetDWork(S, work::kUtilizedPsIdx)) = static_cast<uint32_t>(getInterpolationFactor(S));
    zeroWork(S, work::kContextBuffer);
  }
}

void mdlStart(TesStruct *S) {
  tqSetUserData(S, nullptr);
  const int F = inputRows(S), M = getDecimationFactor(S), L = getInterpolationFactor(S);
  if (F % M != 0 && !isInputVariableSize(S) && !isArbitraryFrameLength(S))
    return raiseError(S, "inputNotMultDecFacArb");
  const bool cplxIn = tqGetInputPortComplexSignal(S, 0) == 1, cplxCoef = areCoefficientsComplex(S);
  if ((tqGetOutputPortComplexSignal(S, 0) == 1) != (cplxIn || cplxCoef)) return raiseError(S, "outNotCmpxWhenInFiltCmpx");
  const int C = numChannels(S), Lp = getPhaseLength(S);
  UpFIRDnCacheConfig config{};
  config.numChans = C;
  config.frameLength = F;
  config.interpFactor = L;
  config.decimFactor = M;
  config.phaseLength = Lp;
  const bool big = Lp != 1 && static_cast<unsigned long long>(F) * static_cast<unsigned long long>(C) * Lp > 5000;
  config.dotProductIndex = (cplxCoef ? 1 : 0) + 2 * (cplxIn ? 1 : 0) + 4 * (tqGetInputPortDataType(S, 0) == 1 ? 1 : 0) +
                         8 * (big ? 1 : 0);
  config.parallel = big && C > 1;
  config.arbitraryFrameLength = isArbitraryFrameLength(S);
  config.block = S;
  CommonYFcnCache *cache = nullptr;
  if (entry::useFloatingPointPath(S, 0)) {
    cache = createFltptUpFIRDnCache(config);
  } else {
    // Floating data here (range logging) keeps the large-work bit: the cache then sums each ring
    // segment on its own, as the floating cache's dot products do.
    config.dotProductIndex = DSPTesCommon::isInputFloat(S, 0) ? config.dotProductIndex & 8 : 0;
    config.parallel = false;
    cache = createFixptUpFIRDnCache(S, config);
    if (!cache && hasError(S)) return;
  }
  if (!cache) return raiseSharedError(S, "memoryAllocationFailed");
  tqSetUserData(S, cache);
  cache->bindWorkVectors(S);
}

void mdlOutputs(TesStruct *S, int) {
  CommonYFcnCache *cache = cacheOf(S);
  if (!cache || !cache->updateOutputSize(S)) return;
  cache->outputs();
}

void mdlTerminate(TesStruct *S) {
  delete cacheOf(S);
  tqSetUserData(S, nullptr);
}

bool takeCurrentFrameLength(TesStruct *S, UpFIRDnCacheConfig *config) {
  if (tqGetInputPortNumDimensions(S, 0) >= 2) {
    const int cols = tqGetCurrentInputPortDimensions(S, 0, 1);
    if (cols != 0 && cols != config->numChans) {
      raiseError(S, "varSizeChannelsNotSupported");
      return false;
    }
  }
  config->frameLength = tqGetCurrentInputPortDimensions(S, 0, 0);
  return true;
}

}  // namespace firsrc
