// Interpolation outputs of real data in vector registers: for a run of consecutive inputs m and
// a group of phases g, output (m, g) is the sum over taps t = 0 .. P-1, in increasing t and
// starting from the first product, of x[m - t] * h_g[t]. Lanes hold consecutive m, so each lane
// adds its own terms in that order and keeps the bits of the scalar recurrence; one loaded input
// vector serves every phase of the group, and R vectors of inputs give the adder independent
// chains. No fused multiply-add: products and sums stay two roundings.
#pragma once

#include <cstring>

#include "simd/vector_unit.h"

namespace phaselanes {

// Every lane s (a broadcast, with the sign of a zero kept).
template <class V, class T>
[[gnu::always_inline]] inline void splat(V &v, T s) {
  for (int i = 0; i < int(sizeof(V) / sizeof(T)); ++i) v[i] = s;
}

// G phases (h[g] their taps), R * W consecutive outputs per phase; x points at output 0's newest
// input (x[-(P-1)] readable), y at output (0, 0), written at y[m * L + g]. Whole: G == L, so the
// block's outputs are contiguous.
template <class T, int Bytes, int G, int R, bool Whole = false>
[[gnu::always_inline]] inline void block(const T *x, const T *const *h, int P, T *y, long long L) {
  typedef T V __attribute__((vector_size(Bytes)));
  constexpr int W = Bytes / int(sizeof(T));
  V acc[G][R];
  V v[R];
#pragma GCC unroll 8
  for (int r = 0; r < R; ++r) std::memcpy(&v[r], x + r * W, Bytes);
#pragma GCC unroll 8
  for (int g = 0; g < G; ++g) {
    V c = {};
    splat(c, h[g][0]);
#pragma GCC unroll 8
    for (int r = 0; r < R; ++r) acc[g][r] = v[r] * c;
  }
  for (int t = 1; t < P; ++t) {
#pragma GCC unroll 8
    for (int r = 0; r < R; ++r) std::memcpy(&v[r], x - t + r * W, Bytes);
#pragma GCC unroll 8
    for (int g = 0; g < G; ++g) {
      V c = {};
      splat(c, h[g][t]);
#pragma GCC unroll 8
      for (int r = 0; r < R; ++r) acc[g][r] = acc[g][r] + v[r] * c;
    }
  }
  if constexpr (G == 4 && W == 8 && sizeof(T) == 8) {
    // Four phases of eight inputs interleaved in registers: two inputs' four outputs a vector.
    typedef long long I __attribute__((vector_size(64)));
    const I lo = {0, 8, 1, 9, 2, 10, 3, 11}, hi = {4, 12, 5, 13, 6, 14, 7, 15};
    const I first = {0, 1, 8, 9, 2, 3, 10, 11}, second = {4, 5, 12, 13, 6, 7, 14, 15};
#pragma GCC unroll 8
    for (int r = 0; r < R; ++r) {
      const V ab0 = __builtin_shuffle(acc[0][r], acc[1][r], lo), ab1 = __builtin_shuffle(acc[0][r], acc[1][r], hi);
      const V cd0 = __builtin_shuffle(acc[2][r], acc[3][r], lo), cd1 = __builtin_shuffle(acc[2][r], acc[3][r], hi);
      const V o[4] = {__builtin_shuffle(ab0, cd0, first), __builtin_shuffle(ab0, cd0, second),
                      __builtin_shuffle(ab1, cd1, first), __builtin_shuffle(ab1, cd1, second)};
      T *yr = y + static_cast<long long>(r) * W * L;
#pragma GCC unroll 4
      for (int i = 0; i < 4; ++i) {
        if (Whole || L == 4) {
          std::memcpy(yr + 8 * i, &o[i], Bytes);
        } else {
          std::memcpy(yr + (2 * i) * L, &o[i], Bytes / 2);
          std::memcpy(yr + (2 * i + 1) * L, reinterpret_cast<const char *>(&o[i]) + Bytes / 2, Bytes / 2);
        }
      }
    }
    return;
  }
  T out[G][R * W];
#pragma GCC unroll 8
  for (int g = 0; g < G; ++g)
#pragma GCC unroll 8
    for (int r = 0; r < R; ++r) std::memcpy(&out[g][r * W], &acc[g][r], Bytes);
  for (int i = 0; i < R * W; ++i)
#pragma GCC unroll 8
    for (int g = 0; g < G; ++g) y[i * L + g] = out[g][i];
}

// Outputs m = 0 .. n-1 of every phase j < L (phase j's taps at h + j*P): whole blocks of R * W
// inputs only; returns how many inputs were done (the caller finishes the rest).
template <class T, int Bytes>
[[gnu::always_inline]] inline long long allPhases(const T *x, long long n, const T *h, int P, int L, T *y) {
  constexpr int W = Bytes / int(sizeof(T));
  if (L == 4) {
    // Four phases: one group with contiguous outputs, so the loop keeps its state in registers
    // (the general loop below spills it); four input vectors a run where 32 registers hold the
    // 16 sums (three with 16 registers).
    constexpr int R = Bytes == 64 ? 4 : 3, B = R * W;
    const long long done = n / B * B;
    const T *hg[4] = {h, h + P, h + 2 * static_cast<long long>(P), h + 3 * static_cast<long long>(P)};
    for (long long m0 = 0; m0 < done; m0 += B) block<T, Bytes, 4, R, true>(x + m0, hg, P, y + m0 * 4, 4);
    return done;
  }
  constexpr int R = 3, B = R * W;
  const long long done = n / B * B;
  for (long long m0 = 0; m0 < done; m0 += B) {
    int j = 0;
    const T *hg[4];
    for (; j + 4 <= L; j += 4) {
      for (int g = 0; g < 4; ++g) hg[g] = h + static_cast<long long>(j + g) * P;
      block<T, Bytes, 4, R>(x + m0, hg, P, y + m0 * L + j, L);
    }
    for (int g = 0; g < L - j; ++g) hg[g] = h + static_cast<long long>(j + g) * P;
    switch (L - j) {
      case 3: block<T, Bytes, 3, R>(x + m0, hg, P, y + m0 * L + j, L); break;
      case 2: block<T, Bytes, 2, R>(x + m0, hg, P, y + m0 * L + j, L); break;
      case 1: block<T, Bytes, 1, R>(x + m0, hg, P, y + m0 * L + j, L); break;
      default: break;
    }
  }
  return done;
}

#define PHASELANES_ALL_PHASES(T, name, isa, bytes)                                                              \
  __attribute__((target(isa))) inline long long name(const T *x, long long n, const T *h, int P, int L, T *y) { \
    return allPhases<T, bytes>(x, n, h, P, L, y);                                                               \
  }
PHASELANES_ALL_PHASES(double, allPhases512, "avx512f", 64)
PHASELANES_ALL_PHASES(double, allPhases256, "avx2", 32)
PHASELANES_ALL_PHASES(float, allPhases512, "avx512f", 64)
PHASELANES_ALL_PHASES(float, allPhases256, "avx2", 32)
#undef PHASELANES_ALL_PHASES

// 2: 512-bit vectors, 1: 256-bit, 0: none.
inline int vectorUnit() {
  return static_cast<int>(simd::processorVectorUnit());
}

// The widest form this processor runs; 0 inputs done without a vector unit.
template <class T>
inline long long realAllPhases(const T *x, long long n, const T *h, int P, int L, T *y) {
  const int isa = vectorUnit();
  if (isa == 2) return allPhases512(x, n, h, P, L, y);
  if (isa == 1) return allPhases256(x, n, h, P, L, y);
  return 0;
}

}  // namespace phaselanes
