// Accelerated multirate FIR decimation kernels. One entry point per type set (input and
// coefficient complexity, single or double precision). Each call filters `channels` consecutive
// channels of one frame (one channel per call in the block's run time, all channels in generated
// code) and gives every output bit for bit what the block's direct-form scalar kernel gives: the
// same terms in the same order (inputs of a decimation period in time order, newest sample of a
// phase first).
//
// Arguments: input (channel c at c*frameLength), coefficients with each polyphase row reversed
// (D rows of m), frameLength, m, channels, D, states (not used: the history lives in context),
// output (channel c at c*stride, where stride is the frame length when multirate, else the
// outputs this frame completes), context (per channel 2*D*m - 2 elements: the last D*(m-1)
// inputs, oldest first), sums (one running sum per channel), phase, coefficient index, selector
// (D entries, not read), output index, multirate, input offset misaligned. Phase, coefficient
// index, output index, context and sums are left ready for the next call.
#pragma once

#ifndef __cplusplus
// C callers (generated code) see the entry points as their code declares them: buffers as
// untyped pointers, sizes as unsigned words and the two flags as bytes (same calling convention).
#include <stdint.h>

#define HALIDE_FIR_DECIMATOR(suffix)                                                                           \
  void processHalide_firDecimator##suffix(void *, void *, uint32_t, uint32_t, uint32_t, uint32_t, void *, void *, \
                                          void *, void *, int32_t *, int32_t *, int32_t *, uint32_t *, uint8_t,  \
                                          uint8_t);
HALIDE_FIR_DECIMATOR(RRS)
HALIDE_FIR_DECIMATOR(RCS)
HALIDE_FIR_DECIMATOR(CRS)
HALIDE_FIR_DECIMATOR(CCS)
HALIDE_FIR_DECIMATOR(RRD)
HALIDE_FIR_DECIMATOR(RCD)
HALIDE_FIR_DECIMATOR(CRD)
HALIDE_FIR_DECIMATOR(CCD)
#undef HALIDE_FIR_DECIMATOR

#else

#include <cstdint>

struct HalideComplex32 {
  float re;
  float im;
};
struct HalideComplex64 {
  double re;
  double im;
};

extern "C" {

#define HALIDE_FIR_DECIMATOR(suffix, In, Coef, Out)                                                             \
  void processHalide_firDecimator##suffix(const In *input, const Coef *flippedCoeffs, int32_t frameLength,     \
                                          int32_t m, int32_t channels, int32_t D, void *states, Out *output,    \
                                          In *context, Out *sums, int32_t *phase, int32_t *coeffIdx,            \
                                          int32_t *selector, uint32_t *outIdx, bool multirate,                 \
                                          bool offsetMisaligned);
HALIDE_FIR_DECIMATOR(RRS, float, float, float)
HALIDE_FIR_DECIMATOR(RCS, float, HalideComplex32, HalideComplex32)
HALIDE_FIR_DECIMATOR(CRS, HalideComplex32, float, HalideComplex32)
HALIDE_FIR_DECIMATOR(CCS, HalideComplex32, HalideComplex32, HalideComplex32)
HALIDE_FIR_DECIMATOR(RRD, double, double, double)
HALIDE_FIR_DECIMATOR(RCD, double, HalideComplex64, HalideComplex64)
HALIDE_FIR_DECIMATOR(CRD, HalideComplex64, double, HalideComplex64)
HALIDE_FIR_DECIMATOR(CCD, HalideComplex64, HalideComplex64, HalideComplex64)
#undef HALIDE_FIR_DECIMATOR

}  // extern "C"

#endif  // __cplusplus
