// Signal-processing run-time routines: the initial-condition copies of delay buffers. A buffer
// holds one segment of L elements per channel; an element is an opaque block of bytes.
#pragma once

#include <cstdint>

extern "C" {

// Every one of the count elements of buffer takes the one element ic.
void VKDSP_DelayCopyScalarICs(void *buffer, const void *ic, int32_t count, int32_t bytesPerElement);
// Elements 0 .. L-2 of every channel's segment take ic[0 .. L-2]; the last element is untouched.
void VKDSP_DelayCopyVectorICs(void *buffer, const void *ic, int32_t channels, int32_t L, int32_t bytesPerElement);
// Element j of channel c takes ic[c + j * inputWidth], j = 0 .. L-2.
void VKDSP_DelayCopy3DSampMatrixICs(void *buffer, const void *ic, int32_t channels, int32_t L,
                                    int32_t bytesPerElement, int32_t inputWidth);
// Element j of channel c takes ic[c + j * channels], j = 0 .. L-2.
void VKDSP_DelayCopy3DFrameMatrixICs(void *buffer, const void *ic, int32_t channels, int32_t L,
                                     int32_t bytesPerElement);

// Plain initial-condition copies (no segment layout). Every one of the count elements of buffer
// takes the one element ic.
void VKDSP_CopyScalarICs(void *buffer, const void *ic, int32_t count, int32_t bytesPerElement);
// Each of the channels segments of bytesPerChannel bytes takes the same bytesPerChannel bytes of ic.
void VKDSP_CopyVectorICs(void *buffer, const void *ic, int32_t channels, int32_t bytesPerChannel);
// The count elements of ic, in order.
void VKDSP_CopyMatrixICs(void *buffer, const void *ic, int32_t count, int32_t bytesPerElement);

}

// Two-channel filter banks (one routine per data/coefficient combination: DD real double, ZD
// complex double data with real coefficients, ZZ complex both, RR, CR, CC the single twins).
// Data blocks are channel-major; each filter holds 2K coefficients; states stream across calls.
extern "C" {

#define VKDSP_SBANK_DECL(suffix)                                                                             \
  void VKDSP_2ChSBank_DF_##suffix(const void *inLong, const void *inShort, void *out, void *longStates,     \
                                  void *shortStates, const void *longCoeffs, const void *shortCoeffs,       \
                                  int32_t *longIdx, int32_t *shortIdx, int32_t C, int32_t inLen, int32_t Kl, \
                                  int32_t Ks);
#define VKDSP_ABANK_DECL(suffix)                                                                          \
  void VKDSP_2ChABank_Fr_DF_##suffix(const void *in, void *outLong, void *outShort, void *delayLine,      \
                                     void *sums, const void *longCoeffs, const void *shortCoeffs,        \
                                     int32_t *tapIdx, int32_t *phaseIdx, int32_t C, int32_t inLen,       \
                                     int32_t Kl, int32_t Ks);
VKDSP_SBANK_DECL(DD) VKDSP_SBANK_DECL(ZD) VKDSP_SBANK_DECL(ZZ)
VKDSP_SBANK_DECL(RR) VKDSP_SBANK_DECL(CR) VKDSP_SBANK_DECL(CC)
VKDSP_ABANK_DECL(DD) VKDSP_ABANK_DECL(ZD) VKDSP_ABANK_DECL(ZZ)
VKDSP_ABANK_DECL(RR) VKDSP_ABANK_DECL(CR) VKDSP_ABANK_DECL(CC)
#undef VKDSP_SBANK_DECL
#undef VKDSP_ABANK_DECL

}
