// Double-precision radix-2 transforms of one channel on 512-bit vectors, for channels of 32
// elements or more. Every butterfly is the plain loop's, on the same operands and twiddle
// factors; only the schedule differs: the last (DIF) or first (DIT) three stages in registers,
// four 8-element blocks at a time, the others two or three stages per pass, block by block while
// a block fits the first-level cache.
#pragma once

#include <cstdint>

#include "correlation_fft/fft_types.h"

namespace correlation_fft::w512 {

// Natural order in, bit-reversed out (DIF), and bit-reversed in, natural out (DIT); table and step
// as the public kernels take them. n is a power of two, at least 32.
void difChannel(creal_T *x, int32_t n, const double *table, int32_t step, bool inverse);
void ditChannel(creal_T *x, int32_t n, const double *table, int32_t step, bool inverse);

}  // namespace correlation_fft::w512
