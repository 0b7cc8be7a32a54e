// Direct-form FIR kernel as picked by the kernel table. Real data with one coefficient set runs a
// vector path that computes several outputs at once, one output per vector lane: every lane keeps
// its own sum in the written order ((+0 + x[j]*h0) + x[j-1]*h1) + ..., so the bits are those of
// the written-order kernel. The path is built for 256-bit and for 512-bit vectors; the processor
// picks at run time. Everything else runs the written-order kernel itself.
#pragma once

#include <algorithm>
#include <cstring>

#include "fir_kernels.h"
#include "simd/lane_transpose.h"
#include "vector_target.h"

namespace digitalfilter::kernels {

namespace fir_fast {

// Longest filter whose stored past inputs are copied to the stack for the first outputs of a frame.
inline constexpr int maxOrder = 1024;

// Stretches: long runs of outputs laid out as vector lanes (lane j a stretch of `rows` outputs),
// for filters up to maxStretchOrder on the 512-bit unit; see outputStretch in fir_lanes_unit.inc.
inline constexpr int maxStretchRows = 128;
inline constexpr int minStretchRows = 32;
inline constexpr int maxStretchOrder = 256;
// Widest lane count of any unit, and the outputs stretches may leave below them.
inline constexpr int maxLanes = 16;
inline constexpr int maxStretchLow = maxLanes * minStretchRows;

// The outputs [0, low) that outputStretches leaves for the plain vector loop.
inline int stretchLow(int count, int width) {
  int i = count;
  while (i / width >= minStretchRows) i -= std::min(i / width, maxStretchRows) * width;
  return i;
}

#pragma GCC push_options
#pragma GCC target("avx2")
namespace bits256 {
#include "fir_lanes_unit.inc"
}  // namespace bits256
#pragma GCC pop_options

#pragma GCC push_options
#pragma GCC target("avx512f,avx512vl,avx512dq,avx512bw")
namespace bits512 {
#include "fir_lanes_unit.inc"
}  // namespace bits512
#pragma GCC pop_options

template <class T>
void outputsVectorUnit(const T* src, const T* h, int order, T* dst, int count) {
  bits256::outputs<T, 32>(src, h, order, dst, count);
}

template <class T>
void outputsVectorUnit512(const T* src, const T* h, int order, T* dst, int count) {
  bits512::outputs<T, 64>(src, h, order, dst, count);
}

// The same loop in the processor's base instruction set.
template <class T>
void outputsBaseUnit(const T* src, const T* h, int order, T* dst, int count) {
  for (int i = count - 1; i >= 0; --i) {
    T acc = T(0) + src[i] * h[0];
    for (int m = 1; m <= order; ++m) acc = acc + src[i - m] * h[m];
    dst[i] = acc;
  }
}

template <class T>
void outputs(const T* src, const T* h, int order, T* dst, int count) {
  switch (activeVectorUnit()) {
    case VectorUnit::Bits512:
      // Single precision measured faster on the 256-bit loop; double as fast or a little faster on 512.
      if constexpr (sizeof(T) == 8) {
        outputsVectorUnit512(src, h, order, dst, count);
      } else {
        outputsVectorUnit(src, h, order, dst, count);
      }
      break;
    case VectorUnit::Bits256: outputsVectorUnit(src, h, order, dst, count); break;
    case VectorUnit::Base: outputsBaseUnit(src, h, order, dst, count); break;
  }
}

// One call of a real direct-form FIR with one coefficient set and 1 <= order <= maxOrder.
template <class T>
void runReal(const FirKernelArgs& a) {
  const auto* input = static_cast<const T*>(a.inputData);
  const auto* h = static_cast<const T*>(a.coeffs);
  auto* states = static_cast<T*>(a.states);
  auto* output = static_cast<T*>(a.outputData);
  const int order = a.order;
  const int frame = a.frameLength;
  const int start = *a.circBuffIdx;
  if (a.numChannels <= 0 || frame <= 0) return;
  // Every channel moves the shared position back by one per sample.
  const int end = ((start - frame) % order + order) % order;
  const VectorUnit unit = activeVectorUnit();
  // Stretches need the 32 registers of the 512-bit unit: with 16, the rows they keep spill. In
  // single precision the contiguous 256-bit loop is faster (measured).
  const bool stretches = sizeof(T) == 8 && order <= maxStretchOrder && unit == VectorUnit::Bits512;
  const int width = 64 / static_cast<int>(sizeof(T));
  // Outputs below `low` come from the copied line; with stretches, those above from the stretches,
  // else from the frame itself.
  const int low = stretches ? stretchLow(frame, width) : std::min(order, frame);
  const int head = std::min(order, frame);
  T line[maxOrder + std::max(maxOrder, maxStretchLow)];  // past inputs oldest first, then the first `low` inputs
  for (int c = 0; c < a.numChannels; ++c) {
    T* s = states + static_cast<std::ptrdiff_t>(c) * (order + 1);
    const T* x = input + static_cast<std::ptrdiff_t>(c) * frame;
    T* y = output + static_cast<std::ptrdiff_t>(c) * frame;
    // Element (start + m - 1) mod order holds the input m samples back.
    for (int m = 1, pos = start; m <= order; ++m, pos = nextPosition(pos, order)) line[order - m] = s[pos];
    std::copy(x, x + low, line + order);
    // The delay line as the written kernel leaves it: the last inputs, most recent at `end`.
    for (int m = 1, pos = end; m <= head; ++m, pos = nextPosition(pos, order)) s[pos] = x[frame - m];
    if (stretches) {
      bits512::outputStretches<T, 64, 12>(x, line + order, h, order, y, frame);
    } else {
      outputs(x + low, h, order, y + low, frame - low);
    }
    outputs(line + order, h, order, y, low);
  }
  *a.circBuffIdx = end;
}

}  // namespace fir_fast

template <class T, bool InComplex, bool CoefComplex>
struct FirDFFastKernel {
  static void run(const FirKernelArgs& a) {
    if constexpr (!InComplex && !CoefComplex) {
      if (a.singleCoeffSet && a.order >= 1 && a.order <= fir_fast::maxOrder) {
        fir_fast::runReal<T>(a);
        return;
      }
    }
    FirDFKernel<T, InComplex, CoefComplex>::run(a);
  }
};

}  // namespace digitalfilter::kernels
