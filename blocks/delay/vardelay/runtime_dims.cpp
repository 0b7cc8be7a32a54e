#include "runtime_dims.h"

#include <cstdint>
#include <string_view>

#include "delay_layout.h"
#include "vfd_cache.h"
#include "vfd_messages.h"
#include "vfd_params.h"

namespace vardelay {

namespace {

int current(const TesStruct *S, int port, int dim) {
  return dim < tqGetInputPortNumDimensions(S, port) ? tqGetCurrentInputPortDimensions(S, port, dim) : 1;
}

int compiledColumns(const TesStruct *S, int port) {
  return tqGetInputPortNumDimensions(S, port) >= 2 ? tqGetInputPortDimensions(S, port)[1] : 1;
}

// The system-object build compares with the counts of the previous step, kept in "PrevNumChan"
// (the last work vector) and "PrevNumTaps" (the one before it); -1 stands for none seen yet.
void checkAgainstPrevious(TesStruct *S, int dworkIndex, int count, std::string_view key) {
  auto *prev = static_cast<int32_t *>(tqGetDWork(S, dworkIndex));
  if (*prev == -1) *prev = count;
  else if (*prev != count) raiseError(S, key);
}

void checkRunTimeChannelsAgainstPrevious(TesStruct *S) {
  const int last = tqGetNumDWork(S) - 1;
  if (tqGetInputPortNumDimensions(S, 0) >= 2) {
    const int c = current(S, 0, 1);
    if (c != 0 || current(S, 0, 0) != 0) checkAgainstPrevious(S, last, c, "varSizeChannelsNotSupported");
  }
  if (isMultiTapDelay(S)) {
    const int taps = current(S, 1, tqGetInputPortNumDimensions(S, 1) - 1);
    checkAgainstPrevious(S, last - 1, taps, "NumDelayPerChannelChanged");
  }
}

// The channel count may not change (an empty step passes); nor may the taps of a multi-tap delay.
void checkRunTimeChannels(TesStruct *S) {
  if constexpr (kSystemObject) return checkRunTimeChannelsAgainstPrevious(S);
  if (tqGetInputPortNumDimensions(S, 0) >= 2) {
    const int c = current(S, 0, 1);
    if (c != compiledColumns(S, 0) && c != 0) raiseError(S, "varSizeChannelsNotSupported");
  }
  if (isMultiTapDelay(S)) {
    const int last = tqGetInputPortNumDimensions(S, 1) - 1;
    if (current(S, 1, last) != tqGetInputPortDimensions(S, 1)[last]) raiseError(S, "NumDelayPerChannelChanged");
  }
}

// The single-delay rules on the current sizes (u rows by c channels, v rows by k delay columns).
bool checkCurrentDelay(TesStruct *S, int u, int c, int v, int k, int delayWidth) {
  if (delayWidth == 1) return true;
  const bool twoD = tqGetInputPortNumDimensions(S, 0) >= 2, yTwoD = tqGetInputPortNumDimensions(S, 1) >= 2;
  const bool inMatrix = (twoD && u > 1 && c > 1) || u == 0;
  const bool dlyMatrix = (yTwoD && v > 1 && k > 1) || v == 0;
  const bool inRow = twoD && !inMatrix && u == 1, inCol = twoD && !inMatrix && c == 1;
  const bool dlyRow = yTwoD && !dlyMatrix && v == 1, dlyCol = yTwoD && !dlyMatrix && k == 1;
  const int width = u * c;
  const char *key = nullptr;
  if (width == 1) key = "delayNotScalarInputScalar";
  else if (!inMatrix && dlyMatrix) key = "delayMatrixInputVec";
  else if (!inMatrix && ((dlyRow && !inRow) || (dlyCol && !inCol))) key = "delayVecFrmInOrienMismatch";
  else if (!inMatrix && delayWidth != width) key = "delayVecFrmInSzMismatch";
  else if (inMatrix && dlyMatrix && (v != u || k != c)) key = "delayNotMxNInputFrm";
  else if (inMatrix && dlyRow && delayWidth != c) key = "rowVecDelayWrongSz";
  else if (inMatrix && dlyCol && delayWidth != u) key = "colVecDelayWrongSz";
  else if (inMatrix && !yTwoD) key = "delayVecUnoriented";
  if (!key) return true;
  raiseError(S, key);
  return false;
}

}  // namespace

bool anyPortVariableSize(const TesStruct *S) {
  return tqGetInputPortDimensionsMode(S, 0) == 1 || tqGetInputPortDimensionsMode(S, 1) == 1;
}

bool refreshRunTimeDims(TesStruct *S, VFDlyArgs &a) {
  a.emptyStep = true;
  checkRunTimeChannels(S);
  if (hasError(S)) return false;
  const int u = current(S, 0, 0);
  const int c = tqGetInputPortNumDimensions(S, 0) >= 2 ? current(S, 0, 1) : 1;
  const int v = current(S, 1, 0);
  const int k = tqGetInputPortNumDimensions(S, 1) >= 2 ? current(S, 1, 1) : 1;
  const int delayWidth = tqGetInputPortWidth(S, 1);
  // The taps of the step: the compiled count in the block build (the guard holds it there), the
  // count first seen in the system-object build.
  const int taps = isMultiTapDelay(S) ? current(S, 1, tqGetInputPortNumDimensions(S, 1) - 1) : 1;
  if (u == 0 || c == 0 || v == 0 || k == 0 || taps < 1) return false;
  if (taps == 1 && !checkCurrentDelay(S, u, c, v, k, delayWidth)) return false;
  if (isMultiTapDelay(S)) {
    // The delay rows and columns of a step must fit the data's as the compiled check has them.
    const int data[2] = {u, c};
    const int delay[3] = {v, k, current(S, 1, 2)};
    checkMultiTapDelayDims(S, data, delay, tqGetInputPortNumDimensions(S, 1), taps);
    if (hasError(S)) return false;
  }
  a.frameLen = u;
  a.numChans = c;
  a.numTaps = taps;
  a.delayFrameLen = v;
  a.numDelayChans = k;
  a.numDelayElems = delayWidth;
  a.buffLen = tqGetDWorkWidth(S, 1) / c;
  if (delayWidth == 1) {
    a.delayPerSample = a.delayPerChan = false;
  } else if (tqGetInputPortNumDimensions(S, 1) == 1) {
    a.delayPerChan = c > 1 && delayWidth == c;
    a.delayPerSample = c > 1 ? delayWidth != c : delayWidth != 1;
  } else {
    a.delayPerChan = c > 1 && k > 1;
    a.delayPerSample = u > 1 && v == u;
    if (a.delayPerSample) a.delayPerChan = false;
  }
  if (a.cache)
    a.cache->setup(a.frameLen, a.numChans, a.numTaps, a.buffLen, a.numDelayElems, a.delayPerSample, a.delayPerChan);
  outputDimsRule(S, 0);
  a.emptyStep = false;
  return true;
}

void outputDimsRule(TesStruct *S, int outPort) {
  tqSetCurrentOutputPortDimensions(S, outPort, 0, current(S, 0, 0));
  const int outDims = tqGetOutputPortNumDimensions(S, outPort);
  if (isMultiTapDelay(S)) {
    const int last = current(S, 1, tqGetInputPortNumDimensions(S, 1) - 1);
    if (outDims == 3) {
      tqSetCurrentOutputPortDimensions(S, outPort, 1, current(S, 0, 1));
      tqSetCurrentOutputPortDimensions(S, outPort, 2, last);
    } else {
      tqSetCurrentOutputPortDimensions(S, outPort, 1, last);
    }
  } else if (outDims >= 2) {
    tqSetCurrentOutputPortDimensions(S, outPort, 1, current(S, 0, 1));
  }
}

}  // namespace vardelay
