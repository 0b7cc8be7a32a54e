// The frequency domain's twiddle table: run-time parameter 0, "TwiddleTable", cos(2 pi i / N)
// for i < 3N/4 in the output's data type (one value 0 when N is 1).
#pragma once

#include <tes.h>

namespace convcorr {

void createTwiddleTable(TesStruct *S, int fftLen, int dataTypeId);

}  // namespace convcorr
