#include "multirate/dialog_params.h"

#include <DSPTesCommon.h>
#include <qy.h>

namespace multirate::params {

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
