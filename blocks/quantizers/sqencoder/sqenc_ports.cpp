// The scalar quantizer encoder's shape: sizes, parameter checks, the propagation of dimensions,
// data types and frame status, and the run-time parameters.
#include <DSPTesCommon.h>
#include <quantizers/encoder_shape.h>
#include <quantizers/quant_messages.h>
#include <quantizers/quant_types.h>
#include <quantizers/variable_size.h>

#include "sqenc_methods.h"
#include "sqenc_params.h"

namespace sqenc {

using namespace DSPTesCommon;
using quantizers::hasError;
using quantizers::raiseError;
using quantizers::raiseSharedError;

namespace {

constexpr unsigned kInputTypes = 8791;
constexpr unsigned kOutputTypes = 9047;
constexpr int kBoolean = 8;

bool isFloat(int type) { return type == 0 || type == 1; }

// The index type: the popup's, or output 0's once resolved.
int indexType(TesStruct *S) {
  const int resolved = tqGetOutputPortDataType(S, 0);
  return resolved >= 0 ? resolved : getIndexTypeFromPopup(S);
}

bool inPlace(TesStruct *S) {
  return bounded(S) && paramInt(S, param::kRangeAction) == 1 && !statusOn(S) && codebookInUse(S);
}

// A vector of `length` elements shaped like input refPort.
bool setVectorDimsLike(TesStruct *S, int port, int refPort, int length) {
  if (tqGetInputPortNumDimensions(S, refPort) == 1) return tqSetInputPortVectorDimension(S, port, length) != 0;
  const int *dims = tqGetInputPortDimensions(S, refPort);
  return dims[0] < 2 ? tqSetInputPortMatrixDimensions(S, port, 1, length) != 0
                     : tqSetInputPortMatrixDimensions(S, port, length, 1) != 0;
}

bool checkParam(TesStruct *S, int index, const char *fragmentKey) {
  dspParamCheckerID checker(PRODUCT_PREFIX_DSP);
  checker.setTypeCheck(PARAM_TYPE_NUMERIC);
  checker.setComplexityCheck(1);  // real values only: the run-time parameters are real
  msgids::BaseMsgID name;
  return checker.check(S, index, quantizers::fragment(name, fragmentKey), PARAM_ERROR_MODE_REPORT, 0) && !hasError(S);
}

bool isMatrix(const qyArray *a) { return qyGetM(a) > 1 && qyGetN(a) > 1; }

}  // namespace

int getBoundaryPointCount(TesStruct *S) {
  if (!fromDialog(S)) return tqGetInputPortWidth(S, 1);
  const qyArray *p = tqGetYFcnParam(S, boundaryParam(S));
  return p ? static_cast<int>(qyGetNumberOfElements(p)) : 0;
}

void getPartitionCounts(TesStruct *S, int *K, int *N) {
  *N = getBoundaryPointCount(S);
  if (!codebookInUse(S)) {
    *K = bounded(S) ? *N - 1 : *N + 1;
  } else if (fromDialog(S)) {
    const qyArray *p = tqGetYFcnParam(S, param::kCodebook);
    *K = p ? static_cast<int>(qyGetNumberOfElements(p)) : 0;
  } else {
    *K = tqGetInputPortWidth(S, 2);
  }
}

namespace {

void checkCellCountFitsIndexType(TesStruct *S) {
  int K = 0, N = 0;
  getPartitionCounts(S, &K, &N);
  int cells = K;
  if (K <= 0 && N > 0) cells = bounded(S) ? N - 1 : N + 1;
  if (quantizers::cellLimitOfIndexType(S, indexType(S)) < cells) raiseError(S, "bdryPtsExceedsIdxDtLn");
}

void checkBoundaryPointCount(TesStruct *S) {
  if (bounded(S) && getBoundaryPointCount(S) <= 1) return raiseError(S, "boundryPtsWrongBounded");
  checkCellCountFitsIndexType(S);
}

void checkPartitionLengths(TesStruct *S) {
  checkBoundaryPointCount(S);
  if (hasError(S)) return;
  if (!codebookInUse(S)) return checkCellCountFitsIndexType(S);
  int K = 0, N = 0;
  getPartitionCounts(S, &K, &N);
  if (bounded(S) && N != K + 1) return raiseError(S, "codebkLenNotNm1");
  if (!bounded(S) && K != N + 1) return raiseError(S, "codebkLenNotNp1");
  checkCellCountFitsIndexType(S);
}

}  // namespace

void mdlInitializeSizes(TesStruct *S) {
  if (!registerYFunctionParams(S, param::kCount)) return;
  tqSetModelReferenceSampleTimeInheritanceRule(S, 1);
  tqSetTesStateCompliance(S, 1);
  for (int i = 0; i < param::kCount; ++i) tqSetYFcnParamNotTunable(S, i);
  if (fromDialog(S)) {
    tqSetYFcnParamTunable(S, boundaryParam(S), 1);
    if (codebookInUse(S)) tqSetYFcnParamTunable(S, param::kCodebook, 1);
  }

  DimsInfo dynamic = tqGetDefaultDimsInfo();
  const int inputs = numInputPorts(S);
  if (!tqSetNumInputPorts(S, inputs)) return;
  const bool overwrite = inPlace(S);
  for (int port = 0; port < inputs; ++port) {
    if (!tqSetInputPortDimensionInfo(S, port, &dynamic)) return;
    tqSetInputPortFrameData(S, port, -1);
    tqSetInputPortDataType(S, port, -1);
    tqSetInputPortComplexSignal(S, port, 0);
    tqSetInputPortDirectFeedThrough(S, port, 1);
    tqSetInputPortOptimOpts(S, port, 1);
    tqSetInputPortRequiredContiguous(S, port, true);
    tqSetInputPortOverWritable(S, port, port == 0 && overwrite);
  }

  const int outputs = getOutputPortCount(S);
  if (!tqSetNumOutputPorts(S, outputs)) return;
  for (int port = 0; port < outputs; ++port) {
    if (!tqSetOutputPortDimensionInfo(S, port, &dynamic)) return;
    tqSetOutputPortFrameData(S, port, -1);
    tqSetOutputPortComplexSignal(S, port, 0);
    tqSetOutputPortOptimOpts(S, port, 1);
    tqSetOutputPortDataType(S, port, port == 0 ? getIndexTypeFromPopup(S) : port == statusPort(S) ? kBoolean : -1);
  }
  if (overwrite) {
    tqSetOutputPortOverwritesInputPort(S, 0, -1);
    if (errorOn(S)) {
      tqSetOutputPortOverwritesInputPort(S, errorPort(S), 0);
      if (codewordOn(S)) tqSetOutputPortOverwritesInputPort(S, 1, -1);
    } else {
      tqSetOutputPortOverwritesInputPort(S, 1, 0);
    }
  }

  // The boundary points and codebook size the cache at start: fixed-size signals only. A
  // variable-size signal's mode goes to every output.
  quantizers::fixParameterInputsSize(S);
  tqRegMdlSetInputPortDimensionsModeFcn(S, quantizers::followSignalDimensionsMode);
  quantizers::finishEncoderSizes(S);
}

void mdlCheckParameters(TesStruct *S) {
  if (!dspIsPopupParamValid(S, param::kSource, 1, 2)) return;
  if (!dspIsPopupParamValid(S, param::kPartitioning, 1, 2)) return;
  if (fromDialog(S)) {
    const bool simSizes = tqGetTesMode(S) == 1;
    const int bp = boundaryParam(S);
    int N = 0, K = 0;
    if (!(simSizes && quantizers::paramEmpty(S, bp))) {
      if (!checkParam(S, bp, "mapBlkBoundaryPoints")) return;
      const qyArray *p = tqGetYFcnParam(S, bp);
      if (isMatrix(p)) return raiseError(S, "wrongBoundaryPts");
      N = static_cast<int>(qyGetNumberOfElements(p));
      if (bounded(S) && N <= 1) return raiseError(S, "boundryPtsWrongBounded");
    }
    bool checkLimit = true;
    if (!codebookInUse(S)) {
      K = N < 1 ? 0 : bounded(S) ? N - 1 : N + 1;
    } else if (simSizes && quantizers::paramEmpty(S, param::kCodebook)) {
      K = 0;
      checkLimit = false;
    } else {
      if (!checkParam(S, param::kCodebook, "mapBlkCodebook")) return;
      const qyArray *c = tqGetYFcnParam(S, param::kCodebook);
      if (isMatrix(c)) return raiseError(S, "wrongCodebk");
      K = static_cast<int>(qyGetNumberOfElements(c));
      const bool pointsKnown = !(simSizes && quantizers::paramEmpty(S, bp));
      if (!bounded(S) && pointsKnown && K != N + 1) return raiseError(S, "codebkLenNotNp1");
      if (bounded(S) && pointsKnown && N != K + 1) return raiseError(S, "codebkLenNotNm1");
    }
    if (checkLimit && K > 0 && quantizers::cellLimitOfIndexType(S, getIndexTypeFromPopup(S)) < K)
      return raiseError(S, "bdryPtsExceedsIdxDtLn");
  }
  if (!dspIsPopupParamValid(S, param::kSearch, 1, 2)) return;
  if (!dspIsPopupParamValid(S, param::kTieRule, 1, 2)) return;
  if (!dspIsCheckboxParamValid(S, param::kCodewordOut)) return;
  if (!dspIsCheckboxParamValid(S, param::kErrorOut)) return;
  if (bounded(S)) {
    if (!dspIsCheckboxParamValid(S, param::kStatusOut)) return;
    if (!dspIsPopupParamValid(S, param::kRangeAction, 1, 3)) return;
  }
  if (!dspIsCheckboxParamValid(S, param::kUnused)) return;
  if (!dspIsPopupParamValid(S, param::kIndexType, 1, 7)) return;
  if (!dspIsPopupParamValid(S, param::kRounding, 1, 7)) return;
  dspIsPopupParamValid(S, param::kOverflow, 1, 2);
}

void mdlSetInputPortDimensionInfo(TesStruct *S, int port, const DimsInfo *info) {
  if (!tqSetInputPortDimensionInfo(S, port, info)) return;
  if ((port == 1 || port == 2) && isInputFullMatrix(S, port)) return raiseError(S, "boundCodebkFullMat");
  if (port == 1) {
    checkBoundaryPointCount(S);
    if (hasError(S)) return;
  }
  if (!fromDialog(S) && !isInputDynamicallySized(S, 1) &&
      (tqGetNumInputPorts(S) < 3 || !isInputDynamicallySized(S, 2))) {
    checkPartitionLengths(S);
    if (hasError(S)) return;
  }
  if (port == 0) {
    for (int out = 0; out < tqGetNumOutputPorts(S); ++out)
      if (isOutputDynamicallySized(S, out) && !tqSetOutputPortDimensionInfo(S, out, info)) return;
  }
}

void mdlSetOutputPortDimensionInfo(TesStruct *S, int, const DimsInfo *info) {
  for (int out = 0; out < tqGetNumOutputPorts(S); ++out)
    if (!tqSetOutputPortDimensionInfo(S, out, info)) return;
  if (isInputDynamicallySized(S, 0)) tqSetInputPortDimensionInfo(S, 0, info);
}

void mdlSetDefaultPortDimensionInfo(TesStruct *S) {
  if (isInputDynamicallySized(S, 0) && !tqSetInputPortMatrixDimensions(S, 0, 1, 1)) return;
  for (int out = 0; out < tqGetNumOutputPorts(S); ++out)
    if (isOutputDynamicallySized(S, out) && !tqSetOutputPortMatrixDimensions(S, out, 1, 1)) return;
  if (fromDialog(S)) return;
  if (tqGetNumInputPorts(S) == 3) {
    const bool dyn1 = isInputDynamicallySized(S, 1), dyn2 = isInputDynamicallySized(S, 2);
    if (dyn1 && dyn2) {
      if (!tqSetInputPortMatrixDimensions(S, 1, 1, 2)) return;
      if (!tqSetInputPortMatrixDimensions(S, 2, 1, bounded(S) ? 1 : 3)) return;
    } else if (dyn1) {
      const int length = tqGetInputPortWidth(S, 2) + (bounded(S) ? 1 : -1);
      // A codebook of no element (or, unbounded, of one) leaves no boundary point.
      if (length < 1) return raiseError(S, "codebkVecLenTooSmall");
      if (!setVectorDimsLike(S, 1, 2, length)) return;
      checkBoundaryPointCount(S);
      if (hasError(S)) return;
    } else if (dyn2) {
      const int N = tqGetInputPortWidth(S, 1);
      if (!setVectorDimsLike(S, 2, 1, bounded(S) ? N - 1 : N + 1)) return;
    }
  } else if (isInputDynamicallySized(S, 1) && !tqSetInputPortMatrixDimensions(S, 1, 1, 2)) {
    return;
  }
  checkPartitionLengths(S);
}

void mdlSetInputPortDataType(TesStruct *S, int, int type) {
  if (!dspIsDataTypeSupported(S, type, PRODUCT_PREFIX_DSP, PORT_DIRECTION_INPUT, nullptr, kInputTypes, 0)) return;
  if (!quantizers::spreadTypeToInputs(S, type)) return raiseSharedError(S, "insNotSameDataType");
  if (!isFloat(type)) {
    if (type == kBoolean) return raiseError(S, "boolInputNotAllowed");
    if (dspGetInputPortSignedStatus(S, 0) == 0) return raiseError(S, "inputUnsignedInt");
    if (!isInputPortSignedUnitSlopeZeroBiasFixpt(S, 0) && isDataTypeFixpt(S, type))
      return raiseSharedError(S, "fixptNotPowTwoSlopeZeroBias");
  }
  if (!quantizers::spreadTypeToValueOutputs(S, lastValuePort(S), type)) return raiseError(S, "inputsCodeQuantDiffer");
}

void mdlSetOutputPortDataType(TesStruct *S, int port, int type) {
  tqSetOutputPortDataType(S, port, type);
  if (!dspIsDataTypeSupported(S, type, PRODUCT_PREFIX_DSP, PORT_DIRECTION_OUTPUT, nullptr, kOutputTypes, 0)) return;
  if (port == 0) {
    if (type < 2 || type > 7) return raiseError(S, "indexTypeNotInt");
    return checkCellCountFitsIndexType(S);
  }
  if (port == statusPort(S)) return;
  if (!quantizers::spreadTypeToValueOutputs(S, lastValuePort(S), type)) return raiseError(S, "inputsCodeQuantDiffer");
  if (!isFloat(type)) {
    const bool isCodeword = port == codewordPort(S);
    if (type == kBoolean) return raiseError(S, isCodeword ? "outQBoolean" : "outErrBoolean");
    if (dspGetOutputPortSignedStatus(S, port) == 0) return raiseError(S, isCodeword ? "outQUnsignedInt" : "outErrUnsignedInt");
    if (!isOutputPortSignedUnitSlopeZeroBiasFixpt(S, port) && isDataTypeFixpt(S, type))
      return raiseSharedError(S, "fixptNotPowTwoSlopeZeroBias");
  }
  if (!quantizers::spreadTypeToInputs(S, type)) return raiseError(S, "inputsCodeQuantDiffer");
}

void mdlSetDefaultPortDataTypes(TesStruct *S) { quantizers::setEncoderDefaultPortDataTypes(S, lastValuePort(S)); }

void mdlSetWorkWidths(TesStruct *S) {
  const bool dialog = fromDialog(S);
  const int count = !dialog ? 0 : codebookInUse(S) ? 2 : 1;
  if (!tqSetNumRunTimeParams(S, count)) return raiseSharedError(S, "rtpAllocFailed");
  if (dialog) {
    const int type = tqGetInputPortDataType(S, 0);
    tqRegDlgParamAsRunTimeParam(S, boundaryParam(S), 0, "Boundary", type);
    if (codebookInUse(S)) tqRegDlgParamAsRunTimeParam(S, param::kCodebook, 1, "Codebook", type);
  }
  quantizers::carrySignalSizeToOutputs(S);
  if (!tqIsStandaloneRecord(S)) tqSupportsMultipleExecInstances(S, true);
}

}  // namespace sqenc
