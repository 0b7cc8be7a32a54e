// Start, initial conditions, the step methods and terminate, on the block's DelayState.
#include <DSPTesCommon.h>
#include <qy.h>

#include <cstring>

#include "block_methods.h"
#include "delay_buffers.h"
#include "delay_checks.h"
#include "delay_messages.h"
#include "delay_params.h"
#include "delay_state.h"

namespace delayline {

namespace {

using namespace DSPTesCommon;

DelayState *stateOf(const TesStruct *S) { return static_cast<DelayState *>(tqGetUserData(S)); }

int32_t *circBufIdx(const TesStruct *S, const DelayState &s) {
  return s.circBufIdxWidth > 0 ? static_cast<int32_t *>(tqGetDWork(S, 0)) : nullptr;
}

// Refills the delay line (and its positions) from the initial conditions.
void fill(TesStruct *S, DelayState &s) {
  if (s.wholeFrames) return fillFrameLayout(s, circBufIdx(S, s));
  if (isVariableSize(S) && s.frameSize == 0 && s.nChans == 0) return;
  if (!fillChannelLayout(s, circBufIdx(S, s))) raiseError(S, "unhandledCase");
}

bool isBlockHit(const TesStruct *S, int tid) {
  if (tqGetNumSampleTimes(S) <= 1) return true;
  return tid != -2 && tqIsSampleHit(S, 0, tid);
}

// A variable-size input keeps its channel count; the frame size follows the current rows.
bool followCurrentSize(TesStruct *S, DelayState &s) {
  if (tqGetInputPortNumDimensions(S, 0) > 1) {
    const int r = tqGetCurrentInputPortDimensions(S, 0, 0), c = tqGetCurrentInputPortDimensions(S, 0, 1);
    if (r != 0 || c != 0) {
      if (s.firstChans < 0) s.firstChans = c;
      if (c != s.firstChans) {
        raiseError(S, "varSizeChannelsNotSupported");
        return false;
      }
    }
  }
  int F = 0, C = 0;
  getFrameSizeAndChannels(S, &F, &C);
  s.frameSize = F;
  tqSetCurrentOutputPortDimensions(S, 0, 0, F);
  return true;
}

}  // namespace

void mdlStart(TesStruct *S) {
  DelayState *s = stateOf(S);
  if (!s) {
    s = static_cast<DelayState *>(tsCalloc(S, 1, sizeof(DelayState)));
    if (!s || hasError(S)) return;
    tqSetUserData(S, s);
  }
  dspParam view(S, param::kDelays, "Delay");
  if (hasError(S)) return;
  int F = 0, C = 0;
  getFrameSizeAndChannels(S, &F, &C);
  const DelayProperties d = getDelayProperties(S, F);
  s->nChans = C;
  s->frameSize = F;
  s->someShorterThanFrame = d.someShorterThanFrame;
  s->allEqual = d.allEqual;
  s->commonDelay = d.commonDelay;
  s->allWithinFrame = d.allWithinFrame;
  s->allBeyondFrame = d.allBeyondFrame;
  s->wholeFrames = usesWholeFrames(S, d, F);
  const int size = tqGetDataTypeSize(S, tqGetInputPortDataType(S, 0));
  s->bytesPerElement = tqGetInputPortComplexSignal(S, 0) == 1 ? 2 * size : size;
  s->portDataDWork = getPortDataDWork(S, d.allWithinFrame);
  s->circBufIdxWidth = d.commonDelay != 0 && !d.allWithinFrame ? tqGetDWorkWidth(S, 0) : 0;
  s->hasReset = hasReset(S);
  s->resetBytesPerElement = s->hasReset ? tqGetDataTypeSize(S, tqGetInputPortDataType(S, 1)) : 0;
  const bool multi = isMultiTaskingMultiRate(S);
  s->dataSampleTimeIndex = multi ? tqGetInputPortSampleTimeIndex(S, 0) : 0;
  s->resetSampleTimeIndex = multi && tqGetNumInputPorts(S) > 1 ? tqGetInputPortSampleTimeIndex(S, 1) : 0;
  s->firstChans = -1;
  if (d.commonDelay == 0) return;

  checkInitialConditions(S, d.allEqual);
  if (hasError(S)) return;
  const bool perChannel = paramOn(S, param::kICPerChannel), perElement = paramOn(S, param::kICPerElement);
  s->icCopyMode = 2 * perChannel + 4 * perElement + (d.allEqual ? 0 : 1);
  s->frameCopyMode = (perChannel ? 1 : 0) + (perElement ? 2 : 0);
  const int icIndex = 1 - (d.allEqual ? 1 : 0);
  s->icData = GetRTPDataPtr(S, icIndex);
  s->icCount = GetRTPNumElements(S, icIndex);
  s->buffer = tqGetDWork(S, icBuffDWork(d.allWithinFrame));
  s->delays = d.allEqual ? &s->commonDelay : static_cast<int32_t *>(GetRTPDataPtr(S, 0));
  // Whatever the dialog held, no fill reads past the initial conditions.
  if (!s->icData || s->icCount < icElementsNeeded(*s)) return raiseError(S, "initCondDimNotDelayChans");

  if (s->hasReset) {
    const int type = tqGetInputPortDataType(S, 1);
    const bool buffered = multi;
    const void *value = buffered ? tqGetDWork(S, s->portDataDWork) : tqGetInputPortSignal(S, 1);
    const int ephIndex = getEphStateDWork(S, d.allWithinFrame);
    uint32_t *stateWord = ephIndex >= 0 ? static_cast<uint32_t *>(tqGetDWork(S, ephIndex)) : nullptr;
    s->resetPort = new EventPort(S, type, value, buffered ? 0 : 1, resetMode(S), stateWord);
  }
}

void mdlInitializeConditions(TesStruct *S) {
  DelayState *s = stateOf(S);
  if (!s || s->commonDelay == 0) return;
  const int eph = getEphStateDWork(S, s->allWithinFrame);
  if (eph >= 0) *static_cast<uint32_t *>(tqGetDWork(S, eph)) = TES_EPH_INITIAL_STATE;
  fill(S, *s);
}

void mdlOutputs(TesStruct *S, int tid) {
  DelayState *s = stateOf(S);
  if (!s || !isBlockHit(S, tid)) return;
  if (isVariableSize(S) && !followCurrentSize(S, *s)) return;
  if (s->commonDelay != 0 && s->portDataDWork >= 0 &&
      tqIsSpecialSampleHit(S, s->dataSampleTimeIndex, s->resetSampleTimeIndex, tid))
    std::memcpy(tqGetDWork(S, s->portDataDWork), tqGetInputPortSignal(S, 1), s->resetBytesPerElement);
  const void *in = tqGetInputPortSignal(S, 0);
  void *out = tqGetOutputPortSignal(S, 0);
  if (s->commonDelay == 0) {
    if (tqGetInputPortBufferDstPort(S, 0) != 0) std::memcpy(out, in, getInputPortBufferSize(S, 0));
    return;
  }
  if (s->hasReset && s->resetPort && s->resetPort->eventPortHasEvent()) {
    fill(S, *s);
    if (hasError(S)) return;
  }
  delayOutputs(*s, circBufIdx(S, *s), in, out);
}

void mdlUpdate(TesStruct *S, int tid) {
  DelayState *s = stateOf(S);
  if (!s || s->commonDelay == 0 || !isBlockHit(S, tid)) return;
  delayUpdate(*s, circBufIdx(S, *s), tqGetInputPortSignal(S, 0));
}

void mdlTerminate(TesStruct *S) {
  DelayState *s = stateOf(S);
  if (!s) return;
  delete s->resetPort;
  tsFree(s);
  tqSetUserData(S, nullptr);
}

}  // namespace delayline
