// Start (the instance record and the run-time cache), initial conditions, one step at the input
// rate, the per-sample advance, and terminate.
#include <DSPTesCommon.h>
#include <entry/fixpt_settings.h>

#include <cstring>

#include "accelerated_path.h"
#include "block_messages.h"
#include "block_methods.h"
#include "firdecim_params.h"
#include "firdn_cache.h"
#include "fixpt_cache.h"
#include "work_layout.h"

namespace firdecim {

using namespace DSPTesCommon;

FIRDnInstanceData instanceSizes(TesStruct *S) {
  FIRDnInstanceData r{};
  const int rows = inputRows(S), cols = inputCols(S);
  const int *od = tqGetOutputPortDimensions(S, 0);
  const int orows = od ? od[0] : 0;
  const int ocols = isOutputOriented(S, 0) ? od[1] : 1;
  if (isFrameBased(S)) {
    r.inFrameLength = rows;
    r.outFrameLength = orows;
    r.numChannels = cols;
  } else {
    r.inFrameLength = 1;
    r.outFrameLength = 1;
    r.numChannels = rows * cols;
  }
  r.outputLength = orows * ocols;
  r.decimFactor = getDecimationFactor(S);
  r.numCoeffs = getNumCoefficients(S);
  r.phaseLength = phaseLength(r.numCoeffs, r.decimFactor);
  r.coeffsFromPort = coeffsFromPort(S);
  r.multirate = isMultirateProcessing(S);
  r.singleRateInEffect = !(r.multirate && isBlockMultiRate(S, 0, 0));
  r.param29Set = !paramEmpty(S, param::kAllowArbitraryFrameLength) &&
                 !(paramDouble(S, param::kAllowArbitraryFrameLength) == 0.0);
  r.block = S;
  return r;
}

CacheConfig cacheConfig(TesStruct *S, const FIRDnInstanceData &r) {
  CacheConfig c{};
  c.numCoeffs = r.numCoeffs;
  c.numChannels = r.numChannels;
  c.inFrameLength = r.inFrameLength;
  c.outFrameLength = r.outFrameLength;
  c.decimFactor = r.decimFactor;
  c.phaseLength = r.phaseLength;
  c.outputLength = r.outputLength;
  c.algorithmCode = getFIRDecimAlgorithmCode(S);
  c.coeffsFromPort = r.coeffsFromPort;
  c.multirate = r.multirate;
  c.sampleBased = isSampleInputProcessing(S);
  c.inputOffsetMisaligned = reducedInputOffset(S) != 0;
  c.useHalide = useHalideRunTimeKernels(S);
  c.parallelChannels = getChannelsPerTask(r.numChannels) != 0;
  return c;
}

namespace {

size_t elementSize(TesStruct *S, int dataType, bool complex) {
  return static_cast<size_t>(tqGetDataTypeSize(S, dataType)) * (complex ? 2 : 1);
}

void zeroWork(TesStruct *S, int index) {
  if (index < 0) return;
  const size_t n = static_cast<size_t>(tqGetDWorkWidth(S, index)) *
                   elementSize(S, tqGetDWorkDataType(S, index), tqGetDWorkComplexSignal(S, index));
  if (n) std::memset(tqGetDWork(S, index), 0, n);
}

int32_t *intWork(TesStruct *S, int index) { return static_cast<int32_t *>(tqGetDWork(S, index)); }

// Outputs this step completes from phase p (not stored).
int countOutputs(TesStruct *S, int frameLength, int D) {
  int p = *intWork(S, 0);
  int count = 0;
  if (filterStructure(S) == 1) {
    for (int n = 0; n < frameLength; ++n)
      if (p + 1 < D) ++p;
      else p = 0, ++count;
  } else {
    for (int n = 0; n < frameLength; ++n)
      if (--p < 0) ++count, p = D - 1;
  }
  return count;
}

void updateRunTimeFrameLengths(TesStruct *S, FIRDnInstanceData *r) {
  const bool variable = isInputVariableSize(S);
  if (variable) {
    if (tqGetInputPortNumDimensions(S, 0) >= 2) {
      const int cols = tqGetCurrentInputPortDimensions(S, 0, 1);
      if (cols != tqGetInputPortDimensions(S, 0)[1] && cols != 0) raiseError(S, "varSizeChannelsNotSupported");
    }
    r->inFrameLength = tqGetCurrentInputPortDimensions(S, 0, 0);
  }
  if (!r->param29Set && !variable) return;
  const int count = countOutputs(S, r->inFrameLength, r->decimFactor);
  r->outFrameLength = count;
  r->cache->setFrameLengths(r->inFrameLength, count);
  tqSetCurrentOutputPortDimensions(S, 0, 0, count);
  if (tqGetInputPortNumDimensions(S, 0) >= 2)
    tqSetCurrentOutputPortDimensions(S, 0, 1, tqGetCurrentInputPortDimensions(S, 0, 1));
}

// The call is a sample hit of the input rate.
bool inputRateHit(TesStruct *S, int tid) {
  const int s = tqGetInputPortSampleTimeIndex(S, 0);
  if (s < 0 || s >= tqGetNumSampleTimes(S) || tqGetSampleTimeTaskID(S, s) >= tqGetNumTasks(S)) return true;
  const int t = tqGetSampleTimeTaskID(S, s);
  if (t < 0) return true;
  if (tqIsMultiTasking(S)) return t == tid;
  return tqGetHitMode(S) == 1 && tqGetPerTaskSampleHits(S)[t] != 0;
}

// The output rate also hits at this input hit.
bool outputRateHit(TesStruct *S) {
  if (tqGetHitMode(S) != 1) return false;
  const int tasks = tqGetNumTasks(S);
  const int a = tqGetSampleTimeTaskID(S, tqGetInputPortSampleTimeIndex(S, 0));
  const int b = tqGetSampleTimeTaskID(S, tqGetOutputPortSampleTimeIndex(S, 0));
  if (a < 0 || b < 0 || a >= tasks || b >= tasks) return false;
  return tqGetRateTransitionHits(S)[a * tasks + b] != 0;
}

}  // namespace

void mdlStart(TesStruct *S) {
  tqSetUserData(S, nullptr);
  auto *record = static_cast<FIRDnInstanceData *>(tsCalloc(S, 1, sizeof(FIRDnInstanceData)));
  if (!record) return;
  *record = instanceSizes(S);
  tqSetUserData(S, record);
  if (entry::useFloatingPointPath(S, 0)) {
    const int index = 4 * (tqGetInputPortDataType(S, 0) == 1 ? 1 : 0) +
                      2 * (tqGetInputPortComplexSignal(S, 0) == 1 ? 1 : 0) + (areCoefficientsComplex(S) ? 1 : 0);
    record->cache = createFltptCache(S, *record, index);
    return;
  }
  record->cache = createFixptCache(S, *record);
}

void mdlInitializeConditions(TesStruct *S) {
  const int rows = inputRows(S), cols = inputCols(S);
  const long long g = GetRTPNumElements(S, 0);
  if (g > 1 && g != static_cast<long long>(rows) * cols) return raiseError(S, "outBufIntCondWrongDims");
  const WorkLayout w = workLayout(S);
  const int D = getDecimationFactor(S), m = getPhaseLength(S);
  const bool multirate = isMultirateProcessing(S), frame = isFrameBased(S);
  if (w.outIdx >= 0) *intWork(S, w.outIdx) = 0;
  const int o = reducedInputOffset(S);
  const int T = D * m;
  const int coeffStart = T > 0 ? static_cast<int>(((static_cast<long long>(T) + m * (o - 1)) % T + T) % T) : 0;
  if (filterStructure(S) == 1) {
    const int p = (o + D - 1) % D;
    *intWork(S, w.phaseIdx) = p;
    *intWork(S, w.coeffIdx) = coeffStart;
    if (w.tapDelayIndex >= 0) *intWork(S, w.tapDelayIndex) = p * (m - 1);
  } else {
    *intWork(S, w.phaseIdx) = 0;
  }
  if (w.outBuff >= 0) zeroWork(S, w.outBuff);
  zeroWork(S, w.sums);
  zeroWork(S, w.statesBuff);
  if (w.contextBuffer >= 0 && useHalideRunTimeKernels(S)) {
    zeroWork(S, w.contextBuffer);
    const int F = m > 0 ? coeffStart / m : 0;
    int32_t *sel = intWork(S, w.polyphaseSelector);
    for (int k = 0; k < D; ++k) sel[k] = (F + k + 1) % D;
  }
  if (multirate && frame && rows > 1 && g > 0) {
    const int width = tqGetOutputPortWidth(S, 0);
    const size_t e = elementSize(S, tqGetDWorkDataType(S, w.outBuff), tqGetDWorkComplexSignal(S, w.outBuff));
    const auto *ic = static_cast<const unsigned char *>(GetRTPDataPtr(S, 0));
    auto *buf = static_cast<unsigned char *>(tqGetDWork(S, w.outBuff));
    for (int i = 0; i < width; ++i) std::memcpy(buf + i * e, ic + (g > 1 ? i * e : 0), e);
  }
}

void mdlOutputs(TesStruct *S, int tid) {
  FIRDnInstanceData *r = multirate::instanceRecord<FIRDnInstanceData>(S);
  if (!r || !r->cache) return;
  MultiRateDSPYFcnCache *cache = r->cache;
  if (r->singleRateInEffect) {
    updateRunTimeFrameLengths(S, r);
    cache->outputs();
    cache->update();
    return;
  }
  if (tid == -2 || !inputRateHit(S, tid)) return;
  const bool h = outputRateHit(S);
  if (cache->getInFrameLength() > 1) {
    if (h) cache->update();
    cache->outputs();
  } else {
    cache->outputs();
    if (h) cache->update();
  }
}

void mdlUpdate(TesStruct *S, int tid) {
  if (isFrameBased(S)) return;
  FIRDnInstanceData *r = multirate::instanceRecord<FIRDnInstanceData>(S);
  if (!r || !r->cache) return;
  if (r->singleRateInEffect) return r->cache->advance();
  if (tid == -2 || !inputRateHit(S, tid)) return;
  r->cache->advance();
}

void mdlTerminate(TesStruct *S) { multirate::releaseInstanceRecord<FIRDnInstanceData>(S); }

}  // namespace firdecim
