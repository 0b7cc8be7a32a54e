// The direct-form frame kernel of three or more taps per phase, for long frames: the same sums,
// term for term and in the same order, as decimateDFFrame, formed for many outputs at once.
//
// Per channel the circular state rows are read into one contiguous sequence per phase (the
// phase's last S inputs, oldest first, then the frame's inputs of that phase). The output of
// decimation period P then sums, phase r = 0..D-1 and tap j = 0..S in this order,
// h'[r*L + j] * X_r[P - j]; for the periods that lie wholly inside the frame these sums are
// independent and are formed side by side in vector lanes, each lane adding its terms in the
// scalar kernel's order. The open period at the start (carried in Sums) and the one at the end
// run sample by sample. The rows, indices and sums are left exactly as decimateDFFrame leaves
// them.
#pragma once

#include <cstdint>
#include <cstring>
#include <type_traits>

#include "element_ops.h"

namespace firdecim {

inline constexpr int kDFFastMaxPhases = 256;

// Scratch elements the fast kernel needs for frames of up to F samples.
inline long long dfFastScratchSize(int D, int S, int F) {
  return static_cast<long long>(D) * (S + F / D + 2);
}

namespace detail {

// Sums of Lanes consecutive whole periods: out[l] for periods first + l.
template <int Lanes, class In, class Coef, class Out>
inline void dfPeriods(const In *const *rows, const int *offsets, const Coef *h, int D, int S, long long first,
                      Out *out) {
  Out acc[Lanes];
  for (int l = 0; l < Lanes; ++l) acc[l] = zero<Out>();
  const int L = S + 1;
  for (int r = 0; r < D; ++r) {
    const In *X = rows[r] + offsets[r] + first;
    for (int j = 0; j <= S; ++j) {
      const Coef c = h[r * L + j];
      const In *x = X - j;
      for (int l = 0; l < Lanes; ++l) acc[l] = add(mul(x[l], c), acc[l]);
    }
  }
  for (int l = 0; l < Lanes; ++l) out[l] = acc[l];
}

// Real data: Regs vector registers of Bytes each, one period per lane; every lane computes
// x * h + acc exactly as the scalar kernel does (no fused multiply-add).
template <class T, int Bytes, int Regs>
[[gnu::always_inline]] inline void realPeriods(const T *const *rows, const int *offsets, const T *h, int D, int S,
                                               long long first, T *out) {
  static_assert(Regs == 4);
  typedef T V __attribute__((vector_size(Bytes)));
  constexpr int W = Bytes / int(sizeof(T));
  // Four accumulators held in registers: four independent chains per term.
  V a0 = V{} * T(0), a1 = a0, a2 = a0, a3 = a0;
  const int L = S + 1;
  for (int r = 0; r < D; ++r) {
    const T *X = rows[r] + offsets[r] + first;
    for (int j = 0; j <= S; ++j) {
      const T hv = h[r * L + j];
      const V c = V{} * T(0) + hv;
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

// Periods per call of the widest unit, 0 without a vector unit.
template <class T>
inline int realGroup() {
  if (__builtin_cpu_supports("avx512f")) return 4 * 64 / int(sizeof(T));
  if (__builtin_cpu_supports("avx2")) return 4 * 32 / int(sizeof(T));
  return 0;
}

__attribute__((target("avx512f"))) inline void realPeriods512(const double *const *rows, const int *offsets,
                                                              const double *h, int D, int S, long long first,
                                                              double *out) {
  realPeriods<double, 64, 4>(rows, offsets, h, D, S, first, out);
}
__attribute__((target("avx2"))) inline void realPeriods256(const double *const *rows, const int *offsets,
                                                           const double *h, int D, int S, long long first,
                                                           double *out) {
  realPeriods<double, 32, 4>(rows, offsets, h, D, S, first, out);
}
__attribute__((target("avx512f"))) inline void realPeriods512(const float *const *rows, const int *offsets,
                                                              const float *h, int D, int S, long long first,
                                                              float *out) {
  realPeriods<float, 64, 4>(rows, offsets, h, D, S, first, out);
}
__attribute__((target("avx2"))) inline void realPeriods256(const float *const *rows, const int *offsets,
                                                           const float *h, int D, int S, long long first,
                                                           float *out) {
  realPeriods<float, 32, 4>(rows, offsets, h, D, S, first, out);
}

}  // namespace detail

template <class In, class Coef, class Out>
void decimateDFFrameFast(const In *input, const Coef *h, In *states, Out *sums, Out *output, int32_t *tapDelayIdx,
                         int32_t *coeffIdx, int32_t *phaseIdx, int32_t *outIdx, int C, int S, int D, int F, int M,
                         In *scratch) {
  const int32_t t0 = *tapDelayIdx, p0 = *phaseIdx, o0 = *outIdx;
  const int L = S + 1;
  const int block = D * S;
  // Index evolution over the frame (the same for every channel): end phase, column and outputs.
  int32_t p = p0, t = t0, k = *coeffIdx, o = o0;
  for (int n = 0; n < F; ++n) {
    t += S;
    if (t >= block) t -= block;
    k += L;
    if (++p >= D) {
      ++o, p = 0, k = 0;
      if (--t == -1) t = S - 1;
    }
  }
  const int col0 = t0 - p0 * S;          // the column the open period writes
  const int32_t colEnd = t - p * S;      // the column of the period open at the end
  // Phase r's sequence: S history values, then the frame's samples of phase r. The frame's
  // first sample of phase r falls in period 0 when r >= p0, else in period 1.
  const long long stride = S + F / D + 2;
  // D is at most kDFFastMaxPhases (the caller takes the plain kernel beyond).
  const In *rows[kDFFastMaxPhases];
  int offsets[kDFFastMaxPhases];
  In *rowStorage[kDFFastMaxPhases];
  for (int c = 0; c < C; ++c) {
    const In *x = input + static_cast<long long>(c) * F;
    In *z = states + static_cast<long long>(c) * block;
    Out *y = output + static_cast<long long>(c) * M;
    for (int r = 0; r < D; ++r) {
      In *X = scratch + r * stride;
      rowStorage[r] = X;
      rows[r] = X;
      // Newest history value of row r: written in the open period (r < p0) at col0, else one
      // period earlier at col0 + 1; older values follow at increasing columns.
      const int newest = r < p0 ? col0 : (col0 + 1) % S;
      for (int i = 0; i < S; ++i) X[S - 1 - i] = z[r * S + (newest + i) % S];
      long long count = 0;
      for (int n = ((r - p0) % D + D) % D; n < F; n += D) X[S + count++] = x[n];
      // X[offsets[r] + P] is phase r's input of period P (period 0 is the open one).
      offsets[r] = r < p0 ? S - 1 : S;
    }
    // The open period, sample by sample from the carried sum.
    Out s = sums[c];
    int32_t ph = p0, out = o0;
    long long P = 0;
    int n = 0;
    auto sample = [&]() {
      const In *X = rows[ph] + offsets[ph] + P;
      s = add(mul(X[0], h[ph * L]), s);
      for (int j = 1; j <= S; ++j) s = add(mul(X[-j], h[ph * L + j]), s);
      ++n;
      if (++ph >= D) {
        y[out++] = s;
        s = zero<Out>();
        ph = 0;
        ++P;
      }
    };
    while (ph != 0 && n < F) sample();
    // Whole periods: real data a vector register's worth per lane group, then eight and then one
    // at a time; then the period open at the end.
    if constexpr (std::is_same_v<In, Coef> && std::is_same_v<In, Out> && !isComplex<In>) {
      static const int group = detail::realGroup<In>();
      const bool wide = group == 4 * 64 / int(sizeof(In));
      while (group && ph == 0 && n + static_cast<long long>(group) * D <= F) {
        if (wide)
          detail::realPeriods512(rows, offsets, h, D, S, P, y + out);
        else
          detail::realPeriods256(rows, offsets, h, D, S, P, y + out);
        out += group, P += group, n += group * D;
      }
    }
    constexpr int kLanes = 8;
    while (ph == 0 && n + kLanes * D <= F) {
      detail::dfPeriods<kLanes>(rows, offsets, h, D, S, P, y + out);
      out += kLanes, P += kLanes, n += kLanes * D;
    }
    while (ph == 0 && n + D <= F) {
      detail::dfPeriods<1>(rows, offsets, h, D, S, P, y + out);
      ++out, ++P, n += D;
    }
    while (n < F) sample();
    sums[c] = s;
    // The rows as the scalar kernel leaves them: row r's newest value at the end-of-frame
    // column when phase r has already come in the open period, else one column later.
    for (int r = 0; r < D; ++r) {
      const In *X = rowStorage[r];
      const long long have = S + (F - ((r - p0) % D + D) % D + D - 1) / D;
      const int newest = r < p ? colEnd : (colEnd + 1) % S;
      for (int i = 0; i < S; ++i) z[r * S + (newest + i) % S] = X[have - 1 - i];
    }
  }
  *tapDelayIdx = t, *coeffIdx = k, *phaseIdx = p, *outIdx = o;
}

}  // namespace firdecim
