// Data types of the block's quantities: the four fixed-point settings turned into word and
// fraction lengths. The getters report failures only through the error status.
#pragma once

#include <entry/fixpt_settings.h>
#include <multirate/multirate_common.h>
#include <tes.h>

namespace firinterp {

inline constexpr entry::FixptSettingsLayout kSettings{{13, 14, 15, "first coefficient"},
                                                      {16, 17, 18, "product output"},
                                                      {19, 20, 21, "accumulator"},
                                                      {-1, -1, -1, "state"},
                                                      {22, 23, 24, "output"},
                                                      25,
                                                      26,
                                                      4};

// Coefficient lengths: the coefficient port's, else the first-coefficient setting with the best
// precision of the largest coefficient.
void getCoefficientLengths(TesStruct *S, int *wordLength, int *fracLength);
void getProductOutputWordFracLength(TesStruct *S, int *wordLength, int *fracLength);
void getAccumulatorWordFracLength(TesStruct *S, int *wordLength, int *fracLength);
// FILTER_COEFF's type: the output's for floating-point input, else the coefficient setting's.
int getCoefficientDataTypeId(TesStruct *S);

inline constexpr multirate::OutputTypeRule kOutputTypeRule{22, 23, 24, getProductOutputWordFracLength,
                                                           getAccumulatorWordFracLength};

}  // namespace firinterp
