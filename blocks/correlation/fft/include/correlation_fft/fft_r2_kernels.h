// In-place radix-2 complex FFTs over several channels, twiddle factors read from a cosine table.
//
// Channel c starts at complex element c * stride; a transform of length n (a power of two) uses
// elements 0 .. n-1 of its channel. The table holds cos(2 pi j / M) for j < 3M/4, M = n * step:
// factor j is (T[j*step], T[j*step + M/4]) = e^(-i 2 pi j/n); the inverse flag conjugates it.
// Neither direction scales by 1/n.
//
//   Dif: natural order in, bit-reversed order out.
//   Dit: bit-reversed order in, natural order out.
#pragma once

#include <cstdint>

#include "correlation_fft/fft_types.h"

namespace correlation_fft {

void fftR2DifTblsDouble(creal_T *y, int32_t nChans, int32_t stride, int32_t n, const double *table,
                        int32_t twiddleStep, int32_t isInverse);
void fftR2DifTblsSingle(creal32_T *y, int32_t nChans, int32_t stride, int32_t n, const float *table,
                        int32_t twiddleStep, int32_t isInverse);
void fftR2DitTblsDouble(creal_T *y, int32_t nChans, int32_t stride, int32_t n, const double *table,
                        int32_t twiddleStep, int32_t isInverse);
void fftR2DitTblsSingle(creal32_T *y, int32_t nChans, int32_t stride, int32_t n, const float *table,
                        int32_t twiddleStep, int32_t isInverse);

}  // namespace correlation_fft

namespace correlation_fft {

// The kernels run their butterflies on the processor's widest vector unit (256-bit, and 512-bit
// for double precision); false keeps them on the base instruction set (tests compare: the bits
// are the same).
void fftR2SetVectorUnitEnabled(bool enabled);
// The widest unit the kernels may use: 0 the base instruction set, 1 256-bit vectors, 2 also
// 512-bit vectors.
void fftR2SetVectorUnitLimit(int level);

}  // namespace correlation_fft
