// Sample-based decimation: one input sample per channel per call, split into an outputs step
// (the products of the sample; at the end of a block, one output per channel) and an advance
// step (phase, coefficient and tap indices, states). Free functions on raw buffers.
//
// The products wait in the sums buffer until the block's last phase. Mixed real/complex
// products take the full complex form where the block's sample steps do: real input with
// complex coefficients in the direct form, complex input with real coefficients in the
// transposed form.
#pragma once

#include <cstdint>
#include <cstring>

#include "element_ops.h"

namespace firdecim {

// Direct-form product of a data value and a coefficient.
template <class V, class Coef>
inline ProductOf<V, Coef> dfSampleProduct(V v, Coef h) {
  if constexpr (!isComplex<V> && isComplex<Coef>) return mulFull(v, h);
  else return mul(v, h);
}

// Transposed-form product of a coefficient and an input value.
template <class Coef, class In>
inline ProductOf<In, Coef> tdfSampleProduct(Coef h, In x) {
  if constexpr (isComplex<In> && !isComplex<Coef>) return mulFull(h, x);
  else return mul(h, x);
}

// Sum of n products in order, from the first.
template <class Out>
inline Out sumInOrder(const Out *v, int n) {
  Out a = v[0];
  for (int j = 1; j < n; ++j) a = add(v[j], a);
  return a;
}

// ---- Direct form -----------------------------------------------------------------------------

template <class In, class Coef, class Out>
void outputsDFOneTapSample(const In *input, const Coef *h, Out *sums, Out *workOutput, int32_t p, int32_t k, int C,
                           int D) {
  for (int c = 0; c < C; ++c) sums[c * D + p] = dfSampleProduct(input[c], h[k]);
  if (p + 1 >= D)
    for (int c = 0; c < C; ++c) workOutput[c] = sumInOrder(sums + static_cast<long long>(c) * D, D);
}

inline void advanceDFOneTapSample(int32_t *phaseIdx, int32_t *coeffIdx, int D) {
  if (++*phaseIdx < D) {
    ++*coeffIdx;
  } else {
    *phaseIdx = 0;
    *coeffIdx = 0;
  }
}

template <class In, class Coef, class Out>
void outputsDFTwoTapSample(const In *input, const Coef *h, const In *states, Out *sums, Out *workOutput, int32_t p,
                           int32_t i, int C, int D) {
  for (int c = 0; c < C; ++c) {
    Out *s = sums + 2 * (static_cast<long long>(c) * D + p);
    s[0] = dfSampleProduct(input[c], h[i]);
    s[1] = dfSampleProduct(states[c * D + p], h[i + 1]);
  }
  if (p + 1 >= D)
    for (int c = 0; c < C; ++c) workOutput[c] = sumInOrder(sums + 2 * static_cast<long long>(c) * D, 2 * D);
}

template <class In>
void advanceDFTwoTapSample(const In *input, In *states, int32_t *phaseIdx, int32_t *coeffIdx, int C, int D) {
  const int32_t p = *phaseIdx;
  for (int c = 0; c < C; ++c) states[c * D + p] = input[c];
  if (++*phaseIdx < D) {
    *coeffIdx += 2;
  } else {
    *coeffIdx = 0;
    *phaseIdx = 0;
  }
}

template <class In, class Coef, class Out>
void outputsDFSample(const In *input, const Coef *h, const In *states, Out *sums, Out *workOutput, int32_t p,
                     int32_t k, int32_t t, int C, int D, int L) {
  const int S = L - 1;
  for (int c = 0; c < C; ++c) {
    const long long b = static_cast<long long>(c) * D * S;
    const long long e = b + static_cast<long long>(p + 1) * S;
    const long long q = b + t;
    Out *s = sums + (static_cast<long long>(c) * D + p) * L;
    int next = 0;
    s[next] = dfSampleProduct(input[c], h[k + next]);
    ++next;
    for (long long j = q + 1; j < e; ++j, ++next) s[next] = dfSampleProduct(states[j], h[k + next]);
    for (long long j = e - S; j <= q; ++j, ++next) s[next] = dfSampleProduct(states[j], h[k + next]);
  }
  if (p + 1 >= D)
    for (int c = 0; c < C; ++c)
      workOutput[c] = sumInOrder(sums + static_cast<long long>(c) * D * L, D * L);
}

template <class In>
void advanceDFSample(const In *input, In *states, int32_t *phaseIdx, int32_t *coeffIdx, int32_t *tapDelayIdx, int C,
                     int D, int L) {
  const int B = (L - 1) * D;
  int32_t T = *tapDelayIdx;
  for (int c = 0; c < C; ++c) states[static_cast<long long>(c) * B + T] = input[c];
  T += L - 1;
  if (T >= B) T -= B;
  if (++*phaseIdx < D) {
    *coeffIdx += L;
  } else {
    *coeffIdx = 0;
    *phaseIdx = 0;
    if (--T < 0) T += L - 1;
  }
  *tapDelayIdx = T;
}

// ---- Transposed form -------------------------------------------------------------------------

template <class In, class Coef, class Out>
void outputsTDFOneTapSample(const In *input, const Coef *h, Out *sums, Out *workOutput, int32_t p, int C, int D) {
  for (int c = 0; c < C; ++c) sums[c * D + p] = tdfSampleProduct(h[p], input[c]);
  if (p != 0) return;
  for (int c = C - 1; c >= 0; --c) {
    const Out *s = sums + static_cast<long long>(c) * D;
    Out a = s[D - 1];
    for (int q = D - 2; q >= 0; --q) a = add(a, s[q]);
    workOutput[c] = a;
  }
}

inline void advanceTDFOneTapSample(int32_t *phaseIdx, int D) { *phaseIdx = *phaseIdx == 0 ? D - 1 : *phaseIdx - 1; }

// Sum over the phases of tap t of channel c's block, phase D-1 first.
template <class Out>
inline Out tdfPhaseSum(const Out *sums, int c, int t, int D, int m) {
  Out a = sums[(static_cast<long long>(c) * D + D - 1) * m + t];
  for (int q = D - 2; q >= 0; --q) a = add(a, sums[(static_cast<long long>(c) * D + q) * m + t]);
  return a;
}

template <class In, class Coef, class Out>
void outputsTDFSample(const In *input, const Coef *h, const Out *states, Out *sums, Out *workOutput, int32_t p, int C,
                      int D, int m) {
  for (int c = 0; c < C; ++c)
    for (int t = 0; t < m; ++t)
      sums[(static_cast<long long>(c) * D + p) * m + t] = tdfSampleProduct(h[p * m + t], input[c]);
  if (p != 0) return;
  for (int c = C - 1; c >= 0; --c) workOutput[c] = add(states[static_cast<long long>(c) * (m - 1)], tdfPhaseSum(sums, c, 0, D, m));
}

template <class Out>
void advanceTDFSample(const Out *sums, Out *states, int32_t *phaseIdx, int C, int D, int m) {
  const int32_t a = *phaseIdx;
  *phaseIdx = a - 1;
  if (a != 0) return;
  for (int c = 0; c < C; ++c) {
    Out *z = states + static_cast<long long>(c) * (m - 1);
    for (int t = 1; t <= m - 2; ++t) z[t - 1] = add(z[t], tdfPhaseSum(sums, c, t, D, m));
    z[m - 2] = tdfPhaseSum(sums, c, m - 1, D, m);
  }
  *phaseIdx = D - 1;
}

// ---- Shared ----------------------------------------------------------------------------------

// The multirate update: the buffered outputs to the port, and the output index back to 0.
template <class Out>
void copyWorkOutput(const Out *workOutput, Out *output, int outputLength, int32_t *outIdx) {
  if (outputLength > 0) std::memcpy(output, workOutput, sizeof(Out) * static_cast<size_t>(outputLength));
  *outIdx = 0;
}

// Coefficients from the port in the direct-form polyphase order: row r takes h[D-1-r], h[2D-1-r],
// ...; entries after a row's last coefficient keep their zeros.
template <class Coef>
void rebuildDFPolyphaseCoefficients(const Coef *source, Coef *coeffs, int N, int D, int L) {
  for (int r = 0; r < D; ++r) {
    long long pos = static_cast<long long>(r) * L;
    for (long long j = D - 1 - r; j < N; j += D) coeffs[pos++] = source[j];
  }
}

// The transposed-form order: row k takes h[k], h[k+D], ...
template <class Coef>
void rebuildTDFPolyphaseCoefficients(const Coef *source, Coef *coeffs, int N, int D, int m) {
  for (int k = 0; k < D; ++k) {
    long long pos = static_cast<long long>(k) * m;
    for (long long j = k; j < N; j += D) coeffs[pos++] = source[j];
  }
}

}  // namespace firdecim
