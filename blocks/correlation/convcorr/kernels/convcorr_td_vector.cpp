// The vector builds of the real sums, one per vector unit, chosen once from the processor.
#include "convcorr_td_kernels.h"
#include "convcorr_td_stretch.h"

#include <immintrin.h>

#include <cmath>
#include <cstdint>
#include <type_traits>

#include "simd/vector_unit.h"

namespace convcorr {

namespace {

// When stretches (convcorr_td_stretch.cpp) pay for their transposes and row buffer (measured on
// 4096 by 4 to 256 and shorter operands): operand 2 at least this long, at least this many rows
// of lanes, and operand 1 this many times operand 2's length for stretches over the ends.
constexpr int kStretchMinTaps = 40;
constexpr int kStretchMinRows = 16;
constexpr int kStretchEndsRatio = 4;

template <class T>
bool allFinite(const T *v, int n) {
  for (int j = 0; j < n; ++j)
    if (!std::isfinite(v[j])) return false;
  return true;
}

// The 256-bit unit keeps whole vectors of consecutive outputs: with its 16 registers the rows a
// stretch keeps spill (measured slower).
template <bool Correlation, class T>
__attribute__((target("avx2"))) int run256(const T *u, int n1, const T *v, int n2, T *y, int k, int kEnd) {
  return detail::sumRun<Correlation, T, 32 / sizeof(T), 4>(u, n1, v, n2, y, k, kEnd);
}

#pragma GCC push_options
#pragma GCC target("avx512f,avx512dq,avx512vl,avx512bw")

template <class T>
struct Zmm;
template <>
struct Zmm<double> {
  using V = __m512d;
  using Mask = __mmask8;
};
template <>
struct Zmm<float> {
  using V = __m512;
  using Mask = __mmask16;
};

// Masked 512-bit steps of either precision: lanes outside the mask neither read nor change.
inline __m512d maskedTerm(__m512d acc, __mmask8 m, const double *x, double b) {
  return _mm512_mask_add_pd(acc, m, acc, _mm512_mul_pd(_mm512_maskz_loadu_pd(m, x), _mm512_set1_pd(b)));
}
inline __m512 maskedTerm(__m512 acc, __mmask16 m, const float *x, float b) {
  return _mm512_mask_add_ps(acc, m, acc, _mm512_mul_ps(_mm512_maskz_loadu_ps(m, x), _mm512_set1_ps(b)));
}
inline __m512d term(__m512d acc, const double *x, double b) {
  return _mm512_add_pd(acc, _mm512_mul_pd(_mm512_loadu_pd(x), _mm512_set1_pd(b)));
}
inline __m512 term(__m512 acc, const float *x, float b) {
  return _mm512_add_ps(acc, _mm512_mul_ps(_mm512_loadu_ps(x), _mm512_set1_ps(b)));
}
// Lanes whose term range lo .. hi holds j.
inline __mmask8 lanesWith(const int32_t *lo, const int32_t *hi, int j, std::integral_constant<int, 8>) {
  const __m256i jv = _mm256_set1_epi32(j);
  return _mm256_cmple_epi32_mask(_mm256_loadu_si256(reinterpret_cast<const __m256i *>(lo)), jv) &
         _mm256_cmpge_epi32_mask(_mm256_loadu_si256(reinterpret_cast<const __m256i *>(hi)), jv);
}
inline __mmask16 lanesWith(const int32_t *lo, const int32_t *hi, int j, std::integral_constant<int, 16>) {
  const __m512i jv = _mm512_set1_epi32(j);
  return _mm512_cmple_epi32_mask(_mm512_loadu_si512(lo), jv) & _mm512_cmpge_epi32_mask(_mm512_loadu_si512(hi), jv);
}

// A block of R vectors whose outputs do not all have the same terms (the ends of the result):
// the terms all of them have are added as in sumBlock, the others lane by lane under a mask, each
// lane's own terms still in ascending j from zero.
template <bool Correlation, class T, int R>
void edgeBlock(const detail::Terms<Correlation> &t, const T *u, const T *v, T *y, int k0) {
  constexpr int L = 64 / sizeof(T), B = L * R;
  using V = typename Zmm<T>::V;
  int32_t lo[B], hi[B];
  int jMin = t.lo(k0), jMax = t.hi(k0), cLo = jMin, cHi = jMax;
  for (int l = 0; l < B; ++l) {
    lo[l] = t.lo(k0 + l), hi[l] = t.hi(k0 + l);
    jMin = lo[l] < jMin ? lo[l] : jMin, cLo = lo[l] > cLo ? lo[l] : cLo;
    jMax = hi[l] > jMax ? hi[l] : jMax, cHi = hi[l] < cHi ? hi[l] : cHi;
  }
  V acc[R];
#pragma GCC unroll 16
  for (int r = 0; r < R; ++r) acc[r] = V{};
  const auto masked = [&](int from, int to) {
    for (int j = from; j <= to; ++j) {
      const T *x = u + t.at(k0, j);
#pragma GCC unroll 16
      for (int r = 0; r < R; ++r) {
        const auto m = lanesWith(lo + r * L, hi + r * L, j, std::integral_constant<int, L>{});
        if (m) acc[r] = maskedTerm(acc[r], m, x + r * L, v[j]);
      }
    }
  };
  if (cLo > cHi) {
    masked(jMin, jMax);
  } else {
    masked(jMin, cLo - 1);
    for (int j = cLo; j <= cHi; ++j) {
      const T *x = u + t.at(k0, j);
#pragma GCC unroll 16
      for (int r = 0; r < R; ++r) acc[r] = term(acc[r], x + r * L, v[j]);
    }
    masked(cHi + 1, jMax);
  }
#pragma GCC unroll 16
  for (int r = 0; r < R; ++r) {
    if constexpr (sizeof(T) == 8) _mm512_storeu_pd(y + k0 + r * L, acc[r]);
    else _mm512_storeu_ps(y + k0 + r * L, acc[r]);
  }
}

// Whole blocks as sumBlock takes them where every output has the same terms, edgeBlock elsewhere.
template <bool Correlation, class T>
int blocks512(const T *u, int n1, const T *v, int n2, T *y, int k, int kEnd) {
  constexpr int L = 64 / sizeof(T), R = 8;
  const detail::Terms<Correlation> t{n1, n2};
  const auto uniform = [&](int k0, int count) {
    return t.lo(k0) == t.lo(k0 + count - 1) && t.hi(k0) == t.hi(k0 + count - 1);
  };
  for (; kEnd - k >= L * R; k += L * R) {
    if (uniform(k, L * R)) detail::sumBlock<Correlation, T, L, R>(t, u, v, y, k);
    else edgeBlock<Correlation, T, R>(t, u, v, y, k);
  }
  for (; kEnd - k >= L; k += L) {
    if (uniform(k, L)) detail::sumBlock<Correlation, T, L, 1>(t, u, v, y, k);
    else edgeBlock<Correlation, T, 1>(t, u, v, y, k);
  }
  return k;
}

// Stretches take the whole range when v is finite (inputs beyond u's ends read as zero then
// change no sum), else only the middle, where every output has all terms; blocks the rest.
template <bool Correlation, class T>
int run512(const T *u, int n1, const T *v, int n2, T *y, int k, int kEnd) {
  constexpr int L = 64 / sizeof(T);
  const auto blocks = [&](int from, int to) { return blocks512<Correlation, T>(u, n1, v, n2, y, from, to); };
  if (n2 < kStretchMinTaps || n2 > kStretchMaxTaps || kEnd - k < L * kStretchMinRows) return blocks(k, kEnd);
  // Over the ends a stretch adds n2 terms to every output: only where that is not much more than
  // the terms there are.
  if (n1 >= kStretchEndsRatio * n2 && allFinite(v, n2)) {
    stretchSums(Correlation, u, n1, v, n2, y, k, kEnd);
    return kEnd;
  }
  const int from = n2 - 1 > k ? n2 - 1 : k, to = n1 < kEnd ? n1 : kEnd;
  const int start = k + (from - k + L - 1) / L * L;  // whole vectors from k
  // The middle alone needs as many rows as the rows below it that each stretch builds.
  if (to - start >= L * kStretchMinRows && to - start >= L * n2) {
    blocks(k, start);
    stretchSums(Correlation, u, n1, v, n2, y, start, to);
    k = to;
  }
  return blocks(k, kEnd);
}

#pragma GCC pop_options

// What no whole vector covers is left to the caller's scalar loop.
template <class T>
int dispatch(bool correlation, const T *u, int n1, const T *v, int n2, T *y, int k, int kEnd) {
  const int have = processorVectorUnit();
  const int want = vectorUnitChoice();
  const int unit = want < have ? want : have;
  if (unit == 2)
    return correlation ? run512<true>(u, n1, v, n2, y, k, kEnd) : run512<false>(u, n1, v, n2, y, k, kEnd);
  if (unit == 1)
    return correlation ? run256<true>(u, n1, v, n2, y, k, kEnd) : run256<false>(u, n1, v, n2, y, k, kEnd);
  return k;
}

}  // namespace

int processorVectorUnit() { return static_cast<int>(simd::processorVectorUnit()); }

int &vectorUnitChoice() {
  static int choice = 2;
  return choice;
}

int sumRealDouble(bool correlation, const double *u, int n1, const double *v, int n2, double *y, int k, int kEnd) {
  return dispatch(correlation, u, n1, v, n2, y, k, kEnd);
}

int sumRealSingle(bool correlation, const float *u, int n1, const float *v, int n2, float *y, int k, int kEnd) {
  return dispatch(correlation, u, n1, v, n2, y, k, kEnd);
}

}  // namespace convcorr
