// The polynomial to LSF/LSP block's shape: sizes, parameter checks, the propagation of
// dimensions and data types, work vectors and run-time parameters.
#include <DSPTesCommon.h>
#include <inherited_ports/inherited_ports.h>

#include "common/lpc_messages.h"
#include "common/first_coefficient_handlers.h"
#include "common/lpc_ports.h"
#include "kernels/poly_to_lsf_kernels.h"
#include "polytolsf_methods.h"
#include "polytolsf_params.h"

namespace lpc::polytolsf {

namespace {

using namespace DSPTesCommon;
using resource_core::BaseMsgID;

void setStatusDims(TesStruct *S, int numDims, int channels) {
  if (channels < 2)
    tqSetOutputPortVectorDimension(S, 1, 1);
  else
    setOutputDims(S, 1, numDims, 1, channels);
}

// Parameter 6 as P values (one channel) or P x C / P values (several); false with the error set.
bool checkUserValues(TesStruct *S, int order, int channels) {
  BaseMsgID name;
  fragment(name, "mapBlkUserDefinedLSFLSPValues");
  // Held values are real LSPs or LSFs: a complex vector would be copied part by part into the
  // real held vector, so it is refused here.
  dspParamCheckerID real(PRODUCT_PREFIX_DSP);
  real.setComplexityCheck(1);
  if (!real.check(S, param::kUserValues, name, PARAM_ERROR_MODE_REPORT, 0)) return false;
  dspParamCheckerID checker(PRODUCT_PREFIX_DSP);
  if (channels < 2) {
    checker.setDimensionsCheck(2);
    checker.setVectorSizeCheck(1, order);
    if (checker.check(S, param::kUserValues, name, PARAM_ERROR_MODE_SILENT, 0)) return true;
    raiseError(S, "lsfLspWrongSize");
    return false;
  }
  dspParam values(S, PRODUCT_PREFIX_DSP, param::kUserValues, name);
  if (hasError(S)) return false;
  if (values.getNumberOfDimensions() == 2 && values.getNumberOfRows() == order && values.getNumberOfColumns() == channels)
    return true;
  checker.setDimensionsCheck(2);
  checker.setVectorSizeCheck(1, order);
  if (checker.check(S, param::kUserValues, name, PARAM_ERROR_MODE_SILENT, 0)) return true;
  raiseError(S, "lsfLspWrongDim");
  return false;
}

}  // namespace

int countFallbackSlots(TesStruct *S) {
  const qyArray *p = tqGetYFcnParam(S, param::kUserValues);
  if (tqGetSimMode(S) == 1 && (!p || qyGetNumberOfElements(p) == 0)) return 1;
  BaseMsgID name;
  dspParam values(S, PRODUCT_PREFIX_DSP, param::kUserValues, fragment(name, "mapBlkUserDefinedLSFLSPValues"));
  if (!values.isValid()) return 1;
  const int rows = values.getNumberOfRows(), cols = values.getNumberOfColumns();
  return rows >= 2 && cols >= 2 ? cols : 1;
}

void mdlInitializeSizes(TesStruct *S) {
  if (!registerYFunctionParams(S, param::kCount)) return;
  tqSetModelReferenceSampleTimeInheritanceRule(S, 1);
  tqSetTesStateCompliance(S, 1);
  for (int i = 0; i < param::kCount; ++i) tqSetYFcnParamNotTunable(S, i);
  tqSetYFcnParamTunable(S, param::kSearchSteps, 1);
  tqSetYFcnParamTunable(S, param::kBisections, 1);
  DimsInfo dynamic = tqGetDefaultDimsInfo();
  if (!tqSetNumInputPorts(S, 1) || !tqSetInputPortDimensionInfo(S, 0, &dynamic)) return;
  tqSetInputPortComplexSignal(S, 0, 0);
  tqSetInputPortDirectFeedThrough(S, 0, 1);
  tqSetInputPortOverWritable(S, 0, false);
  tqSetInputPortDataType(S, 0, -1);
  tqSetInputPortFrameData(S, 0, -1);
  tqSetInputPortRequiredContiguous(S, 0, true);
  tqSetInputPortOptimOpts(S, 0, 1);
  const int outputs = hasStatus(S) ? 2 : 1;
  if (!tqSetNumOutputPorts(S, outputs)) return;
  for (int port = 0; port < outputs; ++port) {
    if (!tqSetOutputPortDimensionInfo(S, port, &dynamic)) return;
    tqSetOutputPortComplexSignal(S, port, 0);
    tqSetOutputPortDataType(S, port, port == 1 ? 8 : -1);
    tqSetOutputPortFrameData(S, port, 0);
    tqSetOutputPortOptimOpts(S, port, 1);
  }
  // The order is the compiled length of the polynomial.
  inherited_ports::takeFixedSizeSignalsOnly(S);
  tqSetNumDWork(S, -1);
  tqSetVELCG(S, true);
  tqSetNumSampleTimes(S, 1);
  tqSetModelReferenceNormalModeSupport(S, 2);
  tqSetOptions(S, holds(S) ? 0x21280022 : 0x21280002);
}

void mdlCheckParameters(TesStruct *S) {
  if (!dspIsPopupParamValid(S, param::kOutputKind, 1, 3)) return;
  dspParamCheckerID checker(PRODUCT_PREFIX_DSP);
  checker.setPresetChecks(1, 6, 1);
  checker.setValueCheck(7, 2.0, 0);
  BaseMsgID steps, bisections;
  fragment(steps, "mapBlkNumberOfSearchSteps");
  fragment(bisections, "mapBlkNumberOfBisections");
  if (!checker.check(S, param::kSearchSteps, steps, PARAM_ERROR_MODE_REPORT, 0)) return;
  checker.setValueCheck(PARAM_VALUE_AT_MOST, kMaxSearchSteps, 0);
  if (!checker.check(S, param::kSearchSteps, steps, PARAM_ERROR_MODE_REPORT, 0)) return;
  checker.setValueCheck(7, 0.0, 0);
  if (!checker.check(S, param::kBisections, bisections, PARAM_ERROR_MODE_REPORT, 0)) return;
  checker.setValueCheck(PARAM_VALUE_AT_MOST, kMaxBisections, 0);
  if (!checker.check(S, param::kBisections, bisections, PARAM_ERROR_MODE_REPORT, 0)) return;
  if (!dspIsPopupParamValid(S, param::kFirstCoefficient, 1, 4)) return;
  for (int i : {param::kStatusOutput, param::kHold, param::kUserHeld})
    if (!dspIsCheckboxParamValid(S, i)) return;
}

void mdlSetInputPortDimensionInfo(TesStruct *S, int port, const DimsInfo *info) {
  if (!tqSetInputPortDimensionInfo(S, port, info)) return;
  if (!inputConnected(S, 0)) return;
  int n = 0, c = 0;
  getInportSamplesAndChannels(S, 0, &n, &c);
  if (n == 1) return raiseError(S, "inChansTwoFewSamps");
  if (isOutputDynamicallySized(S, 0) && !setOutputDims(S, 0, info->numDims, n - 1, c)) return;
  if (hasStatus(S) && isOutputDynamicallySized(S, 1)) setStatusDims(S, info->numDims, c);
}

void mdlSetOutputPortDimensionInfo(TesStruct *S, int port, const DimsInfo *info) {
  if (!tqSetOutputPortDimensionInfo(S, port, info)) return;
  if (!outputConnected(S, port)) return;
  if (port == 0) {
    if (isInputDynamicallySized(S, 0) && !setInputDims(S, 0, info->numDims, dimsRows(info) + 1, dimsCols(info))) return;
  } else if (!isOutputVector(S, 1)) {
    return raiseError(S, "statOutNotSclOrVec");
  }
  if (hasStatus(S) && !isOutputDynamicallySized(S, 0) && !isOutputDynamicallySized(S, 1)) {
    int r = 0, c = 0;
    getOutportSamplesAndChannels(S, 0, &r, &c);
    if (c != tqGetOutputPortWidth(S, 1)) raiseError(S, "lpcAndStatChansDiffer");
  }
}

void mdlSetDefaultPortDimensionInfo(TesStruct *S) {
  if (isInputDynamicallySized(S, 0) && !tqSetInputPortMatrixDimensions(S, 0, 2, 1)) return;
  int n = 0, c = 0;
  getInportSamplesAndChannels(S, 0, &n, &c);
  for (int port = 0; port < tqGetNumOutputPorts(S); ++port) {
    if (isOutputDynamicallySized(S, port)) {
      tqSetOutputPortMatrixDimensions(S, port, 1, c);
    } else if (port == 1) {
      int r = 0, sc = 0;
      getOutportSamplesAndChannels(S, 1, &r, &sc);
      if (sc != c && tqGetOutputPortWidth(S, 1) != c) return raiseError(S, "inOutChannelsDiffer");
      if (r != 1 && sc != 1) return raiseError(S, "statOutTooManySamps");
    }
  }
}

void mdlSetInputPortDataType(TesStruct *S, int port, int type) {
  if (type != 0 && type != 1) return raiseError(S, "inTypeNotFloat");
  tqSetInputPortDataType(S, port, type);
  tqSetOutputPortDataType(S, 0, type);
}

void mdlSetOutputPortDataType(TesStruct *S, int port, int type) {
  if (type != 0 && type != 1) return raiseError(S, "lpcOutTypeNotFloat");
  tqSetOutputPortDataType(S, port, type);
  if (isInputDynamicallyTyped(S, 0)) tqSetInputPortDataType(S, 0, type);
}

void mdlSetDefaultPortDataTypes(TesStruct *S) {
  if (isInputDynamicallyTyped(S, 0)) tqSetInputPortDataType(S, 0, kSystemObject ? 0 : tsGetDefaultDataTypeFromBlockContext(S));
  if (isOutputDynamicallyTyped(S, 0)) tqSetOutputPortDataType(S, 0, tqGetInputPortDataType(S, 0));
}

void mdlSetInputPortFrameData(TesStruct *S, int port, int frame) { tqSetInputPortFrameData(S, port, frame); }

void mdlSetWorkWidths(TesStruct *S) {
  const int type = isInputSingle(S, 0) ? 1 : 0;
  int n = 0, c = 0;
  getInportSamplesAndChannels(S, 0, &n, &c);
  const int order = n - 1, m1 = kernels::g1Degree(order), m2 = kernels::g2Degree(order);
  const int k = holds(S) ? 5 : 4;
  const bool normalizing = normalizes(paramInt(S, param::kFirstCoefficient));
  if (!tqSetNumDWork(S, normalizing ? k : k - 1)) return;
  auto declare = [&](int index, const char *name, int width, bool state) {
    tqSetDWorkName(S, index, name);
    tqSetDWorkWidth(S, index, width);
    tqSetDWorkDataType(S, index, type);
    tqSetDWorkComplexSignal(S, index, 0);
    if (state)
      tqSetDWorkUsedAsDState(S, index, true);
    else
      tqSetDWorkUsageType(S, index, 2);
  };
  if (normalizing) declare(normalizedIndex(S), "NormalizedLPC", n, false);
  declare(0, "G1", m1 + 1, false);
  declare(1, "G2", order % 2 == 0 ? m1 + 1 : m2 + 1, false);
  declare(2, "Cheby", m1 + 1, false);
  int rtps = 2;
  if (userHeld(S)) {
    if (!checkUserValues(S, order, c)) return;
    rtps = 3;
  }
  if (!tqSetNumRunTimeParams(S, rtps)) return raiseSharedError(S, "rtpAllocFailed");
  if (holds(S)) declare(heldIndex(), "Old_LSP", countFallbackSlots(S) * order, true);
  BaseMsgID steps, bisections;
  dspParam stepsParam(S, PRODUCT_PREFIX_DSP, param::kSearchSteps, fragment(steps, "mapBlkNumberOfSearchSteps"));
  if (hasError(S)) return;
  tqRegDlgParamAsRunTimeParam(S, param::kSearchSteps, 0, "NSteps", 6);
  dspParam bisectParam(S, PRODUCT_PREFIX_DSP, param::kBisections, fragment(bisections, "mapBlkNumberOfBisections"));
  if (hasError(S)) return;
  tqRegDlgParamAsRunTimeParam(S, param::kBisections, 1, "NBisects", 6);
  if (userHeld(S)) tqRegDlgParamAsRunTimeParam(S, param::kUserValues, 2, "PrevLSP", type);
  if (!hasError(S) && !tqIsStandaloneRecord(S)) tqSupportsMultipleExecInstances(S, true);
}

}  // namespace lpc::polytolsf
