// The interpolation kernels (linear and polyphase FIR) and the out-of-range scan of the points.
// Points count samples from 1; channels lie one after another in the buffers.
#pragma once

#include <cstdint>

namespace interp {

struct InterpArgs {
  int32_t nSamps = 0;   // samples per input channel
  int32_t nChans = 0;   // input channels
  int32_t nSampsI = 0;  // points per point channel
  int32_t nChansI = 0;  // point channels: 1 (shared by every channel) or nChans
  int32_t filterRows = 0;
  int32_t filterCols = 0;
};

// out gets nSampsI values per input channel. mode 1 linear, 2 FIR (filterData: filterCols
// columns of filterRows taps). Points outside 1 .. nSamps are clipped; a NaN point gives NaN.
template <class T>
void interpolate(T *out, const T *src, const T *pts, const InterpArgs &a, const T *filterData, int mode);

// Outcome of the range scan: which kinds occur, in the order they first occur.
struct RangeScan {
  int first = -1;   // 0 too small, 1 too big, -1 none
  int second = -1;  // the other kind when it occurs later
};
// Scans count points against 1 .. nSamps, stopping once both kinds have been seen.
template <class T>
RangeScan scanPoints(const T *pts, int64_t count, int32_t nSamps);

extern template void interpolate<double>(double *, const double *, const double *, const InterpArgs &, const double *, int);
extern template void interpolate<float>(float *, const float *, const float *, const InterpArgs &, const float *, int);
extern template RangeScan scanPoints<double>(const double *, int64_t, int32_t);
extern template RangeScan scanPoints<float>(const float *, int64_t, int32_t);

}  // namespace interp
