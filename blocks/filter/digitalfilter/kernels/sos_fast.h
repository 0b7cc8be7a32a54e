// Second-order-section kernels as picked by the kernel tables. Real data runs a path that keeps
// several independent recursions in flight: channels side by side in vector lanes, and the
// sections of the cascade staggered by one sample (section s works on sample t - s while section
// s + 1 works on sample t - s - 1). Every channel, section and sample still takes exactly the
// operations of the written loop, in the same order, so the bits are those of the written-order
// kernel. Complex data runs the written-order kernel itself.
#pragma once

#include <cstring>
#include <type_traits>

#include "sos_kernels.h"
#include "vector_target.h"

namespace digitalfilter::kernels {

namespace sos_fast {

// Sections per staggered pass; longer cascades run in passes through the output buffer.
inline constexpr int passSections = 4;

#define DIGITALFILTER_INLINE inline __attribute__((always_inline))

#pragma GCC push_options
#pragma GCC target("avx2")

// Lanes: four double or eight single channels in one 256-bit register.
typedef double DoubleLanes __attribute__((vector_size(32)));
typedef float FloatLanes __attribute__((vector_size(32)));

template <class T>
struct Lanes;
template <>
struct Lanes<double> {
  using type = DoubleLanes;
  static constexpr int count = 4;
};
template <>
struct Lanes<float> {
  using type = FloatLanes;
  static constexpr int count = 8;
};

// Section steps on a lane value V (a vector of channels, or one channel), coefficients k = b0, b1,
// b2, a1, a2, states e[0], e[1] (first state view) and e[2], e[3] (second view).
struct DF1 {
  static constexpr bool twoViews = true;
  template <class V, class T>
  static DIGITALFILTER_INLINE V step(V u, const T* k, V* e) {
    V y = u * k[0];
    y = e[0] * k[1] + y;
    y = e[1] * k[2] + y;
    y = y - e[2] * k[3];
    y = y - e[3] * k[4];
    e[1] = e[0];
    e[0] = u;
    e[3] = e[2];
    e[2] = y;
    return y;
  }
};

struct DF1T {
  static constexpr bool twoViews = true;
  template <class V, class T>
  static DIGITALFILTER_INLINE V step(V u, const T* k, V* e) {
    const V v = u - e[2];
    const V y = v * k[0] + e[0];
    e[0] = v * k[1] + e[1];
    e[1] = v * k[2];
    e[2] = v * k[3] + e[3];
    e[3] = v * k[4];
    return y;
  }
};

struct DF2 {
  static constexpr bool twoViews = false;
  template <class V, class T>
  static DIGITALFILTER_INLINE V step(V u, const T* k, V* e) {
    V w = u - e[0] * k[3];
    w = w - e[1] * k[4];
    V y = w * k[0];
    y = e[0] * k[1] + y;
    y = e[1] * k[2] + y;
    e[1] = e[0];
    e[0] = w;
    return y;
  }
};

struct DF2T {
  static constexpr bool twoViews = false;
  template <class V, class T>
  static DIGITALFILTER_INLINE V step(V u, const T* k, V* e) {
    const V y = u * k[0] + e[0];
    e[0] = u * k[1] + e[1];
    e[0] = e[0] - y * k[3];
    e[1] = u * k[2];
    e[1] = e[1] - y * k[4];
    return y;
  }
};

// Transposes a square of rows (row r, lane l becomes row l, lane r), from and into named registers
// so that every row moves in one piece.
DIGITALFILTER_INLINE void transposeSquare(const DoubleLanes* in, DoubleLanes* out) {
  const DoubleLanes r0 = in[0], r1 = in[1], r2 = in[2], r3 = in[3];
  const DoubleLanes t0 = __builtin_shufflevector(r0, r1, 0, 4, 2, 6);
  const DoubleLanes t1 = __builtin_shufflevector(r0, r1, 1, 5, 3, 7);
  const DoubleLanes t2 = __builtin_shufflevector(r2, r3, 0, 4, 2, 6);
  const DoubleLanes t3 = __builtin_shufflevector(r2, r3, 1, 5, 3, 7);
  out[0] = __builtin_shufflevector(t0, t2, 0, 1, 4, 5);
  out[1] = __builtin_shufflevector(t1, t3, 0, 1, 4, 5);
  out[2] = __builtin_shufflevector(t0, t2, 2, 3, 6, 7);
  out[3] = __builtin_shufflevector(t1, t3, 2, 3, 6, 7);
}

DIGITALFILTER_INLINE void transposeSquare(const FloatLanes* in, FloatLanes* out) {
  const FloatLanes r0 = in[0], r1 = in[1], r2 = in[2], r3 = in[3];
  const FloatLanes r4 = in[4], r5 = in[5], r6 = in[6], r7 = in[7];
  const FloatLanes t0 = __builtin_shufflevector(r0, r1, 0, 8, 1, 9, 4, 12, 5, 13);
  const FloatLanes t1 = __builtin_shufflevector(r0, r1, 2, 10, 3, 11, 6, 14, 7, 15);
  const FloatLanes t2 = __builtin_shufflevector(r2, r3, 0, 8, 1, 9, 4, 12, 5, 13);
  const FloatLanes t3 = __builtin_shufflevector(r2, r3, 2, 10, 3, 11, 6, 14, 7, 15);
  const FloatLanes t4 = __builtin_shufflevector(r4, r5, 0, 8, 1, 9, 4, 12, 5, 13);
  const FloatLanes t5 = __builtin_shufflevector(r4, r5, 2, 10, 3, 11, 6, 14, 7, 15);
  const FloatLanes t6 = __builtin_shufflevector(r6, r7, 0, 8, 1, 9, 4, 12, 5, 13);
  const FloatLanes t7 = __builtin_shufflevector(r6, r7, 2, 10, 3, 11, 6, 14, 7, 15);
  const FloatLanes u0 = __builtin_shufflevector(t0, t2, 0, 1, 8, 9, 4, 5, 12, 13);
  const FloatLanes u1 = __builtin_shufflevector(t0, t2, 2, 3, 10, 11, 6, 7, 14, 15);
  const FloatLanes u2 = __builtin_shufflevector(t1, t3, 0, 1, 8, 9, 4, 5, 12, 13);
  const FloatLanes u3 = __builtin_shufflevector(t1, t3, 2, 3, 10, 11, 6, 7, 14, 15);
  const FloatLanes u4 = __builtin_shufflevector(t4, t6, 0, 1, 8, 9, 4, 5, 12, 13);
  const FloatLanes u5 = __builtin_shufflevector(t4, t6, 2, 3, 10, 11, 6, 7, 14, 15);
  const FloatLanes u6 = __builtin_shufflevector(t5, t7, 0, 1, 8, 9, 4, 5, 12, 13);
  const FloatLanes u7 = __builtin_shufflevector(t5, t7, 2, 3, 10, 11, 6, 7, 14, 15);
  out[0] = __builtin_shufflevector(u0, u4, 0, 1, 2, 3, 8, 9, 10, 11);
  out[1] = __builtin_shufflevector(u1, u5, 0, 1, 2, 3, 8, 9, 10, 11);
  out[2] = __builtin_shufflevector(u2, u6, 0, 1, 2, 3, 8, 9, 10, 11);
  out[3] = __builtin_shufflevector(u3, u7, 0, 1, 2, 3, 8, 9, 10, 11);
  out[4] = __builtin_shufflevector(u0, u4, 4, 5, 6, 7, 12, 13, 14, 15);
  out[5] = __builtin_shufflevector(u1, u5, 4, 5, 6, 7, 12, 13, 14, 15);
  out[6] = __builtin_shufflevector(u2, u6, 4, 5, 6, 7, 12, 13, 14, 15);
  out[7] = __builtin_shufflevector(u3, u7, 4, 5, 6, 7, 12, 13, 14, 15);
}

// Lane l of a lane value (the value itself when there is one lane).
template <class V, class T>
DIGITALFILTER_INLINE T& laneOf(V& v, int l) {
  if constexpr (std::is_same_v<V, T>) {
    (void)l;
    return v;
  } else {
    return v[l];
  }
}

// Samples [n, n + N) of `lanes` channels (frame elements apart) into rows[i] (lane = channel), and
// back. Rows are whole registers, so each is stored and loaded in one piece.
template <class V, class T, int N>
DIGITALFILTER_INLINE void loadTransposed(const T* channel0, std::ptrdiff_t frame, int lanes, V* rows) {
  V r[N];
  for (int l = 0; l < N; ++l) {
    if (l < lanes) {
      std::memcpy(&r[l], channel0 + l * frame, sizeof(V));
    } else {
      r[l] = V{};
    }
  }
  transposeSquare(r, rows);
}

template <class V, class T, int N>
DIGITALFILTER_INLINE void storeTransposed(const V* rows, T* channel0, std::ptrdiff_t frame, int lanes) {
  V r[N];
  transposeSquare(rows, r);
  for (int l = 0; l < lanes; ++l) std::memcpy(channel0 + l * frame, &r[l], sizeof(V));
}

// One step of the staggered cascade at time t: section s works on sample t - s, the last section
// first, so that each section takes the value its predecessor produced one step earlier. Checked
// steps (the first and last G - 1) skip sections whose sample lies outside the frame.
template <bool Checked, class Form, class V, class T, int N, int G>
DIGITALFILTER_INLINE void stagger(int t, int frame, bool scaleInput, const V& in, V& out, const T* coeffs,
                                  const T* gains, V (&e)[G][4], V (&pending)[G]) {
#pragma GCC unroll 4
  for (int s = G - 1; s >= 0; --s) {
    if constexpr (Checked) {
      const int n = t - s;
      if (n < 0 || n >= frame) continue;
    }
    V u;
    if (s == 0) {
      u = in;
      if (scaleInput) u = u * gains[0];
    } else {
      u = pending[s];
    }
    const V scaled = Form::step(u, coeffs + 5 * s, e[s]) * gains[s + 1];
    if (s == G - 1) {
      out = scaled;
    } else {
      pending[s + 1] = scaled;
    }
  }
}

// Sections [first, first + G) of channels [c0, c0 + lanes), one lane per channel. The first pass
// reads the input and applies g0; later passes continue from the output buffer. Samples move
// through small blocks laid out lane by lane, so the recursion loads and stores whole registers.
template <class Form, class V, class T, int N, int G>
void runPass(const SosKernelArgs& a, int c0, int lanes, int first) {
  constexpr int block = 64;
  const auto* coeffs = static_cast<const T*>(a.coeffs) + 5 * first;
  const auto* gains = static_cast<const T*>(a.scaleValues) + first;
  auto* states0 = static_cast<T*>(a.states0);
  auto* states1 = static_cast<T*>(a.states1);
  auto* output = static_cast<T*>(a.outputData) + static_cast<std::ptrdiff_t>(c0) * a.frameLength;
  const T* source = (first == 0 ? static_cast<const T*>(a.inputData) : static_cast<const T*>(a.outputData)) +
                    static_cast<std::ptrdiff_t>(c0) * a.frameLength;
  const int frame = a.frameLength;
  const std::ptrdiff_t stateStride = 2 * static_cast<std::ptrdiff_t>(a.numSections);
  T* stateBase[2] = {states0 + 2 * (static_cast<std::ptrdiff_t>(c0) * a.numSections + first),
                     Form::twoViews ? states1 + 2 * (static_cast<std::ptrdiff_t>(c0) * a.numSections + first)
                                    : nullptr};
  constexpr int stateViews = Form::twoViews ? 2 : 1;

  // State element k of view w, section s, lane l at stateBase[w][l * stateStride + 2 * s + k].
  V e[G][4];
  for (int w = 0; w < stateViews; ++w)
    for (int s = 0; s < G; ++s)
      for (int k = 0; k < 2; ++k) {
        T values[N] = {};
        for (int l = 0; l < lanes; ++l) values[l] = stateBase[w][l * stateStride + 2 * s + k];
        std::memcpy(&e[s][2 * w + k], values, sizeof(V));
      }

  V in[block] = {};
  V out[block];
  V pending[G] = {};
  for (int t0 = 0; t0 < frame + G - 1; t0 += block) {
    const int steps = frame + G - 1 - t0 < block ? frame + G - 1 - t0 : block;
    for (int i = 0; i < steps && t0 + i < frame; i += N) {
      if constexpr (N > 1) {
        if (t0 + i + N <= frame) {
          loadTransposed<V, T, N>(source + t0 + i, frame, lanes, in + i);
          continue;
        }
      }
      for (int r = i; r < i + N && r < steps && t0 + r < frame; ++r)
        for (int l = 0; l < lanes; ++l) laneOf<V, T>(in[r], l) = source[l * static_cast<std::ptrdiff_t>(frame) + t0 + r];
    }
    for (int i = 0; i < steps; ++i) {
      const int t = t0 + i;
      if (t >= G - 1 && t < frame) {
        stagger<false, Form, V, T, N, G>(t, frame, first == 0, in[i], out[i], coeffs, gains, e, pending);
      } else {
        stagger<true, Form, V, T, N, G>(t, frame, first == 0, in[i], out[i], coeffs, gains, e, pending);
      }
    }
    // out[i] holds sample t0 + i - (G - 1) of the last section.
    for (int i = 0; i < steps; i += N) {
      const int n = t0 + i - (G - 1);
      if constexpr (N > 1) {
        if (n >= 0 && n + N <= frame && i + N <= steps) {
          storeTransposed<V, T, N>(out + i, output + n, frame, lanes);
          continue;
        }
      }
      for (int r = i; r < i + N && r < steps; ++r) {
        const int m = t0 + r - (G - 1);
        if (m < 0 || m >= frame) continue;
        for (int l = 0; l < lanes; ++l) output[l * static_cast<std::ptrdiff_t>(frame) + m] = laneOf<V, T>(out[r], l);
      }
    }
  }

  for (int w = 0; w < stateViews; ++w)
    for (int s = 0; s < G; ++s)
      for (int k = 0; k < 2; ++k) {
        T values[N];
        std::memcpy(values, &e[s][2 * w + k], sizeof(V));
        for (int l = 0; l < lanes; ++l) stateBase[w][l * stateStride + 2 * s + k] = values[l];
      }
}

template <class Form, class V, class T, int N>
void runChannels(const SosKernelArgs& a) {
  for (int c0 = 0; c0 < a.numChannels; c0 += N) {
    const int lanes = a.numChannels - c0 < N ? a.numChannels - c0 : N;
    for (int first = 0; first < a.numSections; first += passSections) {
      switch (a.numSections - first) {
        case 1: runPass<Form, V, T, N, 1>(a, c0, lanes, first); break;
        case 2: runPass<Form, V, T, N, 2>(a, c0, lanes, first); break;
        case 3: runPass<Form, V, T, N, 3>(a, c0, lanes, first); break;
        default: runPass<Form, V, T, N, passSections>(a, c0, lanes, first); break;
      }
    }
  }
}

template <class Form, class T>
void runVectorUnit(const SosKernelArgs& a) {
  if (a.numChannels == 1) {
    runChannels<Form, T, T, 1>(a);
  } else {
    runChannels<Form, typename Lanes<T>::type, T, Lanes<T>::count>(a);
  }
}

#pragma GCC pop_options

#undef DIGITALFILTER_INLINE

}  // namespace sos_fast

template <class Form, class Step, class T, bool InComplex, bool CoefComplex>
struct SosFastKernel {
  static void run(const SosKernelArgs& a) {
    if constexpr (!InComplex && !CoefComplex) {
      // With no sections the written loop is one gain per sample; nothing to overlap.
      if (a.numSections > 0 && a.frameLength > 0 && hasVectorUnit256()) {
        sos_fast::runVectorUnit<Form, T>(a);
        return;
      }
    }
    SosCascadeKernel<Step, T, InComplex, CoefComplex>::run(a);
  }
};

template <class T, bool I, bool C>
using SosDF1FastKernel = SosFastKernel<sos_fast::DF1, SosDF1Step, T, I, C>;
template <class T, bool I, bool C>
using SosDF1TFastKernel = SosFastKernel<sos_fast::DF1T, SosDF1TStep, T, I, C>;
template <class T, bool I, bool C>
using SosDF2FastKernel = SosFastKernel<sos_fast::DF2, SosDF2Step, T, I, C>;
template <class T, bool I, bool C>
using SosDF2TFastKernel = SosFastKernel<sos_fast::DF2T, SosDF2TStep, T, I, C>;

}  // namespace digitalfilter::kernels
