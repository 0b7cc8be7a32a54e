// Data types of the block's quantities: the four fixed-point settings (coefficients, product
// output, accumulator, output) turned into word and fraction lengths, and the type ids derived
// from them. The getters report failures only through the error status; callers test it.
#pragma once

#include <entry/fixpt_settings.h>
#include <multirate/multirate_common.h>
#include <tes.h>

namespace firdecim {

inline constexpr entry::FixptSettingsLayout kSettings{{15, 16, 17, "first coefficient"},
                                                      {18, 19, 20, "product output"},
                                                      {21, 22, 23, "accumulator"},
                                                      {-1, -1, -1, "state"},
                                                      {24, 25, 26, "output"},
                                                      27,
                                                      28,
                                                      4};

// Coefficient lengths: those of the coefficient port when the coefficients come from it, else
// the first-coefficient setting with the best precision of the largest coefficient.
void getCoefficientLengths(TesStruct *S, int *wordLength, int *fracLength);
void getFirDecimProductOutputWordFracLength(TesStruct *S, int *wordLength, int *fracLength);
void getFirDecimAccumulatorWordFracLength(TesStruct *S, int *wordLength, int *fracLength);
void getFirDecimAccumulatorInternalRule(TesStruct *S, int *wordLength, int *fracLength);
// Any input that is not double or single (fixed point or a built-in integer) takes the
// fixed-point types: the run-time cache binds its accumulator and states with them.
bool hasFixedPointInput(TesStruct *S);
// Floating-point input: the output's type; fixed-point input: the accumulator's.
int getAccumulatorDataTypeId(TesStruct *S);
// FILT's type: the output's for floating-point input, else the coefficient setting's.
int getCoefficientDataTypeId(TesStruct *S);
// The output setting (mode 24, lengths 25 and 26) and the rules behind its modes 3 and 4.
inline constexpr multirate::OutputTypeRule kOutputTypeRule{24, 25, 26, getFirDecimProductOutputWordFracLength,
                                                           getFirDecimAccumulatorWordFracLength};

}  // namespace firdecim
