// The frequency-domain generator's entry: builds CGConvCorrFrequencyDomain (rounding 3, overflow
// 0) and runs the code construction through it.
#pragma once

#include <tes.h>

namespace convcorr {

void generateFrequencyDomainCode(TesStruct *S, void *hostData);

}  // namespace convcorr
