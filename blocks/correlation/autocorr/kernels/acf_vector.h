// Double-precision steps of the FFT-domain autocorrelation on 512-bit vectors, each with the bits
// of its plain loop in acf_fltpt_kernels.h. Every function returns false, doing nothing, where the
// processor lacks the unit; the caller then runs the plain loop.
#pragma once

#include <correlation_fft/fft_types.h>

#include <cstdint>

namespace autocorr::kernels {

// The octaves of positions [lo, 2 lo) for lo = n/4 down to 16 of recoverDoubleLengthBitReversed
// (n >= 64), four pairs of positions at a time.
bool recoverOctavesVector(correlation_fft::creal_T *y, int32_t n, const double *table, int32_t step);

// buf[i] = (re^2 + im^2, 0) for i < count.
bool squaredMagnitudesVector(correlation_fft::creal_T *buf, int64_t count);

// out[l] = g * z[l].re for l < count.
bool scaledRealPartsVector(const correlation_fft::creal_T *z, double g, double *out, int32_t count);

// Tests compare the vector forms with the plain loops: false keeps every caller on the plain ones.
void setVectorStepsEnabled(bool enabled);

}  // namespace autocorr::kernels
