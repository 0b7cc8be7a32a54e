#include "interp_kernels.h"

#include <bit>
#include <cmath>
#include <cstdint>

namespace interp {

namespace {

// The NaN a NaN point gives (sign set, quiet), as the generated code writes it.
template <class T>
T pointNaN() {
  if constexpr (sizeof(T) == 8)
    return std::bit_cast<T>(UINT64_C(0xFFF8000000000000));
  else
    return std::bit_cast<T>(UINT32_C(0xFFC00000));
}

// The sample at a clipped point x of one channel (ch: its first sample).
template <class T>
inline T linear(const T *ch, int32_t nSamps, T x, int32_t k) {
  if (k == nSamps) return ch[k - 1];
  const T f = x - static_cast<T>(k);
  const T a = f * ch[k];
  const T b = (static_cast<T>(1) - f) * ch[k - 1];
  return a + b;
}

}  // namespace

template <class T>
void interpolate(T *out, const T *src, const T *pts, const InterpArgs &a, const T *filterData, int mode) {
  const bool fir = mode == 2 && filterData && a.filterRows > 0 && a.filterCols > 0;
  const int32_t hlen = fir ? a.filterRows / 2 : 0;
  const T *p = pts;
  for (int32_t c = 0; c < a.nChans; ++c) {
    const T *ch = src + static_cast<int64_t>(c) * a.nSamps;
    for (int32_t i = 0; i < a.nSampsI; ++i, ++p, ++out) {
      T x = *p;
      if (std::isnan(x)) {
        *out = pointNaN<T>();
        continue;
      }
      const T last = static_cast<T>(a.nSamps);
      x = x < static_cast<T>(1) ? static_cast<T>(1) : (last < x ? last : x);
      int32_t k = static_cast<int32_t>(x);
      // A sample count above 2^24 can round up in single precision: stay on the channel.
      if (k > a.nSamps) k = a.nSamps;
      if (k < 1) k = 1;
      // The FIR window (k - hlen .. k - hlen + filterRows - 1, 1-based k) must lie on the channel;
      // otherwise, as at the edges, interpolate linearly.
      if (!fir || k < hlen || a.nSamps - k < hlen || k - hlen + a.filterRows > a.nSamps) {
        *out = linear(ch, a.nSamps, x, k);
        continue;
      }
      const T f = x - static_cast<T>(k);
      int32_t phase = static_cast<int32_t>(f * static_cast<T>(a.filterCols));
      if (phase >= a.filterCols) phase = a.filterCols - 1;
      const T *taps = filterData + static_cast<int64_t>(phase) * a.filterRows;
      const T *s = ch + (k - hlen);
      T y = 0;
      for (int32_t j = 0; j < a.filterRows; ++j) y = s[j] * taps[j] + y;
      *out = y;
    }
    if (a.nChansI == 1) p = pts;
  }
}

template <class T>
RangeScan scanPoints(const T *pts, int64_t count, int32_t nSamps) {
  RangeScan r;
  const T last = static_cast<T>(nSamps);
  for (int64_t i = 0; i < count && r.second < 0; ++i) {
    const T x = pts[i];
    const int kind = x < static_cast<T>(1) ? 0 : (last < x ? 1 : -1);
    if (kind < 0) continue;
    if (r.first < 0)
      r.first = kind;
    else if (kind != r.first)
      r.second = kind;
  }
  return r;
}

template void interpolate<double>(double *, const double *, const double *, const InterpArgs &, const double *, int);
template void interpolate<float>(float *, const float *, const float *, const InterpArgs &, const float *, int);
template RangeScan scanPoints<double>(const double *, int64_t, int32_t);
template RangeScan scanPoints<float>(const float *, int64_t, int32_t);

}  // namespace interp
