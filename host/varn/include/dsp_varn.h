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
