// The vector quantizer encoder's shape: sizes, parameter checks, the propagation of dimensions,
// data types and frame status, and the run-time parameters.
#include <DSPTesCommon.h>
#include <quantizers/encoder_shape.h>
#include <quantizers/quant_messages.h>
#include <quantizers/quant_types.h>
#include <quantizers/variable_size.h>

#include <algorithm>

#include "vqenc_methods.h"
#include "vqenc_params.h"

namespace vqenc {

using namespace DSPTesCommon;
using quantizers::hasError;
using quantizers::raiseError;
using quantizers::raiseSharedError;

namespace {

constexpr int kBoolean = 8;

bool isFloat(int type) { return type == 0 || type == 1; }
// Outputs 1 and on (Q, then D) carry the inputs' type.
int lastValuePort(TesStruct *S) { return tqGetNumOutputPorts(S) - 1; }
bool oriented(TesStruct *S, int port, bool input) {
  return (input ? tqGetInputPortNumDimensions(S, port) : tqGetOutputPortNumDimensions(S, port)) >= 2;
}
int firstDim(TesStruct *S, int port, bool input) {
  if (oriented(S, port, input)) return (input ? tqGetInputPortDimensions(S, port) : tqGetOutputPortDimensions(S, port))[0];
  return input ? tqGetInputPortWidth(S, port) : tqGetOutputPortWidth(S, port);
}
int secondDim(TesStruct *S, int port, bool input) {
  if (oriented(S, port, input)) return (input ? tqGetInputPortDimensions(S, port) : tqGetOutputPortDimensions(S, port))[1];
  return 1;
}

int indexType(TesStruct *S) {
  const int resolved = tqGetOutputPortDataType(S, 0);
  return resolved >= 0 ? resolved : getIndexTypeFromPopup(S);
}

int getWeightLength(TesStruct *S) {
  if (!weighted(S)) return 0;
  if (weightsFromDialog(S)) {
    const qyArray *w = tqGetYFcnParam(S, param::kWeights);
    return w ? static_cast<int>(qyGetNumberOfElements(w)) : 0;
  }
  const int port = getWeightInputPort(S);
  return isInputDynamicallySized(S, port) ? 0 : tqGetInputPortWidth(S, port);
}

int qRows(TesStruct *S) { return qPort(S) < 0 || isOutputDynamicallySized(S, 1) ? 0 : firstDim(S, 1, false); }
int qCols(TesStruct *S) { return qPort(S) < 0 || isOutputDynamicallySized(S, 1) ? 0 : secondDim(S, 1, false); }
int outputWidth(TesStruct *S, int port) {
  return port < 0 || isOutputDynamicallySized(S, port) ? 0 : tqGetOutputPortWidth(S, port);
}

void checkCodewordCountFitsIndexType(TesStruct *S) {
  if (quantizers::cellLimitOfIndexType(S, indexType(S)) < getNumCodewords(S)) raiseError(S, "codewdsTypeMismatch");
}

void checkVqLengths(TesStruct *S) {
  int codeword = -1;
  if (codebookFromDialog(S)) {
    codeword = getCodewordLength(S);
  } else if (!isInputDynamicallySized(S, 1)) {
    codeword = firstDim(S, 1, true);
  }
  const int input = isInputDynamicallySized(S, 0) ? -1 : firstDim(S, 0, true);
  if (codeword >= 0 && input >= 0 && codeword != input) return raiseError(S, "inputUCodewdMismatch");
  if (!weighted(S)) return;
  const int wport = getWeightInputPort(S);
  if (wport >= 0 && isInputDynamicallySized(S, wport)) return;
  const int weights = getWeightLength(S);
  if (codeword >= 0 && codeword != weights) return raiseError(S, "codewdWhtLenDiffer");
  if (input >= 0 && input != weights) raiseError(S, "inputUWeightMismatch");
}

// Setting mode m with word and fraction lengths at m + 1, m + 2 checked when the mode is 0 or 1.
void checkFixptSetting(TesStruct *S, int m, const char *name, const dspParamCheckerID &wordLength,
                       const dspParamCheckerID &fracLength) {
  if (!dspIsPopupParamValid(S, m, -2, 5)) return;
  const int mode = paramInt(S, m);
  if (mode < 0 || mode > 1) return;
  msgids::BaseMsgID id;
  if (!wordLength.check(S, m + 1, quantizers::fragment(id, "mapBlkWordLength"), PARAM_ERROR_MODE_SILENT, 0))
    return quantizers::raiseSharedSettingError(S, "sgnFixptWdLenWrong1", name);
  if (mode != 0) return;
  if (!fracLength.check(S, m + 2, quantizers::fragment(id, "mapBlkFractionLength"), PARAM_ERROR_MODE_SILENT, 0))
    quantizers::raiseSharedSettingError(S, "fixptFracLenNotInt1", name);
}

void takeOutputDims(TesStruct *S, int port, const DimsInfo *info) {
  if (port >= 0 && isOutputDynamicallySized(S, port)) tqSetOutputPortDimensionInfo(S, port, info);
}

}  // namespace

int getCodewordLength(TesStruct *S) {
  if (codebookFromDialog(S)) {
    const qyArray *c = tqGetYFcnParam(S, param::kCodebook);
    return c ? static_cast<int>(qyGetM(c)) : 0;
  }
  return isInputDynamicallySized(S, 1) ? 0 : firstDim(S, 1, true);
}

int getNumCodewords(TesStruct *S) {
  if (codebookFromDialog(S)) {
    const qyArray *c = tqGetYFcnParam(S, param::kCodebook);
    return c ? static_cast<int>(qyGetN(c)) : 0;
  }
  return isInputDynamicallySized(S, 1) ? -1 : secondDim(S, 1, true);
}

int inputVectorLength(TesStruct *S) { return isInputDynamicallySized(S, 0) ? 0 : firstDim(S, 0, true); }
int numInputVectors(TesStruct *S) { return isInputDynamicallySized(S, 0) ? 0 : secondDim(S, 0, true); }

void productSetting(TesStruct *S, int *wl, int *fl) {
  const int mode = paramInt(S, param::kProductMode);
  *wl = *fl = 0;
  if (mode == 0) {
    *wl = paramInt(S, param::kProductMode + 1);
    *fl = paramInt(S, param::kProductMode + 2);
  } else if (mode == 2) {
    *wl = dspGetInputPortWordLength(S, 0);
    *fl = dspGetInputPortFracLength(S, 0);
  }
}

void accumulatorSetting(TesStruct *S, int *wl, int *fl) {
  const int mode = paramInt(S, param::kAccumulatorMode);
  *wl = *fl = 0;
  if (mode == 0) {
    *wl = paramInt(S, param::kAccumulatorMode + 1);
    *fl = paramInt(S, param::kAccumulatorMode + 2);
  } else if (mode == 2) {
    *wl = dspGetInputPortWordLength(S, 0);
    *fl = dspGetInputPortFracLength(S, 0);
  } else if (mode == 3) {
    productSetting(S, wl, fl);
  }
}

void mdlInitializeSizes(TesStruct *S) {
  if (!registerYFunctionParams(S, param::kCount)) return;
  tqSetModelReferenceSampleTimeInheritanceRule(S, 1);
  tqSetTesStateCompliance(S, 1);
  for (int i = 0; i < param::kCount; ++i) tqSetYFcnParamNotTunable(S, i);
  if (codebookFromDialog(S)) tqSetYFcnParamTunable(S, param::kCodebook, 1);
  if (weighted(S) && weightsFromDialog(S)) tqSetYFcnParamTunable(S, param::kWeights, 1);

  DimsInfo dynamic = tqGetDefaultDimsInfo();
  if (!tqSetNumInputPorts(S, numInputPorts(S))) return;
  for (int port = 0; port < numInputPorts(S); ++port) {
    if (!tqSetInputPortDimensionInfo(S, port, &dynamic)) return;
    tqSetInputPortFrameData(S, port, -1);
    tqSetInputPortDataType(S, port, -1);
    tqSetInputPortComplexSignal(S, port, 0);
    tqSetInputPortDirectFeedThrough(S, port, 1);
    tqSetInputPortOptimOpts(S, port, 1);
    tqSetInputPortRequiredContiguous(S, port, true);
    tqSetInputPortOverWritable(S, port, false);
  }
  if (!tqSetNumOutputPorts(S, numOutputPorts(S))) return;
  for (int port = 0; port < numOutputPorts(S); ++port) {
    if (!tqSetOutputPortDimensionInfo(S, port, &dynamic)) return;
    tqSetOutputPortFrameData(S, port, -1);
    tqSetOutputPortComplexSignal(S, port, 0);
    tqSetOutputPortOptimOpts(S, port, 1);
    tqSetOutputPortDataType(S, port, port == 0 ? getIndexTypeFromPopup(S) : -1);
  }
  quantizers::fixAllInputsSize(S);
  quantizers::finishEncoderSizes(S);
}

void mdlCheckParameters(TesStruct *S) {
  if (!dspIsPopupParamValid(S, param::kCodebookSource, 1, 2)) return;
  const bool simSizes = tqGetTesMode(S) == 1;
  int K = -1;
  if (codebookFromDialog(S) && !(simSizes && quantizers::paramEmpty(S, param::kCodebook))) {
    dspParamCheckerID checker(PRODUCT_PREFIX_DSP);
    checker.setTypeCheck(PARAM_TYPE_NUMERIC);
    checker.setComplexityCheck(1);  // real values only: the run-time parameter is real
    msgids::BaseMsgID name;
    if (!checker.check(S, param::kCodebook, quantizers::fragment(name, "mapBlkCodebook"), PARAM_ERROR_MODE_REPORT, 0) ||
        hasError(S))
      return;
    if (quantizers::cellLimitOfIndexType(S, getIndexTypeFromPopup(S)) < getNumCodewords(S))
      return raiseError(S, "codewdsTypeMismatch");
    K = getCodewordLength(S);
  }
  if (!dspIsPopupParamValid(S, param::kTieRule, 1, 2)) return;
  if (!dspIsPopupParamValid(S, param::kDistortion, 1, 2)) return;
  if (weighted(S)) {
    if (!dspIsPopupParamValid(S, param::kWeightSource, 1, 2)) return;
    if (weightsFromDialog(S) && !(simSizes && quantizers::paramEmpty(S, param::kWeights))) {
      dspParamCheckerID checker(PRODUCT_PREFIX_DSP);
      checker.setDimensionsCheck(PARAM_DIMS_VECTOR);
      checker.setComplexityCheck(1);
      msgids::BaseMsgID name;
      if (!checker.check(S, param::kWeights, quantizers::fragment(name, "mapBlkWeightingFactor"),
                         PARAM_ERROR_MODE_REPORT, 0) ||
          hasError(S))
        return;
      if (K >= 0 && static_cast<int>(qyGetNumberOfElements(tqGetYFcnParam(S, param::kWeights))) != K)
        return raiseError(S, "codewdWhtLenDiffer");
    }
  }
  if (!dspIsCheckboxParamValid(S, param::kOutputQ) || !dspIsCheckboxParamValid(S, param::kOutputD) ||
      !dspIsCheckboxParamValid(S, param::kUnused) || !dspIsPopupParamValid(S, param::kIndexType, 1, 7))
    return;
  const dspParamCheckerID wordLength = dspGetWordLengthChecker(PRODUCT_PREFIX_DSP, 2, 128);
  const dspParamCheckerID fracLength = dspGetFracLengthChecker(PRODUCT_PREFIX_DSP);
  checkFixptSetting(S, param::kProductMode, "product output", wordLength, fracLength);
  if (hasError(S)) return;
  checkFixptSetting(S, param::kAccumulatorMode, "accumulator", wordLength, fracLength);
  if (hasError(S)) return;
  if (!dspIsPopupParamValid(S, param::kRounding, 1, 7)) return;
  dspIsPopupParamValid(S, param::kOverflow, 1, 2);
}

void mdlSetInputPortDimensionInfo(TesStruct *S, int port, const DimsInfo *info) {
  if (!tqSetInputPortDimensionInfo(S, port, info)) return;
  if (port == 0) {
    const int M = numInputVectors(S);
    if (isOutputDynamicallySized(S, 0)) {
      const bool ok = info->numDims >= 2 ? tqSetOutputPortMatrixDimensions(S, 0, 1, M) != 0
                                         : tqSetOutputPortVectorDimension(S, 0, M) != 0;
      if (!ok) return;
    }
    takeOutputDims(S, qPort(S), info);
    if (dPort(S) >= 0 && isOutputDynamicallySized(S, dPort(S))) {
      const bool ok = info->numDims >= 2 ? tqSetOutputPortMatrixDimensions(S, dPort(S), 1, M) != 0
                                         : tqSetOutputPortVectorDimension(S, dPort(S), M) != 0;
      if (!ok) return;
    }
  }
  if (port == 1 && !codebookFromDialog(S)) {
    checkCodewordCountFitsIndexType(S);
    if (hasError(S)) return;
  }
  if (port == getWeightInputPort(S) && isInputFullMatrix(S, port)) return raiseError(S, "weightIdxQuantFullMat");
  checkVqLengths(S);
}

void mdlSetOutputPortDimensionInfo(TesStruct *S, int port, const DimsInfo *info) {
  if (!tqSetOutputPortDimensionInfo(S, port, info)) return;
  if (port == 0 || port == dPort(S)) {
    if (isOutputFullMatrix(S, port)) return raiseError(S, "weightIdxQuantFullMat");
    const int other = port == 0 ? dPort(S) : 0;
    if (other >= 0 && !tqSetOutputPortDimensionInfo(S, other, info)) return;
  } else if (port == qPort(S)) {
    if (isInputDynamicallySized(S, 0) && !tqSetInputPortDimensionInfo(S, 0, info)) return;
    const int K = getCodewordLength(S), rows = qRows(S);
    if (K > 0 && rows > 0 && K != rows) return raiseError(S, "codeWdBkLenDiffer");
    const int wport = getWeightInputPort(S);
    if (wport >= 0) {
      if (isInputDynamicallySized(S, wport)) {
        if (!tqSetInputPortMatrixDimensions(S, wport, info->numDims >= 2 ? info->dims[0] : info->width, 1)) return;
        checkVqLengths(S);
        if (hasError(S)) return;
      } else if (tqGetInputPortWidth(S, wport) != rows) {
        return raiseError(S, "inputWCodewdMismatch");
      }
    }
  }
  for (int out = 0; out < tqGetNumOutputPorts(S); ++out) {
    if (isOutputDynamicallySized(S, out)) continue;
    if (tqGetOutputPortNumDimensions(S, out) != info->numDims) return raiseError(S, "outputDimsDiffer");
    if (info->numDims >= 2 && tqGetOutputPortNumDimensions(S, out) >= 2 &&
        tqGetOutputPortDimensions(S, out)[1] != info->dims[1])
      return raiseError(S, "outputColsDiffer");
  }
}

void mdlSetDefaultPortDimensionInfo(TesStruct *S) {
  const int M = std::max({numInputVectors(S), qCols(S), outputWidth(S, 0), outputWidth(S, dPort(S)), 1});
  const int K = std::max({getWeightLength(S), getCodewordLength(S), qRows(S), inputVectorLength(S), 1});
  if (isInputDynamicallySized(S, 0) && !tqSetInputPortMatrixDimensions(S, 0, K, M)) return;
  if (!codebookFromDialog(S) && isInputDynamicallySized(S, 1) && !tqSetInputPortMatrixDimensions(S, 1, K, 1)) return;
  const int wport = getWeightInputPort(S);
  if (wport >= 0 && isInputDynamicallySized(S, wport) && !tqSetInputPortMatrixDimensions(S, wport, K, 1)) return;
  if (isOutputDynamicallySized(S, 0) && !tqSetOutputPortMatrixDimensions(S, 0, 1, M)) return;
  if (qPort(S) >= 0 && isOutputDynamicallySized(S, 1) && !tqSetOutputPortMatrixDimensions(S, 1, K, M)) return;
  if (dPort(S) >= 0 && isOutputDynamicallySized(S, dPort(S))) tqSetOutputPortMatrixDimensions(S, dPort(S), 1, M);
}

void mdlSetInputPortDataType(TesStruct *S, int port, int type) {
  if (!quantizers::spreadTypeToInputs(S, type)) return raiseSharedError(S, "insNotSameDataType");
  if (!isFloat(type)) {
    if (type == kBoolean) return raiseError(S, "boolInputNotAllowed");
    if (dspGetInputPortSignedStatus(S, 0) == 0) return raiseError(S, "inputUnsignedInt");
    if (!quantizers::isBinaryPointFixpt(S, type))
      return port == 2 ? raiseError(S, "wFixptNotPowTwoSlopeZeroBias") : raiseSharedError(S, "fixptNotPowTwoSlopeZeroBias");
  }
  if (!quantizers::spreadTypeToValueOutputs(S, lastValuePort(S), type)) return raiseError(S, "inputsCodeQuantDiffer");
}

void mdlSetOutputPortDataType(TesStruct *S, int port, int type) {
  tqSetOutputPortDataType(S, port, type);
  if (port == 0) {
    if (type < 2 || type > 7) return raiseError(S, "indexTypeNotInt");
    return checkCodewordCountFitsIndexType(S);
  }
  if (!quantizers::spreadTypeToValueOutputs(S, lastValuePort(S), type)) return raiseError(S, "outNotIdxNotSameType");
  if (!isFloat(type)) {
    const bool isQ = port == qPort(S);
    if (type == kBoolean) return raiseError(S, isQ ? "outQBoolean" : "outputDBoolean");
    if (dspGetOutputPortSignedStatus(S, port) == 0) return raiseError(S, isQ ? "outQUnsignedInt" : "outputDUInt");
    if (!quantizers::isBinaryPointFixpt(S, type))
      return raiseSharedError(S, "fixptNotPowTwoSlopeZeroBias");
  }
  if (!quantizers::spreadTypeToInputs(S, type)) return raiseSharedError(S, "insNotSameDataType");
}

void mdlSetDefaultPortDataTypes(TesStruct *S) { quantizers::setEncoderDefaultPortDataTypes(S, lastValuePort(S)); }

void mdlSetWorkWidths(TesStruct *S) {
  const int type = tqGetInputPortDataType(S, 0);
  const int count = (codebookFromDialog(S) ? 1 : 0) + (weightRtpIndex(S) >= 0 ? 1 : 0);
  if (!tqSetNumRunTimeParams(S, count)) return raiseSharedError(S, "rtpAllocFailed");
  if (codebookFromDialog(S)) tqRegDlgParamAsRunTimeParam(S, param::kCodebook, 0, "Codebook", type);
  if (weightRtpIndex(S) >= 0) tqRegDlgParamAsRunTimeParam(S, param::kWeights, weightRtpIndex(S), "Weight", type);
  if (!tqIsStandaloneRecord(S)) tqSupportsMultipleExecInstances(S, true);
}

}  // namespace vqenc
