// Complex data under real taps on the real channel-lane kernels: part p of channel c becomes real
// channel 2c + p of a scratch frame (see complex_parts.h), and the results are interleaved back.
// Outputs keep their bits.
#pragma once

#include <cstdint>
#include <vector>

#include "channel_cycle_lanes.h"
#include "complex_parts.h"

namespace cyclelanes {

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
  complexparts::splitParts(x, xStride, C, F, xs.data(), F);
  complexparts::splitParts(ring, Lp, C, Lp, rings.data(), Lp);
  convertFrame<Split, T>(xs.data(), F, 2 * C, F, rings.data(), Lp, M, L, coef, selector, startIdx, stopIdx, j, a,
                         ys.data(), Q);
  complexparts::joinParts(ys.data(), Q, C, Q, y, yStride);
  complexparts::joinParts(rings.data(), Lp, C, Lp, ring, Lp);
}

}  // namespace cyclelanes
