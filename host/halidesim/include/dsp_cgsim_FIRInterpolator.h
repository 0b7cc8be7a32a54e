// FIR interpolation for simulation through generated code, as an instance behind an 8-byte handle
// (the block's FIRInterpolatorLib work vector): LibCreate_FIRInterp makes the instance for the
// sizes and types, LibOutputs_FIRInterp filters one frame of every channel (output of channel c
// at outIdx + c*F*L, with the bits of the block's plain frame kernel), LibDestroy_FIRInterp frees
// it. The instance keeps each channel's history; the tap-delay argument is not read.
#pragma once

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

void LibCreate_FIRInterp(void *handle, int32_t frameSize, int32_t channels, int32_t L, int32_t phaseLength,
                         uint8_t singlePrecision, uint8_t complexInput, uint8_t complexCoeffs);
void LibOutputs_FIRInterp(void *handle, int32_t frameSize, int32_t channels, int32_t L, int32_t numCoeffs,
                          int32_t phaseLength, void *input, void *tapDelay, void *coeffs, void *output,
                          int32_t outIdx);
void LibDestroy_FIRInterp(void *handle);

#ifdef __cplusplus
}
#endif
