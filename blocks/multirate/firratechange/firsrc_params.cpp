#include "firsrc_params.h"

#include <DSPTesCommon.h>
#include <qy.h>

namespace firsrc {

int getInterpolationFactor(const TesStruct *S) { return paramInt(S, param::kInterpolationFactor); }
int getDecimationFactor(const TesStruct *S) { return paramInt(S, param::kDecimationFactor); }

int getCoefficientCount(const TesStruct *S) { return paramElementCount(S, param::kCoefficients); }

int getPhaseLength(const TesStruct *S) {
  const int L = getInterpolationFactor(S);
  return L > 0 ? getCoefficientCount(S) / L : 0;
}

// The coefficients are always the dialog's.
bool areCoefficientsComplex(TesStruct *S) {
  const qyArray *p = tqGetYFcnParam(S, param::kCoefficients);
  return p && qyGetNumberOfElements(p) > 0 && qyIsComplex(p);
}

bool isArbitraryFrameLength(const TesStruct *S) { return paramDouble(S, param::kArbitraryFrameLength) != 0.0; }

int numChannels(TesStruct *S) {
  if (!DSPTesCommon::isInputOriented(S, 0)) return 1;
  return tqGetInputPortDimensions(S, 0)[1];
}

}  // namespace firsrc
