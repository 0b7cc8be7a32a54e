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

#include <polyphase_lanes.h>
#include <polyphase_periods.h>

#include "element_ops.h"

namespace firdecim {

inline constexpr int kDFFastMaxPhases = 256;

// Scratch elements the fast kernel needs for frames of up to F samples.
inline long long dfFastScratchSize(int D, int S, int F) {
  const long long sequences = static_cast<long long>(D) * (S + F / D + 2);
  const long long lanes = static_cast<long long>(D) * S + polyphase::laneScratchSize(D, S);
  return sequences > lanes ? sequences : lanes;
}

// The element arithmetic of the shared polyphase core.
struct FIRDnOps {
  template <class X>
  static X zero() {
    return firdecim::zero<X>();
  }
  template <class A, class B>
  static ProductOf<A, B> mul(A a, B b) {
    return firdecim::mul(a, b);
  }
  template <class X>
  static X add(X a, X b) {
    return firdecim::add(a, b);
  }
};

// Real data of one type on a processor with vector lanes: the lane kernel on the frame and the
// rows' history laid out as one linear sequence.
template <class In, class Coef, class Out>
bool decimateDFFrameLanes(const In *input, const Coef *h, In *states, Out *sums, Out *output, int32_t *tapDelayIdx,
                          int32_t *coeffIdx, int32_t *phaseIdx, int32_t *outIdx, int C, int S, int D, int F, int M,
                          In *scratch) {
  if constexpr (!(std::is_same_v<In, Coef> && std::is_same_v<In, Out> && std::is_floating_point_v<In>)) {
    return false;
  } else {
    const int32_t t0 = *tapDelayIdx, p0 = *phaseIdx, o0 = *outIdx;
    const int col0 = t0 - p0 * S;  // the column the open period writes
    if (!polyphase::lanesAvailable() || p0 < 0 || p0 >= D || col0 < 0 || col0 >= S) return false;
    const int L = S + 1;
    const long long block = static_cast<long long>(D) * S;
    // The indices at the end of the frame, as the sample-by-sample kernel leaves them.
    const long long completed = (static_cast<long long>(p0) + F) / D;
    const int32_t p = static_cast<int32_t>((static_cast<long long>(p0) + F) % D);
    const int32_t colEnd = static_cast<int32_t>(((col0 - completed) % S + S) % S);
    // Sample n before the frame (-D*S <= n < 0) is phase r = (p0 + n) mod D of period
    // P = floor((p0 + n) / D), stored in row r, P periods before the newest value of row r; the
    // newest sits at col0 when phase r has come in the open period (r < p0), else at col0 + 1.
    auto rowSlot = [S](int r, int col, int32_t openPhase, long long periodsBack) {
      const long long newest = r < openPhase ? col : (col + 1) % S;
      return r * static_cast<long long>(S) + (newest + periodsBack) % S;
    };
    In *history = scratch;
    In *laneScratch = scratch + block;
    for (int c = 0; c < C; ++c) {
      const In *x = input + static_cast<long long>(c) * F;
      In *z = states + static_cast<long long>(c) * block;
      for (long long n = -block; n < 0; ++n) {
        const long long v = p0 + n;
        const int r = static_cast<int>(((v % D) + D) % D);
        const long long P = (v - r) / D;  // <= 0
        history[block + n] = z[rowSlot(r, col0, p0, (r < p0 ? 0 : -1) - P)];
      }
      Out s = sums[c];
      int32_t ph = p0, out = o0;
      polyphase::sumFrameLanes(x, history, h, D, S, F, ph, s, output + static_cast<long long>(c) * M, out,
                               laneScratch);
      sums[c] = s;
      // Row r at the end: its newest value is the frame's last sample of phase r.
      for (int r = 0; r < D; ++r) {
        const long long last = F - 1 - (((static_cast<long long>(p0) + F - 1 - r) % D) + D) % D;
        for (int i = 0; i < S; ++i) {
          const long long n = last - static_cast<long long>(i) * D;
          z[rowSlot(r, colEnd, p, i)] = n < 0 ? history[block + n] : x[n];
        }
      }
    }
    *phaseIdx = p;
    *tapDelayIdx = p * S + colEnd;
    *coeffIdx = completed > 0 ? p * L : *coeffIdx + F * L;
    *outIdx = o0 + static_cast<int32_t>(completed);
    return true;
  }
}

template <class In, class Coef, class Out>
void decimateDFFrameFast(const In *input, const Coef *h, In *states, Out *sums, Out *output, int32_t *tapDelayIdx,
                         int32_t *coeffIdx, int32_t *phaseIdx, int32_t *outIdx, int C, int S, int D, int F, int M,
                         In *scratch) {
  if (decimateDFFrameLanes(input, h, states, sums, output, tapDelayIdx, coeffIdx, phaseIdx, outIdx, C, S, D, F, M,
                           scratch))
    return;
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
    Out s = sums[c];
    int32_t ph = p0, out = o0;
    polyphase::sumFrame<FIRDnOps>(rows, offsets, h, D, S, F, ph, s, y, out);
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
