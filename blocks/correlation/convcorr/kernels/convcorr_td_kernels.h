// Time-domain convolution and correlation of one pair of columns, on raw buffers.
//
//   convolution  y[k] = sum over j of u[k - j] v[j]             (j ascending)
//   correlation  y[k] = sum over i of u[i] conj(v[i - d]),      d = k - (n2 - 1) (i ascending)
//
// Every output starts from zero and adds its terms in ascending order, in the precision of the
// element type. Complex values are interleaved (re, im) pairs (Cx<T>). The real-by-real sums of
// the region where every output has all n2 terms are computed several outputs at a time in
// vector registers: each output still adds the same terms in the same order, so the bits do not
// change with the vector width.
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

// ---- Vector sums of the full-overlap region (real by real) -----------------------------------

namespace detail {

template <class T, int Lanes>
struct VecOf {
  typedef T type __attribute__((vector_size(sizeof(T) * Lanes)));
};

// Outputs k0 .. k0 + R*Lanes - 1, each the sum over j = 0 .. n2 - 1 of x[k - k0 + j * step] v[j],
// where x points at the term j = 0 of output k0. The step is -1 for convolution
// (u[k - j]) and +1 for correlation (u[k - (n2 - 1) + j]).
template <class T, int Lanes, int R>
CONVCORR_INLINE void fullOverlapBlock(const T *x, int step, const T *v, int n2, T *y) {
  using V = typename VecOf<T, Lanes>::type;
  V acc[R];
  for (int r = 0; r < R; ++r) acc[r] = V{};
  for (int j = 0; j < n2; ++j) {
    V b;
    for (int l = 0; l < Lanes; ++l) b[l] = v[j];
    const T *p = x + static_cast<std::ptrdiff_t>(j) * step;
    for (int r = 0; r < R; ++r) {
      V a;
      std::memcpy(&a, p + r * Lanes, sizeof(V));
      acc[r] += a * b;
    }
  }
  std::memcpy(y, acc, sizeof(acc));
}

// Outputs [k, kEnd) of the full-overlap region, whose term j = 0 for output k is x[k + offset];
// returns the first output it left.
template <class T, int Lanes, int R>
CONVCORR_INLINE int fullOverlapRun(const T *x, int offset, int step, const T *v, int n2, T *y, int k, int kEnd) {
  constexpr int B = Lanes * R;
  for (; kEnd - k >= B; k += B) fullOverlapBlock<T, Lanes, R>(x + (k + offset), step, v, n2, y + k);
  for (; kEnd - k >= Lanes; k += Lanes) fullOverlapBlock<T, Lanes, 1>(x + (k + offset), step, v, n2, y + k);
  return k;
}

}  // namespace detail

// Which vector build the full-overlap sums use: 0 none (scalar), 1 the 256-bit unit, 2 the
// 512-bit unit; set once from the processor (tests force the others: all give the same bits).
int &vectorUnitChoice();

// Computes outputs [k, kEnd) of the full-overlap region (fullOverlapRun); returns the first
// one not computed.
int fullOverlapDouble(const double *x, int offset, int step, const double *v, int n2, double *y, int k, int kEnd);
int fullOverlapSingle(const float *x, int offset, int step, const float *v, int n2, float *y, int k, int kEnd);

template <class T>
CONVCORR_INLINE int fullOverlap(const T *x, int offset, int step, const T *v, int n2, T *y, int k, int kEnd) {
  if constexpr (sizeof(T) == 8)
    return fullOverlapDouble(x, offset, step, v, n2, y, k, kEnd);
  else
    return fullOverlapSingle(x, offset, step, v, n2, y, k, kEnd);
}

template <class U, class V, class Y>
inline constexpr bool kRealSameType = std::is_floating_point_v<U> && std::is_same_v<U, V> && std::is_same_v<U, Y>;

// ---- One channel ------------------------------------------------------------------------------

template <class U, class V, class Y>
void convolveColumn(const U *u, int n1, const V *v, int n2, Y *y, int outRows) {
  int k = 0;
  while (k < outRows) {
    // Outputs n2 - 1 .. n1 - 1 have all n2 terms: the vector path takes as many as it can.
    if constexpr (kRealSameType<U, V, Y>) {
      if (k >= n2 - 1 && k < n1) {
        const int kEnd = n1 < outRows ? n1 : outRows;
        // term j of output k: u[k - j]
        k = fullOverlap<U>(u, 0, -1, v, n2, y, k, kEnd);
        if (k >= kEnd) continue;
      }
    }
    const int jlo = k - n1 + 1 > 0 ? k - n1 + 1 : 0;
    const int jhi = k < n2 - 1 ? k : n2 - 1;
    Y acc = zeroOf<Y>();
    for (int j = jlo; j <= jhi; ++j) macPlain(acc, u[k - j], v[j]);
    y[k] = acc;
    ++k;
  }
}

template <class U, class V, class Y>
void correlateColumn(const U *u, int n1, const V *v, int n2, Y *y, int outRows) {
  int k = 0;
  while (k < outRows) {
    const int d = k - n2 + 1;
    if constexpr (kRealSameType<U, V, Y>) {
      // Outputs with d in 0 .. n1 - n2 have all n2 terms.
      if (d >= 0 && d <= n1 - n2) {
        const int kEnd = n1 < outRows ? n1 : outRows;
        // term j of output k: u[k - (n2 - 1) + j]
        k = fullOverlap<U>(u, -(n2 - 1), 1, v, n2, y, k, kEnd);
        if (k >= kEnd) continue;
      }
    }
    const int ilo = d > 0 ? d : 0;
    const int ihi = k < n1 - 1 ? k : n1 - 1;
    Y acc = zeroOf<Y>();
    for (int i = ilo; i <= ihi; ++i) macConj(acc, u[i], v[i - d]);
    y[k] = acc;
    ++k;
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
