#include "square_ports.h"

#include <DSPTesCommon.h>

#include "linalg_build.h"

namespace linalg {

using namespace DSPTesCommon;

void setSquareInputDims(TesStruct *S, int port, const DimsInfo *info) {
  if (!tqSetInputPortDimensionInfo(S, port, info)) return;
  if (!isInputScalar(S, 0) && !isInputSquareMatrix(S, 0)) return raiseSharedError(S, "inputNotSquareMatrix");
  if (isOutputDynamicallySized(S, 0)) tqSetOutputPortMatrixDimensions(S, 0, info->dims[0], info->dims[0]);
}

void setSquareOutputDims(TesStruct *S, int port, const DimsInfo *info) {
  if (!tqSetOutputPortDimensionInfo(S, port, info)) return;
  const int *d = tqGetOutputPortDimensions(S, 0);
  const int nd = tqGetOutputPortNumDimensions(S, 0);
  if (!isOutputScalar(S, 0) && (nd != 2 || d[0] != d[1])) return raiseSharedError(S, "outputNotSquareMatrix");
  if (!isOutputScalar(S, 0) && isInputDynamicallySized(S, 0)) tqSetInputPortDimensionInfo(S, 0, info);
}

void propagateSquareComplexity(TesStruct *S, int port, int complexity, bool isOutput) {
  if (isOutput)
    tqSetOutputPortComplexSignal(S, port, complexity);
  else
    tqSetInputPortComplexSignal(S, port, complexity);
  const int ci = tqGetInputPortComplexSignal(S, 0);
  const int co = tqGetOutputPortComplexSignal(S, 0);
  if (ci == -1) {
    tqSetInputPortComplexSignal(S, 0, co);
  } else if (co == -1) {
    tqSetOutputPortComplexSignal(S, 0, ci);
  } else if (ci != co) {
    raiseSharedError(S, ci == 1 ? "outputNotComplexInCplx" : "outNotRealInReal");
  }
}

}  // namespace linalg
