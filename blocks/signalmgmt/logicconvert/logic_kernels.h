// The element conversions of the logic conversion block.
#pragma once

#include <cstdint>

namespace logicconvert {

// The integer part of v stored in one byte: its low eight bits (2.7 gives 2, 257 gives 1,
// -1 gives 255); NaN and infinities give 0.
uint8_t toLogicByte(double v);

void boolToDouble(const uint8_t *u, double *y, long long n);
void doubleToBool(const double *u, uint8_t *y, long long n);
void singleToBool(const float *u, uint8_t *y, long long n);
void singleToDouble(const float *u, double *y, long long n);

}  // namespace logicconvert
