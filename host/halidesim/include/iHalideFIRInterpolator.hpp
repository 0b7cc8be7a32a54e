// Accelerated multirate FIR interpolation kernels. One entry point per type set (input and
// coefficient complexity, single or double precision); one call covers every channel of a step.
// Each output has the bits of the block's plain frame kernel: output m*L + j of a channel is
// x[m]*h_j[0], then h_j[t]*x[m-t] added for t = 1 .. P-1 in increasing t (past samples from the
// context), one IEEE operation at a time.
//
// Arguments: input (channel c at c*F), the polyphase buffer with every phase reversed (L phases
// of P), F, P, channels, L, tap delay (not used: the history lives in context), output (channel
// c at outIdx + c*F*L), context (per channel its P-1 past samples, oldest first; left holding the
// newest P-1 of history and frame), grain size (channels per parallel task; 0: on the calling
// thread), output index.
#pragma once

#include "iHalideFIRDecimator.h"

#ifndef __cplusplus
// C callers (generated code) see the entries as their code declares them: buffers as untyped
// pointers and the multithreading switch as a byte (same calling convention).
void halideTBBInit(int32_t *, int32_t, uint8_t);
#define HALIDE_FIR_INTERPOLATOR(suffix)                                                                     \
  void processHalide_firInterpolator##suffix(void *, void *, int32_t, int32_t, int32_t, int32_t, void *, void *, \
                                             void *, int32_t, int32_t);
HALIDE_FIR_INTERPOLATOR(RRS)
HALIDE_FIR_INTERPOLATOR(RCS)
HALIDE_FIR_INTERPOLATOR(CRS)
HALIDE_FIR_INTERPOLATOR(CCS)
HALIDE_FIR_INTERPOLATOR(RRD)
HALIDE_FIR_INTERPOLATOR(RCD)
HALIDE_FIR_INTERPOLATOR(CRD)
HALIDE_FIR_INTERPOLATOR(CCD)
#undef HALIDE_FIR_INTERPOLATOR

#else

#include <cstdint>

extern "C" {

// Stores the grain size that the interpolator calls receive: channels per task when the
// multithreading switch is on and there are several channels, else 0.
void halideTBBInit(int32_t *grainSize, int32_t channels, bool multithreading);

#define HALIDE_FIR_INTERPOLATOR(suffix, In, Coef, Out)                                                       \
  void processHalide_firInterpolator##suffix(const In *input, const Coef *flippedCoeffs, int32_t F, int32_t P, \
                                             int32_t channels, int32_t L, In *tapDelay, Out *output,          \
                                             In *context, int32_t grainSize, int32_t outIdx);
HALIDE_FIR_INTERPOLATOR(RRS, float, float, float)
HALIDE_FIR_INTERPOLATOR(RCS, float, HalideComplex32, HalideComplex32)
HALIDE_FIR_INTERPOLATOR(CRS, HalideComplex32, float, HalideComplex32)
HALIDE_FIR_INTERPOLATOR(CCS, HalideComplex32, HalideComplex32, HalideComplex32)
HALIDE_FIR_INTERPOLATOR(RRD, double, double, double)
HALIDE_FIR_INTERPOLATOR(RCD, double, HalideComplex64, HalideComplex64)
HALIDE_FIR_INTERPOLATOR(CRD, HalideComplex64, double, HalideComplex64)
HALIDE_FIR_INTERPOLATOR(CCD, HalideComplex64, HalideComplex64, HalideComplex64)
#undef HALIDE_FIR_INTERPOLATOR

}  // extern "C"

#endif  // __cplusplus
