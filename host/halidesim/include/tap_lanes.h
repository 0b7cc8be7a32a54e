// The core of the accelerated interpolator and rate converter: a group of outputs whose inputs
// are contiguous across the group. Output l of the group is the sum over taps t = 0 .. T-1, in
// increasing t, of h[t] * X[t][l] (X[t] points at tap t's input of output 0), starting from the
// first product (FromFirst) or from zero. Outputs go side by side in vector lanes, each lane
// adding its terms in that order, so every output keeps the bits of the scalar recurrence.
#pragma once

#include <cstdint>
#include <cstring>
#include <type_traits>

#include "simd/vector_unit.h"

namespace taplanes {

template <class T>
struct Cx {
  T re, im;
};

template <class T>
inline T mul(T a, T b) { return a * b; }
template <class T>
inline Cx<T> mul(Cx<T> a, T b) { return {a.re * b, a.im * b}; }
template <class T>
inline Cx<T> mul(T a, Cx<T> b) { return {a * b.re, a * b.im}; }
template <class T>
inline Cx<T> mul(Cx<T> a, Cx<T> b) { return {a.re * b.re - a.im * b.im, a.re * b.im + a.im * b.re}; }
template <class T>
inline T add(T a, T b) { return a + b; }
template <class T>
inline Cx<T> add(Cx<T> a, Cx<T> b) { return {a.re + b.re, a.im + b.im}; }

// Any element types, Lanes outputs.
template <bool FromFirst, int Lanes, class In, class Coef, class Out>
inline void sums(const In *const *X, const Coef *h, int T, Out *out) {
  Out acc[Lanes];
  for (int l = 0; l < Lanes; ++l) acc[l] = FromFirst ? mul(X[0][l], h[0]) : Out{};
  for (int t = FromFirst ? 1 : 0; t < T; ++t) {
    const In *x = X[t];
    const Coef c = h[t];
    for (int l = 0; l < Lanes; ++l) acc[l] = add(acc[l], mul(x[l], c));
  }
  for (int l = 0; l < Lanes; ++l) out[l] = acc[l];
}

// Real data: four vector registers of Bytes each (4 * Bytes / sizeof(T) outputs).
template <bool FromFirst, class T, int Bytes>
[[gnu::always_inline]] inline void realSums(const T *const *X, const T *h, int taps, T *out) {
  typedef T V __attribute__((vector_size(Bytes)));
  constexpr int W = Bytes / int(sizeof(T));
  V a0 = V{} * T(0), a1 = a0, a2 = a0, a3 = a0;
  int t = 0;
  if (FromFirst) {
    const V c = a0 + h[0];
    V v0, v1, v2, v3;
    std::memcpy(&v0, X[0], Bytes);
    std::memcpy(&v1, X[0] + W, Bytes);
    std::memcpy(&v2, X[0] + 2 * W, Bytes);
    std::memcpy(&v3, X[0] + 3 * W, Bytes);
    a0 = v0 * c, a1 = v1 * c, a2 = v2 * c, a3 = v3 * c;
    t = 1;
  }
  for (; t < taps; ++t) {
    const V c = V{} * T(0) + h[t];
    const T *x = X[t];
    V v0, v1, v2, v3;
    std::memcpy(&v0, x, Bytes);
    std::memcpy(&v1, x + W, Bytes);
    std::memcpy(&v2, x + 2 * W, Bytes);
    std::memcpy(&v3, x + 3 * W, Bytes);
    a0 = a0 + v0 * c;
    a1 = a1 + v1 * c;
    a2 = a2 + v2 * c;
    a3 = a3 + v3 * c;
  }
  std::memcpy(out, &a0, Bytes);
  std::memcpy(out + W, &a1, Bytes);
  std::memcpy(out + 2 * W, &a2, Bytes);
  std::memcpy(out + 3 * W, &a3, Bytes);
}

#define TAPLANES_REAL_SUMS(T, name, isa, bytes)                                                               \
  template <bool FromFirst>                                                                                   \
  __attribute__((target(isa))) inline void name(const T *const *X, const T *h, int taps, T *out) {            \
    realSums<FromFirst, T, bytes>(X, h, taps, out);                                                           \
  }
TAPLANES_REAL_SUMS(double, realSums512, "avx512f", 64)
TAPLANES_REAL_SUMS(double, realSums256, "avx2", 32)
TAPLANES_REAL_SUMS(float, realSums512, "avx512f", 64)
TAPLANES_REAL_SUMS(float, realSums256, "avx2", 32)
#undef TAPLANES_REAL_SUMS

// Outputs per group on this processor for real T (0: no vector unit).
template <class T>
inline int realGroup() {
  return 4 * simd::vectorBytes(simd::processorVectorUnit()) / int(sizeof(T));
}

// n outputs (any n) into out[i * stride]: vector groups where the types allow, then groups of
// eight and single outputs. tapInput(t) gives tap t's input pointer for output 0; output i reads
// tapInput(t) + i. Xbuf holds T pointers.
template <bool FromFirst, class In, class Coef, class Out>
void sumsStrided(const In **Xbuf, const Coef *h, int T, long long n, Out *out, long long stride) {
  long long i = 0;
  Out tmp[512 / sizeof(float)];
  auto run = [&](int group, auto &&kernel) {
    while (i + group <= n) {
      kernel(tmp);
      for (int l = 0; l < group; ++l) out[(i + l) * stride] = tmp[l];
      for (int t = 0; t < T; ++t) Xbuf[t] += group;
      i += group;
    }
  };
  if constexpr (std::is_same_v<In, Coef> && std::is_same_v<In, Out> && std::is_floating_point_v<In>) {
    const int group = realGroup<In>();
    if (group == 4 * 64 / int(sizeof(In)))
      run(group, [&](Out *o) { realSums512<FromFirst>(Xbuf, h, T, o); });
    else if (group)
      run(group, [&](Out *o) { realSums256<FromFirst>(Xbuf, h, T, o); });
  }
  run(8, [&](Out *o) { sums<FromFirst, 8>(Xbuf, h, T, o); });
  run(1, [&](Out *o) { sums<FromFirst, 1>(Xbuf, h, T, o); });
}

}  // namespace taplanes
