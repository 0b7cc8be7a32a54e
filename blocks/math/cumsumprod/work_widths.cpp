// Work vectors and the block data, fixed once the ports are compiled, and the initial conditions
// of the running mode.
#include <DSPTesCommon.h>
#include <mathshared/dialog_helpers.h>

#include <cstring>

#include "block_methods.h"
#include "cumsum_cache.h"
#include "cumsum_messages.h"
#include "cumsum_params.h"

namespace cumsumprod {

namespace {

using namespace DSPTesCommon;

constexpr int kOverride = 2;

CumSumProdBlockData *blockData(const TesStruct *S) { return static_cast<CumSumProdBlockData *>(tqGetUserData(S)); }

void declareDWork(TesStruct *S, int index, const char *name, int width, int type, int complexity) {
  tqSetDWorkName(S, index, name);
  tqSetDWorkWidth(S, index, width);
  tqSetDWorkDataType(S, index, type);
  tqSetDWorkComplexSignal(S, index, complexity);
  tqSetDWorkUsageType(S, index, type >= 0 && type < 9 ? 1 : 0);
}

// RunningCumVal's type: the input's floating type, else the intermediate product (product) or
// the accumulator (sum).
int runningValueType(TesStruct *S) {
  const int in = tqGetInputPortDataType(S, 0);
  if (isInputFloat(S, 0)) return in;
  const WordFrac w = isProductMode(S) ? intermediateProductSetting(S) : accumulatorSetting(S);
  return dspGetFixPtDataTypeIDFromAttribs(S, dspGetInputPortSignedStatus(S, 0), w.wordLength, w.fracLength, kOverride);
}

void declareRunningWorkVectors(TesStruct *S, CumSumProdBlockData *d) {
  const bool product = isProductMode(S), edge = isEdgeResetMode(S), cache = product && frameLength(S) == 1;
  const bool portData = needsPortData(S);
  const int count = (product ? 2 : 1) + (edge ? 1 : 0) + (cache ? 1 : 0) + (portData ? 1 : 0);
  if (!tqSetNumDWork(S, count)) return;
  const int complexity = tqGetInputPortComplexSignal(S, 0) == 1 ? 1 : 0;
  const int channels = numChannels(S);
  const int rcvType = runningValueType(S);
  if (hasError(S)) return;
  int next = 0;
  d->runningCumVal = next;
  declareDWork(S, next++, "RunningCumVal", channels, rcvType, complexity);
  if (edge) {
    d->ephPState = next;
    declareDWork(S, next++, "EPHPState", 1, 7, 0);
  }
  if (product) {
    d->useCacheFlag = next;
    declareDWork(S, next++, "UseCacheFlag", 1, 2, 0);
  }
  if (cache) {
    d->inputCache = next;
    declareDWork(S, next++, "InputCache", channels, tqGetInputPortDataType(S, 0), complexity);
  }
  if (portData) {
    d->portDataEPH = next;
    declareDWork(S, next++, "PortDataEPH", 1, tqGetInputPortDataType(S, 1), 0);
  }
}

}  // namespace

void mdlSetWorkWidths(TesStruct *S) {
  mathshared::checkSignedSettingWordLength(S, 0, mathshared::kCumulativeIntermediateProduct, kSystemObject);
  if (isRunningMode(S) && tqGetSampleTime(S, 0) == 0.0) return raiseSharedError(S, "sampleTimeNotDiscrete");
  // A product reads inputs after writing outputs: the output may not share the input's buffer.
  if (isProductMode(S)) {
    tqSetInputPortOverWritable(S, 0, false);
    tqSetInputPortOptimOpts(S, 0, 0);
  } else {
    tqSetInputPortOverWritable(S, 0, true);
    tqSetInputPortOptimOpts(S, 0, 1);
  }
  tsFree(tqGetUserData(S));  // block data of an earlier call
  tqSetUserData(S, nullptr);
  auto *d = static_cast<CumSumProdBlockData *>(tsCalloc(S, 1, sizeof(CumSumProdBlockData)));
  if (!d) return;
  d->portDataEPH = d->ephPState = d->useCacheFlag = d->inputCache = -1;
  tqSetUserData(S, d);
  if (isRunningMode(S)) {
    declareRunningWorkVectors(S, d);
  } else if (!tqSetNumDWork(S, 0)) {
    return;
  }
  if (!tqIsStandaloneRecord(S)) tqSupportsMultipleExecInstances(S, true);
}

void mdlInitializeConditions(TesStruct *S) {
  const CumSumProdBlockData *d = blockData(S);
  if (!d || !isRunningMode(S)) return;
  if (isProductMode(S) && d->useCacheFlag >= 0) *static_cast<int8_t *>(tqGetDWork(S, d->useCacheFlag)) = 2;
  if (d->ephPState >= 0) *static_cast<uint32_t *>(tqGetDWork(S, d->ephPState)) = TES_EPH_INITIAL_STATE;
  void *rcv = tqGetDWork(S, d->runningCumVal);
  if (!rcv) return;
  const int width = tqGetDWorkWidth(S, d->runningCumVal);
  const bool complex = tqGetDWorkComplexSignal(S, d->runningCumVal) == 1;
  if (isProductMode(S)) {
    // A fixed-point running product keeps what it holds: the first step restarts anyway.
    const int type = tqGetDWorkDataType(S, d->runningCumVal);
    if (type != 0 && type != 1) return;
    const int step = complex ? 2 : 1;
    for (int i = 0; i < width; ++i) {
      if (type == 0) {
        static_cast<double *>(rcv)[i * step] = 1.0;
        if (complex) static_cast<double *>(rcv)[i * step + 1] = 0.0;
      } else {
        static_cast<float *>(rcv)[i * step] = 1.0f;
        if (complex) static_cast<float *>(rcv)[i * step + 1] = 0.0f;
      }
    }
    return;
  }
  const int size = tqGetDataTypeSize(S, tqGetDWorkDataType(S, d->runningCumVal));
  if (size > 0) std::memset(rcv, 0, static_cast<size_t>(width) * size * (complex ? 2 : 1));
}

}  // namespace cumsumprod
