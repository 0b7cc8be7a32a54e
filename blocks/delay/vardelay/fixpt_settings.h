// Word and fraction lengths of the block's fixed-point settings.
#pragma once

#include <tes.h>

namespace vardelay {

// Accumulator polyval, product polyval, product output and multiplicand polyval: mode 0 the
// dialog lengths, mode 2 those of the data input, otherwise 0 and 0.
void getFixptParamWordFracLength(TesStruct *S, int modeIndex, int *wl, int *fl);
// Mode 3 takes the product output's lengths.
void getAccumWordFracLength(TesStruct *S, int *wl, int *fl);
// Mode 1 and 2 take the best-precision fraction length for v.
void getCoefficientWordFracLength(TesStruct *S, double v, bool isSigned, int *wl, int *fl);
// False when the setting does not name lengths (or the input is still untyped in mode 2).
bool getOutputWordFracLength(TesStruct *S, int *wl, int *fl);
bool outputTypeMatchesSettings(TesStruct *S);

}  // namespace vardelay
