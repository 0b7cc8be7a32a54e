#include "multirate/dialog_params.h"

#include <DSPTesCommon.h>
#include <qy.h>

#include <climits>
#include <cmath>

namespace multirate::params {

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

int paramElementCount(const TesStruct *S, int index) {
  const qyArray *p = tqGetYFcnParam(S, index);
  if (!p) return 0;
  const size_t n = qyGetNumberOfElements(p);
  return n > static_cast<size_t>(INT_MAX) ? INT_MAX : static_cast<int>(n);
}

int phaseLength(int count, int factor) {
  if (factor <= 0 || count <= 0) return 0;
  return static_cast<int>((static_cast<long long>(count) + factor - 1) / factor);
}

bool isInputVariableSize(const TesStruct *S) { return tqGetInputPortDimensionsMode(S, 0) == 1; }

int inputRows(TesStruct *S) {
  const int *d = tqGetInputPortDimensions(S, 0);
  return d ? d[0] : 0;
}

int inputCols(TesStruct *S) {
  if (!DSPTesCommon::isInputOriented(S, 0)) return 1;
  return tqGetInputPortDimensions(S, 0)[1];
}

bool isFilterObjectSource(const TesStruct *S, const FilterObjectParams &p) {
  const int source = paramInt(S, p.source);
  return source == p.objectSource || source == p.objectVariableSource;
}

}  // namespace multirate::params
