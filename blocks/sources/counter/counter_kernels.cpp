// The counter's output kernels: one function per count type, count-output type and hit-output
// type, chosen once at start so that the per-sample loops carry no type dispatch.
#include <cstring>
#include <limits>

#include "counter_params.h"
#include "counter_state.h"

namespace counter {

namespace {

using DSPTesCommon::GetRTPDataPtr;
using DSPTesCommon::GetRTPNumElements;

// One counting step: with a maximum the count runs through 0..max; without one it wraps as the
// unsigned count type does.
template <class C>
inline void step(C &count, bool up, bool hasMax, C maximum) {
  if (hasMax) {
    if (up)
      count = count < maximum ? static_cast<C>(count + 1) : C(0);
    else
      count = count > 0 ? static_cast<C>(count - 1) : maximum;
  } else {
    count = up ? static_cast<C>(count + 1) : static_cast<C>(count - 1);
  }
}

// Double to an integer through a wider signed integer, truncating toward zero; values the
// intermediate cannot hold (NaN included) give 0 instead of undefined behaviour.
template <class I>
inline I truncateThrough(double v) {
  if (!(v > static_cast<double>(std::numeric_limits<I>::min()) - 1.0 &&
        v < static_cast<double>(std::numeric_limits<I>::max()) + 1.0))
    return 0;
  return static_cast<I>(v);
}

template <class Out, class C>
inline Out convertCount(C count) {
  if constexpr (std::is_floating_point_v<C> && std::is_integral_v<Out>) {
    if constexpr (std::is_same_v<Out, uint32_t>)
      return static_cast<Out>(static_cast<uint64_t>(truncateThrough<int64_t>(count)));
    else
      return static_cast<Out>(truncateThrough<int32_t>(count));
  } else {
    return static_cast<Out>(count);  // integer to integer keeps the low-order bits
  }
}

template <class C>
inline bool isHit(C count, const C *hits, int n) {
  for (int k = 0; k < n; ++k)
    if (count == hits[k]) return true;
  return false;
}

// The clock samples of this step: a variable-size clock's current ones (never more than the
// port holds).
inline int clockSamples(const TesStruct *S) {
  const int width = tqGetInputPortWidth(S, 0);
  if (tqGetInputPortDimensionsMode(S, 0) != 1) return width;
  long long n = 1;
  for (int i = 0; i < tqGetInputPortNumDimensions(S, 0); ++i) {
    const int d = tqGetCurrentInputPortDimensions(S, 0, i);
    n *= d < 0 ? 1 : d;
  }
  return n < width ? static_cast<int>(n) : width;
}

template <class C, class Out, class Hit>
void countKernel(TesStruct *S) {
  CounterState &st = *stateOf(S);
  C *count = static_cast<C *>(tqGetDWork(S, 0));
  if (st.resetActive && st.resetPort && st.resetPort->eventPortHasEvent())
    *count = *static_cast<const C *>(GetRTPDataPtr(S, 0));

  const bool up = st.direction == 1;
  const bool freeRun = st.countEvent == kFreeRunning;
  C maximum = 0;
  bool hasMax = false;
  if (st.counterSize == kSizeUserMax) {
    hasMax = true;
    maximum = *static_cast<const C *>(GetRTPDataPtr(S, static_cast<int>(st.maxCountRtpIndex)));
  } else if (st.counterSize == kSizeInputMax) {
    hasMax = true;
    maximum = *static_cast<const C *>(tqGetInputPortSignal(S, maxInputPortIndex(S)));
  }

  const int W = freeRun ? 1 : clockSamples(S);
  const int F = static_cast<int>(st.frameLength);
  const char *clock = freeRun ? nullptr : static_cast<const char *>(tqGetInputPortSignal(S, 0));
  const size_t clockBytes = freeRun ? 0 : static_cast<size_t>(tqGetDataTypeSize(S, tqGetInputPortDataType(S, 0)));
  Out *countOut = st.outputMode != kOutputHit ? static_cast<Out *>(tqGetOutputPortSignal(S, 0)) : nullptr;
  Hit *hitOut = st.outputMode != kOutputCount
                    ? static_cast<Hit *>(tqGetOutputPortSignal(S, st.outputMode == 3 ? 1 : 0))
                    : nullptr;
  const C *hits = nullptr;
  int numHits = 0;
  if (hitOut) {
    const int idx = static_cast<int>(st.hitValueRtpIndex);
    const int stored = GetRTPNumElements(S, idx);
    numHits = static_cast<int>(st.numHitValues) < stored ? static_cast<int>(st.numHitValues) : stored;
    hits = numHits > 0 ? static_cast<const C *>(GetRTPDataPtr(S, idx)) : nullptr;
    for (int i = 0; i < F; ++i) hitOut[i] = Hit(0);
  }

  for (int e = 0; e < W; ++e) {
    for (int i = 0; i < F; ++i) {
      if (!freeRun && st.clockPort->eventPortHasEvent(clock)) step(*count, up, hasMax, maximum);
      if (countOut) countOut[i] = convertCount<Out>(*count);
      if (hitOut && isHit(*count, hits, numHits)) hitOut[i] = Hit(1);
      if (freeRun) step(*count, up, hasMax, maximum);
    }
    clock += clockBytes;
  }
}

template <class C>
CounterKernel kernelForOutput(int countOutputType) {
  switch (countOutputType) {
    case 1: return countKernel<C, float, bool>;
    case 2: return countKernel<C, int8_t, bool>;
    case 3: return countKernel<C, uint8_t, bool>;
    case 4: return countKernel<C, int16_t, bool>;
    case 5: return countKernel<C, uint16_t, bool>;
    case 6: return countKernel<C, int32_t, bool>;
    case 7: return countKernel<C, uint32_t, bool>;
    default: return countKernel<C, double, bool>;
  }
}

template <class C>
CounterKernel kernelFor(int countOutputType, bool hitIsBoolean) {
  return hitIsBoolean ? kernelForOutput<C>(countOutputType) : countKernel<C, double, double>;
}

}  // namespace

CounterKernel pickKernel(int countType, int countOutputType, bool hitIsBoolean) {
  switch (countType) {
    case 3: return kernelFor<uint8_t>(countOutputType, hitIsBoolean);
    case 5: return kernelFor<uint16_t>(countOutputType, hitIsBoolean);
    case 7: return kernelFor<uint32_t>(countOutputType, hitIsBoolean);
    default: return kernelFor<double>(countOutputType, hitIsBoolean);
  }
}

}  // namespace counter
