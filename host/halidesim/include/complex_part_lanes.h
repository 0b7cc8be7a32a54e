// Complex data under real taps on the real channel-lane kernels. A complex-by-real product scales
// both parts and the sums add part by part, so each part of a complex channel is a real sequence
// filtered on its own, term by term in the same order: part p of channel c becomes real channel
// 2c + p of a scratch frame, and the results are interleaved back. Outputs keep their bits.
#pragma once

#include <cstdint>
#include <vector>

#include "channel_cycle_lanes.h"

namespace cyclelanes {

// Parts of n complex values (x[i * stride + k], k < n, for each row i < rows) into real rows 2i
// (real parts) and 2i + 1 (imaginary parts) of `parts`, each `width` long.
template <class T, class Z>
void splitParts(const Z *x, long long stride, int rows, long long n, T *parts, long long width) {
  for (long long i = 0; i < rows; ++i) {
    const Z *src = x + i * stride;
    T *re = parts + 2 * i * width, *im = re + width;
    for (long long k = 0; k < n; ++k) re[k] = src[k].re, im[k] = src[k].im;
  }
}

// The inverse of splitParts.
template <class T, class Z>
void joinParts(const T *parts, long long width, int rows, long long n, Z *y, long long stride) {
  for (long long i = 0; i < rows; ++i) {
    Z *dst = y + i * stride;
    const T *re = parts + 2 * i * width, *im = re + width;
    for (long long k = 0; k < n; ++k) dst[k].re = re[k], dst[k].im = im[k];
  }
}

// convertFrame for C channels of complex data Z (parts of type T) under real taps: channel c at
// x + c * xStride, its ring (Lp complex values) at ring + c * Lp, outputs at y + c * yStride.
// The frame's 2C real channels go side by side in lanes; j and a move on.
template <bool Split, class T, class Z>
void convertComplexFrame(const Z *x, long long xStride, int C, int F, Z *ring, int Lp, int M, int L, const T *coef,
                         const int32_t *selector, const int32_t *startIdx, const int32_t *stopIdx, int *j, int *a,
                         Z *y, long long yStride) {
  thread_local std::vector<T> xs, rings, ys;
  const long long Q = outputsBefore(F, *a, M, L, startIdx, stopIdx);
  xs.resize(2 * static_cast<size_t>(C) * F);
  rings.resize(2 * static_cast<size_t>(C) * Lp);
  ys.resize(2 * static_cast<size_t>(C) * Q);
  splitParts(x, xStride, C, F, xs.data(), F);
  splitParts(ring, Lp, C, Lp, rings.data(), Lp);
  convertFrame<Split, T>(xs.data(), F, 2 * C, F, rings.data(), Lp, M, L, coef, selector, startIdx, stopIdx, j, a,
                         ys.data(), Q);
  joinParts(ys.data(), Q, C, Q, y, yStride);
  joinParts(rings.data(), Lp, C, Lp, ring, Lp);
}

}  // namespace cyclelanes
