// The Levinson-Durbin block's shape: sizes, parameter checks and the propagation of
// dimensions, data types and complexity.
#include <DSPTesCommon.h>
#include <inherited_ports/inherited_ports.h>
#include <msgids/msg_id_build.h>

#include <algorithm>

#include "common/lpc_messages.h"
#include "levinson_fixpt.h"
#include "levinson_methods.h"
#include "levinson_params.h"

namespace lpc::levinson {

namespace {

using namespace DSPTesCommon;

constexpr unsigned kAcceptedTypes = 8791;
constexpr uint32_t kOptions = 0x23280002;

// A system object's ports have no lines: they count as connected.
bool inputConnected(TesStruct *S) { return kSystemObject || tqGetInputPortConnected(S, 0); }
bool outputConnected(TesStruct *S, int port) { return kSystemObject || tqGetOutputPortConnected(S, port); }

int rowsOf(const int *dims) { return dims[0]; }
int colsOf(const int *dims, int numDims) { return numDims >= 2 ? dims[1] : 1; }

// A and K are 1-D for one channel, rows x cols otherwise; an output already sized is checked.
void setADimensions(TesStruct *S, int port, int rows, int cols) {
  if (isOutputDynamicallySized(S, port)) {
    if (cols == 1)
      tqSetOutputPortVectorDimension(S, port, rows);
    else
      tqSetOutputPortMatrixDimensions(S, port, rows, cols);
    return;
  }
  int r = 0, c = 0;
  getOutportSamplesAndChannels(S, port, &r, &c);
  if (r != rows || c != cols) raiseError(S, "outAOutRSizeDiffer");
}

void setKDimensions(TesStruct *S, int port, int rows, int cols) {
  const int kRows = std::max(rows - 1, 1);
  if (isOutputDynamicallySized(S, port)) {
    if (cols == 1)
      tqSetOutputPortVectorDimension(S, port, kRows);
    else
      tqSetOutputPortMatrixDimensions(S, port, kRows, cols);
    return;
  }
  int r = 0, c = 0;
  getOutportSamplesAndChannels(S, port, &r, &c);
  if (r + 1 != rows) return raiseError(S, "outKOutRSizeMismatch");
  if (c != cols) raiseError(S, "outKOutRNumChansDiffer");
}

void setPDimensions(TesStruct *S, int port, int cols) {
  if (isOutputDynamicallySized(S, port)) {
    tqSetOutputPortVectorDimension(S, port, cols);
    return;
  }
  if (tqGetOutputPortWidth(S, port) != cols) raiseError(S, "outPChansDiffer");
}

// One fixed-point setting (mode, word length, fraction length at m, m+1, m+2).
void checkFixptSetting(TesStruct *S, int m, const char *name, const dspParamCheckerID &wordLength,
                       const dspParamCheckerID &fracLength) {
  if (!dspIsPopupParamValid(S, m, -2, 5)) return;
  const int mode = paramInt(S, m);
  if (mode < 0 || mode > 1) return;
  msgids::BaseMsgID fragment;
  if (!wordLength.check(S, m + 1,
                        msgids::buildMsgID(fragment, kSystemObject ? msgids::kCatalogSystemFragment
                                                                   : msgids::kCatalogBlockFragment,
                                           "mapBlkWordLength"),
                        PARAM_ERROR_MODE_SILENT, 0))
    return raiseSharedSettingError(S, "sgnFixptWdLenWrong1", name);
  if (mode != 0) return;
  msgids::BaseMsgID fracFragment;
  if (!fracLength.check(S, m + 2,
                        msgids::buildMsgID(fracFragment, kSystemObject ? msgids::kCatalogSystemFragment
                                                                       : msgids::kCatalogBlockFragment,
                                           "mapBlkFractionLength"),
                        PARAM_ERROR_MODE_SILENT, 0))
    raiseSharedSettingError(S, "fixptFracLenNotInt1", name);
}

}  // namespace

void mdlInitializeSizes(TesStruct *S) {
  if (!registerYFunctionParams(S, param::kCount)) return;
  tqSetModelReferenceSampleTimeInheritanceRule(S, 1);
  tqSetTesStateCompliance(S, 1);
  for (int i = 0; i < param::kCount; ++i) tqSetYFcnParamNotTunable(S, i);

  DimsInfo dynamic = tqGetDefaultDimsInfo();
  if (!tqSetNumInputPorts(S, 1)) return;
  if (!tqSetInputPortDimensionInfo(S, 0, &dynamic)) return;
  tqSetInputPortDataType(S, 0, -1);
  tqSetInputPortComplexSignal(S, 0, -1);
  tqSetInputPortFrameData(S, 0, -1);
  tqSetInputPortDirectFeedThrough(S, 0, 1);
  tqSetInputPortRequiredContiguous(S, 0, true);
  tqSetInputPortOptimOpts(S, 0, 1);
  tqSetInputPortOverWritable(S, 0, false);

  const int code = outputCode(S);
  const int outputs = numOutputs(code);
  if (!tqSetNumOutputPorts(S, outputs)) return;
  const int pPort = pPortIndex(code);
  for (int i = 0; i < outputs; ++i) {
    if (!tqSetOutputPortDimensionInfo(S, i, &dynamic)) return;
    tqSetOutputPortDataType(S, i, -1);
    tqSetOutputPortFrameData(S, i, 0);
    tqSetOutputPortOptimOpts(S, i, 1);
    tqSetOutputPortComplexSignal(S, i, i == pPort ? 0 : -1);
  }
  if (aPortIndex(code) >= 0) tqRegisterOutputPortMinMaxPrmIndices(S, aPortIndex(code), 4, 5);
  if (kPortIndex(code) >= 0) tqRegisterOutputPortMinMaxPrmIndices(S, kPortIndex(code), 6, 7);
  if (pPort >= 0) tqRegisterOutputPortMinMaxPrmIndices(S, pPort, 8, 9);
  // The order is the compiled length of the autocorrelation.
  inherited_ports::takeFixedSizeSignalsOnly(S);

  tqSetUserData(S, nullptr);
  tqSetNumDWork(S, -1);
  dspEnableVEL33PlusCodeGen(S);
  tqSetVELCG(S, true);
  tqSetNumSampleTimes(S, 1);
  tqSetOptions(S, kOptions);
}

void mdlCheckParameters(TesStruct *S) {
  if (!dspIsPopupParamValid(S, param::kOutputs, 1, 3)) return;
  if (!dspIsCheckboxParamValid(S, param::kPowerOutput)) return;
  if (!dspIsCheckboxParamValid(S, param::kZeroPowerCheck)) return;
  // Values at most 0 would select no output at all.
  if (!dspIsPopupParamValid(S, param::kOutputsOverride, 1, 6)) return;
  const dspParamCheckerID wordLength = dspGetWordLengthChecker(PRODUCT_PREFIX_DSP, 2, 128);
  const dspParamCheckerID fracLength = dspGetFracLengthChecker(PRODUCT_PREFIX_DSP);
  const struct {
    int mode;
    const char *name;
  } settings[] = {{param::kAMode, "first coefficient"},
                  {param::kKMode, "second coefficient"},
                  {param::kProductMode, "product output"},
                  {param::kAccumulatorMode, "accumulator"},
                  {param::kPMode, "output"}};
  for (const auto &s : settings) {
    if (hasError(S)) return;
    checkFixptSetting(S, s.mode, s.name, wordLength, fracLength);
  }
  if (hasError(S)) return;
  if (!dspIsPopupParamValid(S, param::kRounding, 1, 7)) return;
  dspIsPopupParamValid(S, param::kOverflow, 1, 2);
}

void mdlSetInputPortDimensionInfo(TesStruct *S, int port, const DimsInfo *info) {
  if (!tqSetInputPortDimensionInfo(S, port, info)) return;
  if (!inputConnected(S)) return;
  if (info->numDims > 2) return raiseSharedError(S, "inputNot1D2D");
  const int rows = rowsOf(info->dims), cols = colsOf(info->dims, info->numDims);
  const int code = outputCode(S);
  const int a = aPortIndex(code), k = kPortIndex(code), p = pPortIndex(code);
  if (k >= 0 && rows == 1) return raiseError(S, "outReflecNotAllowed");
  if (p >= 0) setPDimensions(S, p, cols);
  if (hasError(S)) return;
  if (a >= 0) setADimensions(S, a, rows, cols);
  if (hasError(S)) return;
  if (k >= 0) setKDimensions(S, k, rows, cols);
}

void mdlSetOutputPortDimensionInfo(TesStruct *S, int port, const DimsInfo *info) {
  if (!tqSetOutputPortDimensionInfo(S, port, info)) return;
  if (info->numDims > 2) return raiseSharedError(S, "outputNot1D2D");
  if (!outputConnected(S, port)) return;
  const int code = outputCode(S);
  const int a = aPortIndex(code), k = kPortIndex(code), p = pPortIndex(code);
  const int rows = info->numDims == 1 ? info->width : info->dims[0];
  const int cols = info->numDims == 1 ? 1 : info->dims[1];
  if (port == a) {
    if (!tqSetInputPortDimensionInfo(S, 0, info)) return;
    if (k >= 0) {
      if (rows == 1) return raiseError(S, "outATooFewSamps");
      setKDimensions(S, k, rows, cols);
    }
  } else if (port == k) {
    const int inRows = rows + 1;
    const bool ok = info->numDims == 1 ? tqSetInputPortMatrixDimensions(S, 0, inRows, 1) != 0
                                       : tqSetInputPortMatrixDimensions(S, 0, inRows, cols) != 0;
    if (!ok) return;
    if (a >= 0) setADimensions(S, a, inRows, cols);
  } else if (port == p) {
    if (a >= 0 && !isOutputDynamicallySized(S, a)) {
      int r = 0, c = 0;
      getOutportSamplesAndChannels(S, a, &r, &c);
      if (rows != c) return raiseError(S, "outPOutAWrongWidth");
    }
    if (k >= 0 && !isOutputDynamicallySized(S, k)) {
      int r = 0, c = 0;
      getOutportSamplesAndChannels(S, k, &r, &c);
      if (rows != c) raiseError(S, "outPOutKWrongWidth");
    }
    return;
  }
  if (hasError(S)) return;
  if (p >= 0) setPDimensions(S, p, cols);
}

void mdlSetDefaultPortDimensionInfo(TesStruct *S) {
  const int code = outputCode(S);
  const int a = aPortIndex(code), k = kPortIndex(code), p = pPortIndex(code);
  int ch = 1;
  if (p >= 0) {
    if (isOutputDynamicallySized(S, p)) {
      tqSetOutputPortMatrixDimensions(S, p, 1, 1);
    } else {
      int r = 0, c = 0;
      getOutportSamplesAndChannels(S, p, &r, &c);
      ch = tqGetOutputPortNumDimensions(S, p) == 1 || c == 1 ? tqGetOutputPortWidth(S, p) : r;
    }
  }
  int rr;
  if (k >= 0) {
    if (isOutputDynamicallySized(S, k)) tqSetOutputPortMatrixDimensions(S, k, ch < 2 ? 1 : 2, ch);
    rr = ch > 1 ? 3 : 2;
  } else {
    rr = ch < 2 ? 1 : 2;
  }
  if (isInputDynamicallySized(S, 0) && !tqSetInputPortMatrixDimensions(S, 0, rr, ch)) return;
  if (a >= 0 && isOutputDynamicallySized(S, a)) tqSetOutputPortMatrixDimensions(S, a, rr, ch);
}

void mdlSetInputPortDataType(TesStruct *S, int, int dataTypeId) {
  if (!dspIsDataTypeSupported(S, dataTypeId, PRODUCT_PREFIX_DSP, PORT_DIRECTION_INPUT, nullptr, kAcceptedTypes, 0))
    return;
  if (dataTypeId > 1) {
    if (!tqSetInputPortDataType(S, 0, dataTypeId)) return;
    return setOutputFixptTypes(S);
  }
  checkAndSetAllPortsToDblOrSngl(S, dataTypeId);
}

void mdlSetOutputPortDataType(TesStruct *S, int, int dataTypeId) {
  if (!dspIsDataTypeSupported(S, dataTypeId, PRODUCT_PREFIX_DSP, PORT_DIRECTION_OUTPUT, nullptr, kAcceptedTypes, 0))
    return;
  if (dataTypeId > 1) return raiseError(S, "fixptTypeBackPropNotSupport");
  checkAndSetAllPortsToDblOrSngl(S, dataTypeId);
}

void mdlSetPortComplexSignal(TesStruct *S, int, int complexity) {
  const int type = tqGetInputPortDataType(S, 0);
  if (type > 1 && complexity == 1) return raiseError(S, "cplxFixptTypesNotSupport");
  tqSetInputPortComplexSignal(S, 0, complexity);
  const int p = pPortIndex(outputCode(S));
  for (int i = 0; i < tqGetNumOutputPorts(S); ++i)
    if (i != p) tqSetOutputPortComplexSignal(S, i, complexity);
}

}  // namespace lpc::levinson
