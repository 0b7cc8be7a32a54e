// The interpolator's floating-point polyphase kernels on raw buffers, one template over the
// input, coefficient and output element types (the eight type sets). Polyphase layout: phase j
// holds h[j + t*L] at j*P + t, zero past N. Outputs are channel-major; a frame of F inputs gives
// F*L outputs per channel, output m*L + j from input m and phase j. Every sum is formed in the
// written order, one IEEE operation at a time.
#pragma once

#include <algorithm>
#include <cstdint>
#include <type_traits>
#include <vector>

#include <complex_parts.h>
#include <phase_lanes.h>

#include "kernels/df_frame_kernels.h"
#include "kernels/element_ops.h"

namespace firinterp {

using firdecim::add;
using firdecim::mul;

// Port coefficients (natural order, N of them) into the polyphase buffer; positions past N are
// not written (they stay zero from the refresh).
template <class Coef>
void upFIRPolyphaseReorder(const Coef *h, Coef *polyphase, int L, int P, int N) {
  for (int j = 0; j < L; ++j) {
    Coef *dst = polyphase + static_cast<long long>(j) * P;
    for (long long k = j; k < N; k += L) *dst++ = h[k];
  }
}

// The complex type sets below take the real forms part by part.
static_assert(complexparts::kComplexUnderRealTaps<firdecim::Complex<float>, float, firdecim::Complex<float>> &&
              complexparts::kRealUnderComplexTaps<double, firdecim::Complex<double>, firdecim::Complex<double>>);

// Frame kernel: for each channel, each phase and each input sample the current-frame taps in
// increasing t, then the tap-delay taps; then the channel's tap delay line (newest first) takes
// the newest inputs.
// For real data of one type, the inputs from S on go through vector registers first (outputs of
// consecutive inputs side by side, each summed in the same order); the loop does the rest.
// Complex data under real taps goes part by part the same way, real data under complex taps as two
// real filters (frames longer than the tap delay line; shorter ones are all head).
// VectorBody false: the loop alone (the reference of the vector form).
template <class In, class Coef, class Out, bool VectorBody = true>
void upFIRFrameLoop(int F, int C, int L, int P, const In *x, In *d, const Coef *h, Out *y) {
  const int S = P - 1;
  if constexpr (VectorBody && complexparts::kRealUnderComplexTaps<In, Coef, Out>) {
    if (phaselanes::vectorUnit() != 0 && F > S) {
      // The first filter on a copy of the tap delay lines.
      thread_local std::vector<In> parts, ds, ys;
      const long long taps = static_cast<long long>(L) * P, n = static_cast<long long>(C) * F * L;
      parts.resize(2 * static_cast<size_t>(taps));
      complexparts::splitBlocks(h, taps, parts.data(), parts.data() + taps);
      ds.assign(d, d + static_cast<long long>(C) * S);
      ys.resize(2 * static_cast<size_t>(n));
      upFIRFrameLoop(F, C, L, P, x, ds.data(), parts.data(), ys.data());
      upFIRFrameLoop(F, C, L, P, x, d, parts.data() + taps, ys.data() + n);
      complexparts::joinBlocks(ys.data(), ys.data() + n, n, y);
      return;
    }
  }
  if constexpr (VectorBody && complexparts::kComplexUnderRealTaps<In, Coef, Out>) {
    if (phaselanes::vectorUnit() != 0 && F > S) {
      thread_local std::vector<Coef> xs, ds, ys;
      const long long n = static_cast<long long>(F) * L;
      xs.resize(2 * static_cast<size_t>(C) * F);
      ds.resize(2 * static_cast<size_t>(C) * S);
      ys.resize(2 * static_cast<size_t>(C) * n);
      complexparts::splitParts(x, F, C, F, xs.data(), F);
      complexparts::splitParts(d, S, C, S, ds.data(), S);
      upFIRFrameLoop(F, 2 * C, L, P, xs.data(), ds.data(), h, ys.data());
      complexparts::joinParts(ys.data(), n, C, n, y, n);
      complexparts::joinParts(ds.data(), S, C, S, d, S);
      return;
    }
  }
  for (int c = 0; c < C; ++c) {
    long long bodyStart = S;
    if constexpr (VectorBody && std::is_same_v<In, Coef> && std::is_same_v<In, Out> && std::is_floating_point_v<In>) {
      if (F > S) bodyStart += phaselanes::realAllPhases(x + S, F - S, h, P, L, y + static_cast<long long>(S) * L);
    }
    for (int j = 0; j < L; ++j) {
      const Coef *hj = h + static_cast<long long>(j) * P;
      const int head = std::min(F, S);
      for (int m = 0; m < head; ++m) {
        Out sum = mul(x[m], hj[0]);
        for (int t = 1; t <= m; ++t) sum = add(sum, mul(x[m - t], hj[t]));
        for (int k = 0; k < S - m; ++k) sum = add(sum, mul(d[k], hj[m + 1 + k]));
        y[static_cast<long long>(m) * L + j] = sum;
      }
      for (long long m = bodyStart; m < F; ++m) {
        Out sum = mul(x[m], hj[0]);
        for (int t = 1; t <= S; ++t) sum = add(sum, mul(x[m - t], hj[t]));
        y[static_cast<long long>(m) * L + j] = sum;
      }
    }
    if (F > S) {
      for (int k = 0; k < S; ++k) d[k] = x[F - 1 - k];
    } else {
      for (int k = S - F - 1; k >= 0; --k) d[k + F] = d[k];
      for (int k = 0; k < F; ++k) d[k] = x[F - 1 - k];
    }
    x += F;
    d += S;
    y += static_cast<long long>(F) * L;
  }
}

template <class X>
inline bool hasZeroPart(X v) {
  if constexpr (std::is_floating_point_v<X>) return v == 0;
  else return v.re == 0 || v.im == 0;
}

// Frame kernel on the vector primitives, with the plain loop's bits: per channel the history
// newest first (w: the frame reversed, then the tap delay line), so that output m of phase j is
// one dot product of h_j with w[F-1-m .. F-1-m+S] in the plain loop's order. A dot product starts
// from +0 where the loop starts from its first product, which can only change the sign of a zero
// result: such outputs are summed again as the loop sums them. w holds F + P - 1 elements.
// Real data of one type, complex data under real taps and real data under complex taps take the
// frame loop's vector body instead: the same bits, without one dot product per output.
template <class In, class Coef, class Out>
void upFIRFrameIpp(int F, int C, int L, int P, const In *x, In *d, const Coef *h, Out *y, In *w) {
  if constexpr ((std::is_same_v<In, Coef> && std::is_same_v<In, Out> && std::is_floating_point_v<In>) ||
                complexparts::kComplexUnderRealTaps<In, Coef, Out> ||
                complexparts::kRealUnderComplexTaps<In, Coef, Out>) {
    if (phaselanes::vectorUnit() != 0) return upFIRFrameLoop(F, C, L, P, x, d, h, y);
  }
  const int S = P - 1;
  for (int c = 0; c < C; ++c) {
    for (int i = 0; i < F; ++i) w[i] = x[F - 1 - i];
    for (int k = 0; k < S; ++k) w[F + k] = d[k];
    for (int j = 0; j < L; ++j) {
      const Coef *hj = h + static_cast<long long>(j) * P;
      for (int m = 0; m < F; ++m) {
        const In *seq = w + (F - 1 - m);
        Out sum = firdecim::dotProd(seq, hj, P);
        if (hasZeroPart(sum)) {
          sum = mul(seq[0], hj[0]);
          for (int t = 1; t <= S; ++t) sum = add(sum, mul(seq[t], hj[t]));
        }
        y[static_cast<long long>(m) * L + j] = sum;
      }
    }
    // The newest S of history and frame, newest first.
    for (int k = 0; k < S; ++k) d[k] = w[k];
    x += F;
    d += S;
    y += static_cast<long long>(F) * L;
  }
}

// Sample kernel: one input per channel, L outputs per channel from the tap delay line as it
// stood before the step (circular with TapDelayIndex r when S >= 2: tap t reads (r + t - 1) mod S).
template <class In, class Coef, class Out>
void upFIRSampleKernel(int C, int L, int P, const In *x, const In *d, const Coef *h, Out *y, const int32_t *tapIdx) {
  const int S = P - 1;
  const int r = S >= 2 && tapIdx ? *tapIdx : 0;
  for (int c = 0; c < C; ++c) {
    const In *dc = d ? d + static_cast<long long>(c) * S : nullptr;
    Out *yc = y + static_cast<long long>(c) * L;
    for (int j = 0; j < L; ++j) {
      const Coef *hj = h + static_cast<long long>(j) * P;
      Out sum = mul(x[c], hj[0]);
      if (S >= 2) {
        for (int k = r; k < S; ++k) sum = add(sum, mul(dc[k], hj[1 + k - r]));
        for (int k = 0; k < r; ++k) sum = add(sum, mul(dc[k], hj[1 + (S - r) + k]));
      } else if (S == 1) {
        sum = add(sum, mul(dc[0], hj[1]));
      }
      yc[j] = sum;
    }
  }
}

// Update step of the sample path: the newest input enters each channel's tap delay line.
template <class In>
void upFIRTapPush(int C, int S, int32_t *tapIdx, const In *x, In *d) {
  if (S >= 2) {
    int r = *tapIdx - 1;
    if (r < 0) r = S - 1;
    *tapIdx = r;
    for (int c = 0; c < C; ++c) d[static_cast<long long>(c) * S + r] = x[c];
  } else if (S == 1) {
    for (int c = 0; c < C; ++c) d[c] = x[c];
  }
}

}  // namespace firinterp
