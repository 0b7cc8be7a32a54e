// Initial conditions, start, one step at the input rate, the multirate output read, update and
// terminate.
#include <DSPTesCommon.h>
#include <multirate/block_messages.h>

#include <cstring>

#include "block_methods.h"
#include "firinterp_params.h"
#include "upfir_cache.h"
#include "work_layout.h"

namespace firinterp {

using namespace DSPTesCommon;
using multirate::hasError;
using multirate::raiseError;
using multirate::raiseSharedError;

namespace {

size_t workBytes(TesStruct *S, int index) {
  const int size = tqGetDataTypeSize(S, tqGetDWorkDataType(S, index));
  if (size <= 0) return 0;
  return static_cast<size_t>(tqGetDWorkWidth(S, index)) * size * (tqGetDWorkComplexSignal(S, index) ? 2 : 1);
}

void zeroWork(TesStruct *S, int index) {
  if (index < 0) return;
  const size_t n = workBytes(S, index);
  if (n) std::memset(tqGetDWork(S, index), 0, n);
}

// A hit of the sample time of a port at this call (an index or task outside the tables counts).
bool portRateHit(TesStruct *S, int sampleTimeIndex, int tid) {
  if (sampleTimeIndex < 0 || sampleTimeIndex >= tqGetNumSampleTimes(S)) return true;
  const int t = tqGetSampleTimeTaskID(S, sampleTimeIndex);
  if (t < 0 || t >= tqGetNumTasks(S)) return true;
  return tqIsSampleHit(S, sampleTimeIndex, tid);
}

bool multirateOperation(TesStruct *S) { return !isSingleRateFrameMode(S) && tqGetNumSampleTimes(S) > 1; }

}  // namespace

int readOutBuffRows(const unsigned char *outBuff, unsigned char *output, int32_t *readIdx, int rows, int channels,
                    int elementBytes, int chanLength, int secondHalfOffsetBytes) {
  const int r = *readIdx;
  const unsigned char *src = outBuff + (r < chanLength ? 0 : secondHalfOffsetBytes) + static_cast<size_t>(r) * elementBytes;
  const size_t chunk = static_cast<size_t>(rows) * elementBytes;
  const size_t stride = static_cast<size_t>(chanLength) * elementBytes;
  for (int c = 0; c < channels; ++c) {
    std::memcpy(output, src, chunk);
    output += chunk;
    src += stride;
  }
  *readIdx = r + rows < 2 * chanLength ? r + rows : 0;
  return *readIdx;
}

void mdlInitializeConditions(TesStruct *S) {
  const UpFIRBlockData *r = multirate::instanceRecord<UpFIRBlockData>(S);
  if (!r) return;
  const WorkLayout w = workLayout(S);
  if (w.tapDelayIndex >= 0) *static_cast<int32_t *>(tqGetDWork(S, w.tapDelayIndex)) = 0;
  zeroWork(S, w.tapDelayBuff);
  zeroWork(S, w.contextBuffer);
  if (!r->isMultirate) return;
  *static_cast<bool *>(tqGetDWork(S, w.wrtBufIdx)) = false;
  zeroWork(S, w.outBuff);
  auto *readIdx = static_cast<int32_t *>(tqGetDWork(S, w.readIdx));
  if (!(isBlockMultiRate(S, 0, 0) && isModelMultiTasking(S))) {
    *readIdx = 0;
    return;
  }
  // The reader starts in the second half, which holds the initial conditions while the first
  // input step fills the first half.
  *readIdx = r->chanOutLength;
  const long long width = static_cast<long long>(r->outHalfLength);
  const long long g = GetRTPNumElements(S, 0);
  if (g > 1 && g != width) return raiseError(S, "outBufIntCondWrongDims");
  if (g < 1 || r->outElementBytes <= 0) return;  // empty: the second half stays zero
  const size_t e = static_cast<size_t>(r->outElementBytes);
  const auto *ic = static_cast<const unsigned char *>(GetRTPDataPtr(S, 0));
  auto *second = static_cast<unsigned char *>(tqGetDWork(S, w.outBuff)) + static_cast<size_t>(width) * e;
  for (long long i = 0; i < width; ++i) std::memcpy(second + i * e, ic + (g > 1 ? i * e : 0), e);
}

void mdlStart(TesStruct *S) {
  UpFIRBlockData *r = multirate::instanceRecord<UpFIRBlockData>(S);
  if (!r || !r->cache) return;
  if (!r->cache->refresh(S)) raiseSharedError(S, "memoryAllocationFailed");
}

void mdlOutputs(TesStruct *S, int tid) {
  UpFIRBlockData *r = multirate::instanceRecord<UpFIRBlockData>(S);
  if (!r || !r->cache) return;
  if (multirateOperation(S)) {
    if (tid == -2) return;
    if (portRateHit(S, tqGetInputPortSampleTimeIndex(S, 0), tid)) r->cache->outputs();
    if (r->isMultirate && portRateHit(S, tqGetOutputPortSampleTimeIndex(S, 0), tid)) {
      const WorkLayout w = workLayout(S);
      readOutBuffRows(static_cast<const unsigned char *>(tqGetDWork(S, w.outBuff)),
                      static_cast<unsigned char *>(tqGetOutputPortSignal(S, 0)),
                      static_cast<int32_t *>(tqGetDWork(S, w.readIdx)), r->outFrameSize, r->numChans,
                      r->outElementBytes, r->chanOutLength, r->secondHalfOffsetBytes);
    }
    return;
  }
  if (isInputVariableSize(S)) {
    const bool matrix = tqGetInputPortNumDimensions(S, 0) >= 2;
    if (matrix) {
      const int cols = tqGetCurrentInputPortDimensions(S, 0, 1);
      if (cols != tqGetInputPortDimensions(S, 0)[1] && cols != 0) return raiseError(S, "varSizeChannelsNotSupported");
    }
    // This step's rows, and as many times L output rows.
    const int rows = tqGetCurrentInputPortDimensions(S, 0, 0);
    r->cache->setFrameSize(rows);
    tqSetCurrentOutputPortDimensions(S, 0, 0, rows * r->interpFactor);
    if (matrix) tqSetCurrentOutputPortDimensions(S, 0, 1, tqGetCurrentInputPortDimensions(S, 0, 1));
  }
  r->cache->outputs();
}

void mdlUpdate(TesStruct *S, int tid) {
  UpFIRBlockData *r = multirate::instanceRecord<UpFIRBlockData>(S);
  if (!r || !r->cache) return;
  if (!multirateOperation(S)) return r->cache->update();
  if (tid == -2 || !portRateHit(S, tqGetInputPortSampleTimeIndex(S, 0), tid)) return;
  r->cache->update();
}

void mdlTerminate(TesStruct *S) { multirate::releaseInstanceRecord<UpFIRBlockData>(S); }

}  // namespace firinterp
