// Start (the kernel and its cache), the output step and terminate.
#include <DSPTesCommon.h>

#include <cstring>

#include "block_methods.h"
#include "cumsum_cache.h"
#include "cumsum_messages.h"
#include "cumsum_params.h"

#ifdef CUMSUMPROD_SYSTEM_OBJECT
#include <sysobj/adaptor.h>
#include <sysobj_entry/fixpt_settings.h>
#else
#include <entry/fixpt_settings.h>
#endif

namespace cumsumprod {

namespace {

using namespace DSPTesCommon;

CumSumProdBlockData *blockData(const TesStruct *S) { return static_cast<CumSumProdBlockData *>(tqGetUserData(S)); }

bool useFloatingPointPath(TesStruct *S) {
#ifdef CUMSUMPROD_SYSTEM_OBJECT
  return sysobj_entry::useFloatingPointPath(sysobj::SysObjAdaptorYFun::ofRecord(S), 0);
#else
  return entry::useFloatingPointPath(S, 0);
#endif
}

// The buffers every kernel touches hold what the geometry says.
bool buffersFit(TesStruct *S, const CumSumProdBlockData &d, int32_t elements) {
  if (tqGetInputPortWidth(S, 0) != elements || tqGetOutputPortWidth(S, 0) != elements) return false;
  if (!isRunningMode(S)) return true;
  const int channels = numChannels(S);
  if (tqGetDWorkWidth(S, d.runningCumVal) != channels) return false;
  if (d.inputCache >= 0 && tqGetDWorkWidth(S, d.inputCache) != channels) return false;
  return true;
}

}  // namespace

Kernel chooseKernel(const TesStruct *S) {
  const int rows = inputRows(S), cols = inputCols(S);
  const int dir = paramInt(S, param::kDirection);
  const bool running = isRunningMode(S), down = cumulatesDownColumns(S), twoD = !isInput1D(S);
  if (!running && ((dir == kDirRows && twoD && cols == 1) || (down && rows == 1))) return kCopy;
  if (isProductMode(S)) {
    if (running) return down && rows > 1 ? kRunProdColumns : kRunProdElements;
    if (down) return rows == 2 ? kProdColumnsTwo : kProdColumns;
    return cols == 2 ? kProdRowsTwo : kProdRows;
  }
  if (dir == kDirRows && twoD) return kSumRows;
  if (down) return running ? kRunSumColumns : kSumColumns;
  return kRunSumElements;
}

void mdlStart(TesStruct *S) {
  CumSumProdBlockData *d = blockData(S);
  if (!d) return;
  CacheSetup setup;
  setup.kernel = chooseKernel(S);
  setup.rows = inputRows(S);
  setup.cols = inputCols(S);
  setup.elements = setup.rows * setup.cols;
  if (!buffersFit(S, *d, setup.elements)) return raiseSharedError(S, "inputNot1D2D");
  setup.input = tqGetInputPortSignal(S, 0);
  setup.output = tqGetOutputPortSignal(S, 0);
  if (isRunningMode(S)) {
    setup.runningValue = tqGetDWork(S, d->runningCumVal);
    setup.runningValueType = tqGetDWorkDataType(S, d->runningCumVal);
    if (d->inputCache >= 0) setup.inputCache = tqGetDWork(S, d->inputCache);
    if (d->useCacheFlag >= 0) setup.useCacheFlag = static_cast<int8_t *>(tqGetDWork(S, d->useCacheFlag));
  }
  if (hasResetPort(S)) {
    const int type = tqGetInputPortDataType(S, 1);
    const bool buffered = d->portDataEPH >= 0;
    const void *value = buffered ? tqGetDWork(S, d->portDataEPH) : tqGetInputPortSignal(S, 1);
    uint32_t *state = d->ephPState >= 0 ? static_cast<uint32_t *>(tqGetDWork(S, d->ephPState)) : nullptr;
    setup.reset = new EventPort(S, type, value, buffered ? 0 : 1, resetMode(S), state);
    d->inputSampleTimeIndex = tqGetInputPortSampleTimeIndex(S, 0);
    d->resetSampleTimeIndex = tqGetInputPortSampleTimeIndex(S, 1);
    d->resetValueBytes = tqGetDataTypeSize(S, type);
  }
  d->cache = useFloatingPointPath(S) ? makeFltptCache(S, setup) : makeFixptCache(S, setup);
  if (!d->cache) delete setup.reset;
}

void mdlOutputs(TesStruct *S, int tid) {
  CumSumProdBlockData *d = blockData(S);
  if (!d || !d->cache) return;
  if (tqGetNumSampleTimes(S) > 1 && (tid == -2 || !tqIsSampleHit(S, 0, tid))) return;
  if (d->portDataEPH >= 0 && d->resetValueBytes > 0 &&
      tqIsSpecialSampleHit(S, d->inputSampleTimeIndex, d->resetSampleTimeIndex, tid))
    std::memcpy(tqGetDWork(S, d->portDataEPH), tqGetInputPortSignal(S, 1), static_cast<size_t>(d->resetValueBytes));
  d->cache->run();
}

void mdlTerminate(TesStruct *S) {
  CumSumProdBlockData *d = blockData(S);
  if (!d) return;
  delete d->cache;
  tsFree(d);
  tqSetUserData(S, nullptr);
}

}  // namespace cumsumprod
