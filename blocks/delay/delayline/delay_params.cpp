#include "delay_params.h"

#include <DSPTesCommon.h>
#include <qy.h>

#include <cmath>
#include <limits>

namespace delayline {

namespace {

const qyArray *dialog(const TesStruct *S, int index) {
  return index < tqGetYFcnParamsCount(S) ? tqGetYFcnParam(S, index) : nullptr;
}

double delayElement(const TesStruct *S, int i) {
  const qyArray *p = dialog(S, param::kDelays);
  if (!p || qyGetNumberOfElements(p) == 0) return 0.0;
  DSPTesCommon::dspParam view(const_cast<TesStruct *>(S), param::kDelays, "Delay");
  return view.getRealValueAsDouble(i);
}

}  // namespace

bool icIsCell(const TesStruct *S) {
  const qyArray *p = dialog(S, param::kInitialConditions);
  return p && qyIsCell(p);
}

const qyArray *icValues(const TesStruct *S) {
  const qyArray *p = dialog(S, param::kInitialConditions);
  if (p && qyIsCell(p)) return qyGetNumberOfElements(p) > 0 ? qyGetCell(p, 0) : nullptr;
  return p;
}

int resetMode(const TesStruct *S) { return paramInt(S, param::kResetMode); }

bool hasReset(const TesStruct *S) {
  return resetMode(S) != 0 && tqGetNumInputPorts(S) > 1 && tqGetInputPortConnected(S, 1);
}

bool isEdgeReset(const TesStruct *S) { return hasReset(S) && resetMode(S) != 4; }

bool isMultiTaskingMultiRate(const TesStruct *S) {
  return tqGetNumSampleTimes(S) > 1 && DSPTesCommon::isModelMultiTasking(const_cast<TesStruct *>(S));
}

bool needsPortData(const TesStruct *S) { return hasReset(S) && isMultiTaskingMultiRate(S); }

bool isInputFrameBased(const TesStruct *S, int port) {
  const int processing = paramInt(S, param::kInputProcessing);
  if (processing == 3) return tqGetInputPortFrameData(S, port) == 1;
  return processing == 1;
}

bool isVariableSize(const TesStruct *S) { return tqGetInputPortDimensionsMode(S, 0) == 1; }

void getFrameSizeAndChannels(const TesStruct *S, int *frameSize, int *chans) {
  const int nd = tqGetInputPortNumDimensions(S, 0);
  int width = tqGetInputPortWidth(S, 0);
  if (isVariableSize(S) && nd > 0) {
    int w = 1;
    for (int k = 0; k < nd; ++k) w *= tqGetCurrentInputPortDimensions(S, 0, k);
    if (w >= 0) width = w;
  }
  int c;
  if (nd <= 1) {
    c = paramInt(S, param::kInputProcessing) == 1 ? 1 : width;
  } else if (isInputFrameBased(S, 0)) {
    c = isVariableSize(S) ? tqGetCurrentInputPortDimensions(S, 0, 1) : tqGetInputPortDimensions(S, 0)[1];
  } else {
    c = width;
  }
  *chans = c;
  *frameSize = c > 0 ? width / c : 0;
}

int numDelays(const TesStruct *S) {
  const qyArray *p = dialog(S, param::kDelays);
  return p ? static_cast<int>(qyGetNumberOfElements(p)) : 0;
}

// Truncation to int32; the parameter check admits only finite integers in range, so the clamp only
// keeps a bypassed check from an undefined conversion.
int32_t getDelayValue(const TesStruct *S, int i) { return dialog_values::saturatedInt(delayElement(S, i)); }

DelayProperties getDelayProperties(const TesStruct *S, int F) {
  DelayProperties d;
  const int n = numDelays(S);
  if (n == 0) return d;
  const bool frames = paramInt(S, param::kDelayUnits) == kUnitsFrames;
  const double first = delayElement(S, 0);
  int64_t firstSamples = 0;
  for (int i = 0; i < n; ++i) {
    const int64_t v = getDelayValue(S, i);
    const int64_t s = frames ? v * F : v;
    if (i == 0) firstSamples = s;
    d.someShorterThanFrame |= s < F;
    d.allWithinFrame &= s <= F;
    d.allBeyondFrame &= s > F;
    d.allEqual &= delayElement(S, i) == first;
  }
  d.commonDelay = d.allEqual ? static_cast<int32_t>(firstSamples) : (frames ? -F : -1);
  return d;
}

bool usesWholeFrames(const TesStruct *S, const DelayProperties &d, int F) {
  if (d.commonDelay < 0) return false;
  if (paramInt(S, param::kDelayUnits) == kUnitsFrames) return true;
  // Frames of changing rows cannot fill whole-frame blocks: a delay in samples rings per channel.
  if (isVariableSize(S)) return false;
  if (F == 0) return true;
  return d.commonDelay % F == 0;
}

int64_t delayLineWidth(const TesStruct *S, int F, int chans) {
  const bool frames = paramInt(S, param::kDelayUnits) == kUnitsFrames;
  const int n = numDelays(S);
  int64_t sum = 0;
  for (int i = 0; i < n; ++i) {
    const int64_t v = getDelayValue(S, i);
    sum += frames ? v * F : v;
    if (sum > std::numeric_limits<int32_t>::max()) return -1;
  }
  if (n != chans) sum *= chans;
  return sum > std::numeric_limits<int32_t>::max() ? -1 : sum;
}

int longChannels(const TesStruct *S, int F) {
  const bool frames = paramInt(S, param::kDelayUnits) == kUnitsFrames;
  int count = 0;
  for (int i = 0; i < numDelays(S); ++i) {
    const int64_t v = getDelayValue(S, i);
    if ((frames ? v * F : v) > F) ++count;
  }
  return count;
}

}  // namespace delayline
