#include "firinterp_params.h"

#include <DSPTesCommon.h>
#include <multirate/multirate_common.h>
#include <qy.h>

#include <climits>
#include <cmath>

namespace firinterp {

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

int getInterpolationFactor(const TesStruct *S) { return paramInt(S, param::kInterpolationFactor); }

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

int phaseLength(int numCoeffs, int interpFactor) {
  if (interpFactor <= 0 || numCoeffs <= 0) return 0;
  return static_cast<int>((static_cast<long long>(numCoeffs) + interpFactor - 1) / interpFactor);
}

bool areCoefficientsComplex(TesStruct *S) { return multirate::areCoefficientsComplex(S); }

bool isMultirate(const TesStruct *S) { return !isSingleRateOption(S) && getInterpolationFactor(S) != 1; }

bool isInputVariableSize(const TesStruct *S) { return tqGetInputPortDimensionsMode(S, 0) == 1; }

int inputRows(TesStruct *S) {
  const int *d = tqGetInputPortDimensions(S, 0);
  return d ? d[0] : 0;
}

int inputCols(TesStruct *S) {
  if (!DSPTesCommon::isInputOriented(S, 0)) return 1;
  return tqGetInputPortDimensions(S, 0)[1];
}

int numChannels(TesStruct *S) { return isElementsAsChannels(S) ? inputRows(S) * inputCols(S) : inputCols(S); }

int frameSize(TesStruct *S) { return isElementsAsChannels(S) ? 1 : inputRows(S); }

}  // namespace firinterp
