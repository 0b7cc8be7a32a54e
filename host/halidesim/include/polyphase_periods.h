// The core of the direct-form polyphase sums, shared by the decimation block's fast frame kernel
// and the accelerated decimator library: given, per phase r, one contiguous sequence X_r of the
// phase's inputs (X_r[offsets[r] + P] is the input of decimation period P, earlier inputs before
// it), the output of period P is the sum over phases r = 0..D-1 and taps j = 0..S, in this
// order, of h[r*(S+1) + j] * X_r[offsets[r] + P - j], each term added to the running sum as
// x * h + sum. Whole periods are independent and are formed side by side in lanes (vector
// registers for real data), every lane adding its terms in that same order, so each output has
// the bits of the one-sample-at-a-time recurrence.
//
// Ops supplies the element arithmetic: Ops::template zero<Out>(), Ops::mul(x, h), Ops::add(a, b).
#pragma once

#include <cstdint>
#include <cstring>
#include <type_traits>

#include "simd/vector_unit.h"

namespace polyphase {

template <class Ops, int Lanes, class In, class Coef, class Out>
inline void periods(const In *const *rows, const int *offsets, const Coef *h, int D, int S, long long first,
                    Out *out) {
  Out acc[Lanes];
  for (int l = 0; l < Lanes; ++l) acc[l] = Ops::template zero<Out>();
  const int L = S + 1;
  for (int r = 0; r < D; ++r) {
    const In *X = rows[r] + offsets[r] + first;
    for (int j = 0; j <= S; ++j) {
      const Coef c = h[r * L + j];
      const In *x = X - j;
      for (int l = 0; l < Lanes; ++l) acc[l] = Ops::add(Ops::mul(x[l], c), acc[l]);
    }
  }
  for (int l = 0; l < Lanes; ++l) out[l] = acc[l];
}

// Real data: four vector registers of Bytes each, one period per lane.
template <class T, int Bytes>
[[gnu::always_inline]] inline void realPeriods(const T *const *rows, const int *offsets, const T *h, int D, int S,
                                               long long first, T *out) {
  typedef T V __attribute__((vector_size(Bytes)));
  constexpr int W = Bytes / int(sizeof(T));
  V a0 = V{} * T(0), a1 = a0, a2 = a0, a3 = a0;
  const int L = S + 1;
  for (int r = 0; r < D; ++r) {
    const T *X = rows[r] + offsets[r] + first;
    for (int j = 0; j <= S; ++j) {
      const V c = V{} * T(0) + h[r * L + j];
      const T *x = X - j;
      V v0, v1, v2, v3;
      std::memcpy(&v0, x, Bytes);
      std::memcpy(&v1, x + W, Bytes);
      std::memcpy(&v2, x + 2 * W, Bytes);
      std::memcpy(&v3, x + 3 * W, Bytes);
      a0 = v0 * c + a0;
      a1 = v1 * c + a1;
      a2 = v2 * c + a2;
      a3 = v3 * c + a3;
    }
  }
  std::memcpy(out, &a0, Bytes);
  std::memcpy(out + W, &a1, Bytes);
  std::memcpy(out + 2 * W, &a2, Bytes);
  std::memcpy(out + 3 * W, &a3, Bytes);
}

#define POLYPHASE_REAL_PERIODS(T, name, isa, bytes)                                                           \
  __attribute__((target(isa))) inline void name(const T *const *rows, const int *offsets, const T *h, int D,    \
                                                   int S, long long first, T *out) {                             \
    realPeriods<T, bytes>(rows, offsets, h, D, S, first, out);                                                    \
  }
POLYPHASE_REAL_PERIODS(double, realPeriods512, "avx512f", 64)
POLYPHASE_REAL_PERIODS(double, realPeriods256, "avx2", 32)
POLYPHASE_REAL_PERIODS(float, realPeriods512, "avx512f", 64)
POLYPHASE_REAL_PERIODS(float, realPeriods256, "avx2", 32)
#undef POLYPHASE_REAL_PERIODS

// Periods per vector call on this processor (0: no vector unit).
template <class T>
inline int realGroup() {
  return 4 * simd::vectorBytes(simd::processorVectorUnit()) / int(sizeof(T));
}

// One channel's frame of F samples from phase `phase` (updated), the running sum `sum`
// (updated) and output index `out` (updated; outputs written at y[out]). The period open at the
// start and the one open at the end go sample by sample, the whole periods between in lanes.
template <class Ops, class In, class Coef, class Out>
void sumFrame(const In *const *rows, const int *offsets, const Coef *h, int D, int S, int F, int32_t &phase, Out &sum,
              Out *y, int32_t &out) {
  const int L = S + 1;
  long long P = 0;
  int n = 0;
  auto sample = [&]() {
    const In *X = rows[phase] + offsets[phase] + P;
    sum = Ops::add(Ops::mul(X[0], h[phase * L]), sum);
    for (int j = 1; j <= S; ++j) sum = Ops::add(Ops::mul(X[-j], h[phase * L + j]), sum);
    ++n;
    if (++phase >= D) {
      y[out++] = sum;
      sum = Ops::template zero<Out>();
      phase = 0;
      ++P;
    }
  };
  while (phase != 0 && n < F) sample();
  // The period groups start each period from zero: a sum carried into a period boundary with
  // other bits (a -0, or a value the caller left) goes through its period here.
  const Out zero = Ops::template zero<Out>();
  if (n < F && std::memcmp(&sum, &zero, sizeof(Out)) != 0) {
    do sample();
    while (phase != 0 && n < F);
  }
  if constexpr (std::is_same_v<In, Coef> && std::is_same_v<In, Out> && std::is_floating_point_v<In>) {
    const int group = realGroup<In>();
    const bool wide = group == 4 * 64 / int(sizeof(In));
    while (group && phase == 0 && n + static_cast<long long>(group) * D <= F) {
      if (wide)
        realPeriods512(rows, offsets, h, D, S, P, y + out);
      else
        realPeriods256(rows, offsets, h, D, S, P, y + out);
      out += group, P += group, n += group * D;
    }
  }
  constexpr int kLanes = 8;
  while (phase == 0 && n + kLanes * D <= F) {
    periods<Ops, kLanes>(rows, offsets, h, D, S, P, y + out);
    out += kLanes, P += kLanes, n += kLanes * D;
  }
  while (phase == 0 && n + D <= F) {
    periods<Ops, 1>(rows, offsets, h, D, S, P, y + out);
    ++out, ++P, n += D;
  }
  while (n < F) sample();
}

}  // namespace polyphase
