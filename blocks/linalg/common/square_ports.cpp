#include "square_ports.h"

#include <DSPTesCommon.h>
#include <inherited_ports/inherited_ports.h>

#include "linalg_build.h"

namespace linalg {

using namespace DSPTesCommon;

namespace {

bool knownExtent(int n) { return n >= 0 && n != tes::kVariableSizeMarker; }

}  // namespace

bool outputIsSquareOfOrder(TesStruct *S, int port, int n) {
  if (!knownExtent(n) || isOutputDynamicallySized(S, port)) return true;
  const int nd = tqGetOutputPortNumDimensions(S, port);
  const int *d = tqGetOutputPortDimensions(S, port);
  for (int i = 0; i < nd; ++i)
    if (!knownExtent(d[i])) return true;
  if (n == 1) return isOutputScalar(S, port);
  return nd == 2 && d[0] == n && d[1] == n;
}

int inputOrder(TesStruct *S) {
  if (isInputDynamicallySized(S, 0) || tqGetInputPortNumDimensions(S, 0) < 1) return tes::kDynamicSize;
  return tqGetInputPortDimensions(S, 0)[0];
}

bool declareSquarePorts(TesStruct *S) {
  if (!tqSetNumInputPorts(S, 1)) return false;
  DimsInfo dynamic = tqGetDefaultDimsInfo();
  if (!tqSetInputPortDimensionInfo(S, 0, &dynamic)) return false;
  tqSetInputPortDataType(S, 0, -1);
  tqSetInputPortFrameData(S, 0, -1);
  tqSetInputPortComplexSignal(S, 0, -1);
  tqSetInputPortRequiredContiguous(S, 0, true);
  tqSetInputPortOptimOpts(S, 0, 1);
  tqSetInputPortDirectFeedThrough(S, 0, 1);
  tqSetInputPortOverWritable(S, 0, true);

  if (!tqSetNumOutputPorts(S, 1)) return false;
  if (!tqSetOutputPortDimensionInfo(S, 0, &dynamic)) return false;
  tqSetOutputPortDataType(S, 0, -1);
  tqSetOutputPortFrameData(S, 0, 0);
  tqSetOutputPortComplexSignal(S, 0, -1);
  tqSetOutputPortOptimOpts(S, 0, 1);
  tqSetOutputPortOverwritesInputPort(S, 0, 0);
  // The factorization runs over the compiled matrix.
  inherited_ports::takeFixedSizeSignalsOnly(S);
  return true;
}

void setSquareInputDims(TesStruct *S, int port, const DimsInfo *info) {
  if (!tqSetInputPortDimensionInfo(S, port, info)) return;
  if (!isInputScalar(S, 0) && !isInputSquareMatrix(S, 0)) return raiseSharedError(S, "inputNotSquareMatrix");
  // An output settled first, from the block it feeds, must already be the input's N x N: the
  // factorization writes N x N elements into it.
  if (!outputIsSquareOfOrder(S, 0, inputOrder(S))) return raiseSharedError(S, "outputNotSquareMatrix");
  if (isOutputDynamicallySized(S, 0)) tqSetOutputPortMatrixDimensions(S, 0, info->dims[0], info->dims[0]);
}

void setSquareOutputDims(TesStruct *S, int port, const DimsInfo *info) {
  if (!tqSetOutputPortDimensionInfo(S, port, info)) return;
  const int *d = tqGetOutputPortDimensions(S, 0);
  const int nd = tqGetOutputPortNumDimensions(S, 0);
  if (!isOutputScalar(S, 0) && (nd != 2 || d[0] != d[1])) return raiseSharedError(S, "outputNotSquareMatrix");
  if (!outputIsSquareOfOrder(S, 0, inputOrder(S))) return raiseSharedError(S, "outputNotSquareMatrix");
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
