// The analysis bank for real coefficients, several outputs per register block: both branches read
// one polyphase split of the input, each output's sum taken over the taps in ascending order as in
// the reference bank, so every output is the same bit for bit.
#pragma once

#include <cstdint>

namespace varn {

// Runs the whole bank (outputs, delay line, phase and tap index) and returns true, or returns
// false without touching anything for a layout it does not take: the short filter longer than the
// long one, or a polyphase length outside 1 .. 64. W is 1 for real data, 2 for complex data
// (interleaved; both parts are filtered by the same real coefficients).
bool analysisBankRealCoeffs(const double *x, double *outLong, double *outShort, double *delayLine,
                            const double *longCoeffs, const double *shortCoeffs, int32_t *tapIdx, int32_t *phaseIdx,
                            int32_t C, int32_t inLen, int32_t Kl, int32_t Ks, int W);
bool analysisBankRealCoeffs(const float *x, float *outLong, float *outShort, float *delayLine,
                            const float *longCoeffs, const float *shortCoeffs, int32_t *tapIdx, int32_t *phaseIdx,
                            int32_t C, int32_t inLen, int32_t Kl, int32_t Ks, int W);

// Caps the vector width the kernel picks (128, 256 or 512 bits; 0 lifts the cap) and returns the
// previous cap; the processor's own limit still applies. Lets every build be checked on one machine.
int limitAnalysisVectorBits(int bits);

}  // namespace varn
