// Time-domain convolution and correlation of one pair of columns, on raw buffers.
//
//   convolution  y[k] = sum over j of u[k - j] v[j]             (j ascending)
//   correlation  y[k] = sum over i of u[i] conj(v[i - d]),      d = k - (n2 - 1) (i ascending)
//
// Every output starts from zero and adds its terms in ascending order, in the precision of the
// element type. Complex values are interleaved (re, im) pairs (Cx<T>). The real-by-real sums are
// computed several outputs at a time in vector registers (long results on the 512-bit unit as
// stretches of lanes, convcorr_td_stretch.cpp): each output still adds the same terms in the same
// order, so the bits do not change with the vector width.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

namespace convcorr {

template <class T>
struct Cx {
  T re;
  T im;
};

template <class E>
struct RealOf {
  using type = E;
};
template <class T>
struct RealOf<Cx<T>> {
  using type = T;
};

#define CONVCORR_INLINE inline __attribute__((always_inline))

// acc += a b (the convolution step). Complex times complex: (ar br - ai bi, ar bi + ai br).
template <class T>
CONVCORR_INLINE void macPlain(T &acc, T a, T b) {
  acc += a * b;
}
template <class T>
CONVCORR_INLINE void macPlain(Cx<T> &acc, T a, Cx<T> b) {
  acc.re += a * b.re;
  acc.im += a * b.im;
}
template <class T>
CONVCORR_INLINE void macPlain(Cx<T> &acc, Cx<T> a, T b) {
  acc.re += a.re * b;
  acc.im += a.im * b;
}
template <class T>
CONVCORR_INLINE void macPlain(Cx<T> &acc, Cx<T> a, Cx<T> b) {
  acc.re += a.re * b.re - a.im * b.im;
  acc.im += a.re * b.im + a.im * b.re;
}

// acc += a conj(b) (the correlation step).
template <class T>
CONVCORR_INLINE void macConj(T &acc, T a, T b) {
  acc += a * b;
}
template <class T>
CONVCORR_INLINE void macConj(Cx<T> &acc, T a, Cx<T> b) {
  acc.re += a * b.re;
  acc.im -= a * b.im;
}
template <class T>
CONVCORR_INLINE void macConj(Cx<T> &acc, Cx<T> a, T b) {
  acc.re += a.re * b;
  acc.im += a.im * b;
}
template <class T>
CONVCORR_INLINE void macConj(Cx<T> &acc, Cx<T> a, Cx<T> b) {
  acc.re += a.re * b.re + a.im * b.im;
  acc.im += a.im * b.re - a.re * b.im;
}

template <class Y>
CONVCORR_INLINE Y zeroOf() {
  return Y{};
}

// ---- Vector sums (real by real) -------------------------------------------------------------

namespace detail {

template <class T, int Lanes>
struct VecOf {
  typedef T type __attribute__((vector_size(sizeof(T) * Lanes)));
};

// Term j of output k is u[k - j] v[j] (convolution) or u[k - (n2 - 1) + j] v[j] (correlation),
// for j from lo(k) to hi(k).
template <bool Correlation>
struct Terms {
  int n1, n2;
  CONVCORR_INLINE int lo(int k) const {
    if constexpr (Correlation)
      return k < n2 - 1 ? n2 - 1 - k : 0;
    else
      return k - n1 + 1 > 0 ? k - n1 + 1 : 0;
  }
  CONVCORR_INLINE int hi(int k) const {
    if constexpr (Correlation) {
      const int h = n1 - 1 - (k - n2 + 1);
      return h < n2 - 1 ? h : n2 - 1;
    } else {
      return k < n2 - 1 ? k : n2 - 1;
    }
  }
  CONVCORR_INLINE std::ptrdiff_t at(int k, int j) const {
    if constexpr (Correlation)
      return static_cast<std::ptrdiff_t>(k) - (n2 - 1) + j;
    else
      return static_cast<std::ptrdiff_t>(k) - j;
  }
  static constexpr int step = Correlation ? 1 : -1;
};

// Outputs k0 .. k0 + R*Lanes - 1. The terms every output of the block has (j from the largest
// lo to the smallest hi) are added lane-wise; each output adds its own first terms before them
// and its own last terms after them, so every output still adds its terms in ascending j.
template <bool Correlation, class T, int Lanes, int R>
CONVCORR_INLINE void sumBlock(const Terms<Correlation> &t, const T *u, const T *v, T *y, int k0) {
  using V = typename VecOf<T, Lanes>::type;
  constexpr int B = Lanes * R;
  // lo and hi are monotone in k: the block's first and last outputs bound them.
  const int lo0 = t.lo(k0), loB = t.lo(k0 + B - 1), hi0 = t.hi(k0), hiB = t.hi(k0 + B - 1);
  const int cLo = lo0 > loB ? lo0 : loB, cHi = hi0 < hiB ? hi0 : hiB;
  alignas(64) T lanes[B];
  V acc[R];
  if (lo0 == loB && hi0 == hiB) {
    // Every output has the same terms: straight into the vector sums.
#pragma GCC unroll 16
    for (int r = 0; r < R; ++r) acc[r] = V{};
    const T *x = u + t.at(k0, cLo);
#pragma GCC unroll 4
    for (int j = cLo; j <= cHi; ++j, x += Terms<Correlation>::step) {
      const V b = V{} + v[j];
#pragma GCC unroll 16
      for (int r = 0; r < R; ++r) {
        V a;
        std::memcpy(&a, x + r * Lanes, sizeof(V));
        acc[r] += a * b;
      }
    }
#pragma GCC unroll 16
    for (int r = 0; r < R; ++r) std::memcpy(y + k0 + r * Lanes, &acc[r], sizeof(V));
    return;
  }
  if (cLo > cHi) {
    for (int l = 0; l < B; ++l) {
      T acc = T(0);
      for (int j = t.lo(k0 + l); j <= t.hi(k0 + l); ++j) acc += u[t.at(k0 + l, j)] * v[j];
      y[k0 + l] = acc;
    }
    return;
  }
  for (int l = 0; l < B; ++l) {
    T acc = T(0);
    for (int j = t.lo(k0 + l); j < cLo; ++j) acc += u[t.at(k0 + l, j)] * v[j];
    lanes[l] = acc;
  }
  // Fully unrolled over r so that the accumulators live in registers.
#pragma GCC unroll 16
  for (int r = 0; r < R; ++r) std::memcpy(&acc[r], lanes + r * Lanes, sizeof(V));
  const T *x = u + t.at(k0, cLo);
  for (int j = cLo; j <= cHi; ++j, x += Terms<Correlation>::step) {
    const V b = V{} + v[j];
#pragma GCC unroll 16
    for (int r = 0; r < R; ++r) {
      V a;
      std::memcpy(&a, x + r * Lanes, sizeof(V));
      acc[r] += a * b;
    }
  }
#pragma GCC unroll 16
  for (int r = 0; r < R; ++r) std::memcpy(lanes + r * Lanes, &acc[r], sizeof(V));
  for (int l = 0; l < B; ++l) {
    T sum = lanes[l];
    for (int j = cHi + 1; j <= t.hi(k0 + l); ++j) sum += u[t.at(k0 + l, j)] * v[j];
    y[k0 + l] = sum;
  }
}

// Outputs [k, kEnd) in blocks of R vectors, then of one vector; returns the first output left.
template <bool Correlation, class T, int Lanes, int R>
CONVCORR_INLINE int sumRun(const T *u, int n1, const T *v, int n2, T *y, int k, int kEnd) {
  const Terms<Correlation> t{n1, n2};
  constexpr int B = Lanes * R;
  for (; kEnd - k >= B; k += B) sumBlock<Correlation, T, Lanes, R>(t, u, v, y, k);
  for (; kEnd - k >= Lanes; k += Lanes) sumBlock<Correlation, T, Lanes, 1>(t, u, v, y, k);
  return k;
}

}  // namespace detail

// Which vector build the real sums use: 0 none (scalar), 1 the 256-bit unit, 2 the 512-bit
// unit; limited by the processor (tests force the others: all give the same bits).
int &vectorUnitChoice();
// The widest unit this processor has (same numbering).
int processorVectorUnit();

// Outputs [k, kEnd) of one real column pair; returns the first output not computed.
int sumRealDouble(bool correlation, const double *u, int n1, const double *v, int n2, double *y, int k, int kEnd);
int sumRealSingle(bool correlation, const float *u, int n1, const float *v, int n2, float *y, int k, int kEnd);

template <class T>
CONVCORR_INLINE int sumReal(bool correlation, const T *u, int n1, const T *v, int n2, T *y, int k, int kEnd) {
  if constexpr (sizeof(T) == 8)
    return sumRealDouble(correlation, u, n1, v, n2, y, k, kEnd);
  else
    return sumRealSingle(correlation, u, n1, v, n2, y, k, kEnd);
}

template <class U, class V, class Y>
inline constexpr bool kRealSameType = std::is_floating_point_v<U> && std::is_same_v<U, V> && std::is_same_v<U, Y>;

// ---- One channel ------------------------------------------------------------------------------

template <class U, class V, class Y>
void convolveColumn(const U *u, int n1, const V *v, int n2, Y *y, int outRows) {
  int k = 0;
  if constexpr (kRealSameType<U, V, Y>) k = sumReal<U>(false, u, n1, v, n2, y, 0, outRows);
  for (; k < outRows; ++k) {
    const int jlo = k - n1 + 1 > 0 ? k - n1 + 1 : 0;
    const int jhi = k < n2 - 1 ? k : n2 - 1;
    Y acc = zeroOf<Y>();
    for (int j = jlo; j <= jhi; ++j) macPlain(acc, u[k - j], v[j]);
    y[k] = acc;
  }
}

template <class U, class V, class Y>
void correlateColumn(const U *u, int n1, const V *v, int n2, Y *y, int outRows) {
  int k = 0;
  if constexpr (kRealSameType<U, V, Y>) k = sumReal<U>(true, u, n1, v, n2, y, 0, outRows);
  for (; k < outRows; ++k) {
    const int d = k - n2 + 1;
    const int ilo = d > 0 ? d : 0;
    const int ihi = k < n1 - 1 ? k : n1 - 1;
    Y acc = zeroOf<Y>();
    for (int i = ilo; i <= ihi; ++i) macConj(acc, u[i], v[i - d]);
    y[k] = acc;
  }
}

// ---- All channels -----------------------------------------------------------------------------

// Channel c reads column c of a multichannel operand and column 0 of a single-column one, and
// writes output samples c * outRows ..
template <bool Correlation, class U, class V, class Y>
void convCorrTd(const void *input1, int32_t in1Rows, bool in1MultiChannel, const void *input2, int32_t in2Rows,
                bool in2MultiChannel, void *output, int32_t outRows, int32_t outCols) {
  const U *u = static_cast<const U *>(input1);
  const V *v = static_cast<const V *>(input2);
  Y *y = static_cast<Y *>(output);
  const std::ptrdiff_t s1 = in1MultiChannel ? in1Rows : 0;
  const std::ptrdiff_t s2 = in2MultiChannel ? in2Rows : 0;
  for (int32_t c = 0; c < outCols; ++c) {
    if constexpr (Correlation)
      correlateColumn(u + c * s1, in1Rows, v + c * s2, in2Rows, y + static_cast<std::ptrdiff_t>(c) * outRows,
                      outRows);
    else
      convolveColumn(u + c * s1, in1Rows, v + c * s2, in2Rows, y + static_cast<std::ptrdiff_t>(c) * outRows,
                     outRows);
  }
}

}  // namespace convcorr
