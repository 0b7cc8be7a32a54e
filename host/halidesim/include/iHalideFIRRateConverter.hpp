// Accelerated FIR rate conversion kernels. One entry point per type set; one call serves one or
// more channels, all from the same cycle position. Each output has the bits of the block's plain dot product: 0, then h_p[t]*x[n-t]
// added for t = 0 .. Lp-1 in increasing t, branch p and newest input n from the cycle tables.
//
// Arguments: input (F samples), the coefficients with every branch reversed (L branches of Lp),
// F, Lp, channels (consecutive: input at c*F, output at c*Q, context at c*(Lp-1)), L, M, IndexSelector, PolyphaseSelector, (unused), output (Q samples),
// context (the channel's Lp-1 past samples, oldest first; left holding the newest Lp-1), CPU
// flag, Q, the cycle position of the next input (0 .. M-1, advanced by F), a second phase word
// (kept), (unused).
#pragma once

#include "iHalideFIRDecimator.h"

#ifndef __cplusplus
// C callers (generated code) see the entries as their code declares them (same calling
// convention): buffers as untyped pointers, the last flag as a byte.
void halideInit(int32_t *);
#define HALIDE_FIR_RATE_CONVERTER(suffix)                                                                      \
  void processHalide_firRateConverter##suffix(void *, void *, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t,  \
                                              int32_t *, int32_t *, void *, void *, void *, int32_t, uint32_t,   \
                                              uint32_t *, uint32_t *, uint8_t);
HALIDE_FIR_RATE_CONVERTER(RRS)
HALIDE_FIR_RATE_CONVERTER(RCS)
HALIDE_FIR_RATE_CONVERTER(CRS)
HALIDE_FIR_RATE_CONVERTER(CCS)
HALIDE_FIR_RATE_CONVERTER(RRD)
HALIDE_FIR_RATE_CONVERTER(RCD)
HALIDE_FIR_RATE_CONVERTER(CRD)
HALIDE_FIR_RATE_CONVERTER(CCD)
#undef HALIDE_FIR_RATE_CONVERTER

#else

#include <cstdint>

extern "C" {

// Fills the flag that the rate-converter calls receive (1: the vector kernels of this processor).
void halideInit(int32_t *cpuFlag);

#define HALIDE_FIR_RATE_CONVERTER(suffix)                                                                       \
  void processHalide_firRateConverter##suffix(const void *input, const void *flippedCoeffs, uint32_t F,         \
                                              uint32_t Lp, uint32_t channels, uint32_t L, uint32_t M,          \
                                              const int32_t *indexSelector, const int32_t *polyphaseSelector,  \
                                              void *, void *output, void *context, int32_t cpuFlag, uint32_t Q, \
                                              uint32_t *phaseIdx, uint32_t *utilizedPsIdx, bool);
HALIDE_FIR_RATE_CONVERTER(RRS)
HALIDE_FIR_RATE_CONVERTER(RCS)
HALIDE_FIR_RATE_CONVERTER(CRS)
HALIDE_FIR_RATE_CONVERTER(CCS)
HALIDE_FIR_RATE_CONVERTER(RRD)
HALIDE_FIR_RATE_CONVERTER(RCD)
HALIDE_FIR_RATE_CONVERTER(CRD)
HALIDE_FIR_RATE_CONVERTER(CCD)
#undef HALIDE_FIR_RATE_CONVERTER

}  // extern "C"

#endif  // __cplusplus
