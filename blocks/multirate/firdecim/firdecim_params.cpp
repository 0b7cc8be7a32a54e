#include "firdecim_params.h"

#include <DSPTesCommon.h>
#include <multirate/multirate_common.h>

namespace firdecim {

int getDecimationFactor(const TesStruct *S) { return paramInt(S, param::kDecimationFactor); }
int getInputOffset(const TesStruct *S) { return paramInt(S, param::kInputOffset); }

int getNumCoefficients(TesStruct *S) { return multirate::coefficientCount(S, param::kCoefficients); }

bool areCoefficientsComplex(TesStruct *S) { return multirate::areCoefficientsComplex(S); }

bool isMultirateProcessing(const TesStruct *S) {
  return paramInt(S, param::kRateOption) != 1 && getDecimationFactor(S) != 1;
}

int getFIRDecimAlgorithmCode(TesStruct *S) {
  const bool oneTap = getPhaseLength(S) == 1;
  switch (filterStructure(S)) {
    case 2: return oneTap ? kTDFOneTap : kTDF;
    default: return oneTap ? kDFOneTap : kDF;
  }
}

bool isArbitraryFrameLengthAllowed(const TesStruct *S) {
  return !paramEmpty(S, param::kAllowArbitraryFrameLength) && paramDouble(S, param::kAllowArbitraryFrameLength) != 0.0;
}

bool hasVariableFrameLength(const TesStruct *S) { return isInputVariableSize(S) || isArbitraryFrameLengthAllowed(S); }

int reducedInputOffset(const TesStruct *S) {
  const int D = getDecimationFactor(S);
  if (D <= 0) return 0;
  long long o = getInputOffset(S);
  o %= D;
  if (o < 0) o += D;
  return static_cast<int>(o);
}

int numChannels(TesStruct *S) {
  return isSampleInputProcessing(S) ? inputRows(S) * inputCols(S) : inputCols(S);
}

}  // namespace firdecim
