// Data types of the rate converter's quantities: the four fixed-point settings turned into word
// and fraction lengths; failures only through the error status.
#pragma once

#include <entry/fixpt_settings.h>
#include <multirate/multirate_common.h>
#include <tes.h>

#include "build_messages.h"

namespace firsrc {

inline constexpr entry::FixptSettingsLayout kSettings{{11, 12, 13, "first coefficient"},
                                                      {14, 15, 16, "product output"},
                                                      {17, 18, 19, "accumulator"},
                                                      {-1, -1, -1, "state"},
                                                      {20, 21, 22, "output"},
                                                      23,
                                                      24,
                                                      4};

void getCoefficientWordFracLength(TesStruct *S, int *wordLength, int *fracLength);
void getProductOutputWordFracLength(TesStruct *S, int *wordLength, int *fracLength);
void getAccumWordFracLength(TesStruct *S, int *wordLength, int *fracLength);
// FILTER's type: the output's for floating-point input, else the coefficient setting's.
int getCoefficientDataTypeId(TesStruct *S);

inline constexpr multirate::OutputTypeRule kOutputTypeRule{20, 21, 22, getProductOutputWordFracLength,
                                                           getAccumWordFracLength, kSystemObject};

}  // namespace firsrc
