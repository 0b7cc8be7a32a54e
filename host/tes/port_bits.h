// The port attribute word: frame data and dimensions mode as 2-bit fields.
#pragma once

#include <tes_record.h>

#include <cstdint>

namespace tes {

inline constexpr int kFrameShift = 3;
inline constexpr uint32_t kFrameMask = 3u << kFrameShift;
inline constexpr int kInputDimsModeShift = 10;   // variable: 0x400 set, 0x800 clear
inline constexpr int kOutputDimsModeShift = 13;  // variable: 0x2000 set, 0x4000 clear

// Frame data -1/0/1 stored as 3/0/1.
void setFrameBits(TesPort &p, int frame);
int frameFromBits(const TesPort &p);
// Dimensions mode -1/0/1 stored as a 2-bit signed field.
void setDimsModeBits(TesPort &p, bool input, int mode);
int dimsModeFromBits(const TesPort &p, bool input);

}  // namespace tes
