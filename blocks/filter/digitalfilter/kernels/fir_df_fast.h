// Direct-form FIR kernel as picked by the kernel table. Real data with one coefficient set runs a
// vector path that computes several outputs at once, one output per vector lane: every lane keeps
// its own sum in the written order ((+0 + x[j]*h0) + x[j-1]*h1) + ..., so the bits are those of
// the written-order kernel. Everything else runs the written-order kernel itself.
#pragma once

#include <algorithm>
#include <cstring>

#include "fir_kernels.h"
#include "vector_target.h"

namespace digitalfilter::kernels {

namespace fir_fast {

// Longest filter whose stored past inputs are copied to the stack for the first outputs of a frame.
inline constexpr int maxOrder = 1024;

#pragma GCC push_options
#pragma GCC target("avx2")

typedef double DoubleLanes __attribute__((vector_size(32)));
typedef float FloatLanes __attribute__((vector_size(32)));

template <class T>
struct Lanes;
template <>
struct Lanes<double> {
  using type = DoubleLanes;
};
template <>
struct Lanes<float> {
  using type = FloatLanes;
};

template <class V, class T>
inline V loadLanes(const T* p) {
  V v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

// dst[i] = ((+0 + src[i]*h[0]) + src[i-1]*h[1]) + ... + src[i-order]*h[order] for i in [0, count),
// computed from the highest i down, so that dst may share storage with src.
template <class T>
void outputsVectorUnit(const T* src, const T* h, int order, T* dst, int count) {
  using V = typename Lanes<T>::type;
  constexpr int width = sizeof(V) / sizeof(T);
  // Eight independent sums per tap keep both adders busy despite the latency of each addition.
  constexpr int sums = 8;
  constexpr int block = sums * width;
  const V zero{};
  int i = count;
  while (i >= block) {
    i -= block;
    const T* s = src + i;
    V acc[sums];
#pragma GCC unroll 8
    for (int v = 0; v < sums; ++v) acc[v] = zero + loadLanes<V>(s + v * width) * h[0];
    for (int m = 1; m <= order; ++m) {
      const T hm = h[m];
      const T* p = s - m;
#pragma GCC unroll 8
      for (int v = 0; v < sums; ++v) acc[v] = acc[v] + loadLanes<V>(p + v * width) * hm;
    }
    std::memcpy(dst + i, acc, sizeof acc);
  }
  while (i >= width) {
    i -= width;
    V acc = zero + loadLanes<V>(src + i) * h[0];
    for (int m = 1; m <= order; ++m) acc = acc + loadLanes<V>(src + i - m) * h[m];
    std::memcpy(dst + i, &acc, sizeof acc);
  }
  while (i > 0) {
    --i;
    T acc = T(0) + src[i] * h[0];
    for (int m = 1; m <= order; ++m) acc = acc + src[i - m] * h[m];
    dst[i] = acc;
  }
}

#pragma GCC pop_options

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
  if (hasVectorUnit256()) {
    outputsVectorUnit(src, h, order, dst, count);
  } else {
    outputsBaseUnit(src, h, order, dst, count);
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
  const int head = std::min(order, frame);
  T line[2 * maxOrder];  // past inputs oldest first, then the first `head` inputs of the frame
  for (int c = 0; c < a.numChannels; ++c) {
    T* s = states + static_cast<std::ptrdiff_t>(c) * (order + 1);
    const T* x = input + static_cast<std::ptrdiff_t>(c) * frame;
    T* y = output + static_cast<std::ptrdiff_t>(c) * frame;
    // Element (start + m - 1) mod order holds the input m samples back.
    for (int m = 1, pos = start; m <= order; ++m, pos = nextPosition(pos, order)) line[order - m] = s[pos];
    std::copy(x, x + head, line + order);
    // The delay line as the written kernel leaves it: the last inputs, most recent at `end`.
    for (int m = 1, pos = end; m <= head; ++m, pos = nextPosition(pos, order)) s[pos] = x[frame - m];
    // Outputs whose whole history lies in the frame, then the first ones from the copied line.
    outputs(x + head, h, order, y + head, frame - head);
    outputs(line + order, h, order, y, head);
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
