#include "firdecim_params.h"

#include <DSPTesCommon.h>
#include <multirate/multirate_common.h>
#include <qy.h>

#include <climits>
#include <cmath>

namespace firdecim {

double paramDouble(const TesStruct *S, int index) {
  const qyArray *p = tqGetYFcnParam(S, index);
  if (!p || qyGetNumberOfElements(p) < 1) return 0.0;
  return qyGetScalar(p);
}

int paramInt(const TesStruct *S, int index) {
  const double v = paramDouble(S, index);
  if (std::isnan(v)) return 0;
  if (v >= static_cast<double>(INT_MAX)) return INT_MAX;
  if (v <= static_cast<double>(INT_MIN)) return INT_MIN;
  return static_cast<int>(v);
}

bool paramEmpty(const TesStruct *S, int index) {
  const qyArray *p = tqGetYFcnParam(S, index);
  return !p || qyGetNumberOfElements(p) < 1;
}

int getDecimationFactor(const TesStruct *S) { return paramInt(S, param::kDecimationFactor); }
int getInputOffset(const TesStruct *S) { return paramInt(S, param::kInputOffset); }

int getNumCoefficients(TesStruct *S) {
  if (coeffsFromPort(S)) {
    const int w = tqGetInputPortWidth(S, 1);
    return w < 0 ? 0 : w;
  }
  const qyArray *p = tqGetYFcnParam(S, param::kCoefficients);
  if (!p) return 0;
  const size_t n = qyGetNumberOfElements(p);
  return n > static_cast<size_t>(INT_MAX) ? INT_MAX : static_cast<int>(n);
}

bool areCoefficientsComplex(TesStruct *S) { return multirate::areCoefficientsComplex(S); }

int phaseLength(int numCoeffs, int decimFactor) {
  if (decimFactor <= 0 || numCoeffs <= 0) return 0;
  return static_cast<int>((static_cast<long long>(numCoeffs) + decimFactor - 1) / decimFactor);
}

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

bool isInputVariableSize(const TesStruct *S) { return tqGetInputPortDimensionsMode(S, 0) == 1; }

bool hasVariableFrameLength(const TesStruct *S) { return isInputVariableSize(S) || isArbitraryFrameLengthAllowed(S); }

int reducedInputOffset(const TesStruct *S) {
  const int D = getDecimationFactor(S);
  if (D <= 0) return 0;
  long long o = getInputOffset(S);
  o %= D;
  if (o < 0) o += D;
  return static_cast<int>(o);
}

int inputRows(TesStruct *S) {
  const int *d = tqGetInputPortDimensions(S, 0);
  return d ? d[0] : 0;
}

int inputCols(TesStruct *S) {
  if (!DSPTesCommon::isInputOriented(S, 0)) return 1;
  return tqGetInputPortDimensions(S, 0)[1];
}

int numChannels(TesStruct *S) {
  return isSampleInputProcessing(S) ? inputRows(S) * inputCols(S) : inputCols(S);
}

}  // namespace firdecim
