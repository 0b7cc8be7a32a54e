// The block LMS filter's shape, parameter checks, port propagation and work widths.
#include <DSPTesCommon.h>
#include <inherited_ports/inherited_ports.h>

#include "common/port_dims.h"
#include "blms_params.h"

namespace blms {

namespace {

using namespace DSPTesCommon;

constexpr unsigned kFloatTypes = 3;      // double and single
constexpr unsigned kControlTypes = 0x1FF;  // built-in types 0..8
constexpr uint32_t kOptions = 0x25280022;

using adaptive::dimsOf;

void setInputPort(TesStruct *S, int port, bool signal) {
  const DimsInfo scalar = adaptive::scalarDims();
  const DimsInfo dynamic = tqGetDefaultDimsInfo();
  tqSetInputPortDimensionInfo(S, port, signal ? &dynamic : &scalar);
  tqSetInputPortDataType(S, port, -1);
  tqSetInputPortComplexSignal(S, port, signal ? -1 : 0);
  tqSetInputPortFrameData(S, port, -1);
  tqSetInputPortDirectFeedThrough(S, port, 1);
  tqSetInputPortRequiredContiguous(S, port, true);
  tqSetInputPortOverWritable(S, port, false);
}

void setWeightsOutputDimensions(TesStruct *S, int numDims) {
  const int L = getFilterLength(S);
  const int dims[2] = {L, 1};
  const DimsInfo d = dimsOf(numDims == 2 ? 2 : 1, dims, L);
  tqSetOutputPortDimensionInfo(S, 2, &d);
}

bool check(TesStruct *S, const dspParamCheckerID &c, int index, const char *fragmentKey) {
  resource_core::BaseMsgID name;
  return c.check(S, index, fragment(name, fragmentKey), 0, 0) && !hasError(S);
}

int numDataInputs(const TesStruct *S) { return 2 + (isStepSizeFromPort(S) ? 1 : 0); }

}  // namespace

void mdlInitializeSizes(TesStruct *S) {
  if (!inherited_ports::registerNonTunableParams(S, param::kCount)) return;
  tqSetYFcnParamTunable(S, param::kLeakage, 1);
  tqSetYFcnParamTunable(S, param::kStepSize, isStepSizeFromPort(S) ? 0 : 1);

  const int s = isStepSizeFromPort(S) ? 1 : 0;
  const int a = paramOn(S, param::kAdapt) ? 1 : 0;
  const int r = paramOn(S, param::kResetMode) ? 1 : 0;
  if (!tqSetNumInputPorts(S, 2 + s + a + r)) return;
  for (int port = 0; port < 2 + s + a + r; ++port) {
    setInputPort(S, port, port < 2);
    tqSetInputPortOptimOpts(S, port, port == 2 + s + a && r ? 0 : 1);
    // The frame is cut into blocks of B samples, fixed with the compiled frame length: every
    // input takes fixed-size signals only.
    tqSetInputPortDimensionsMode(S, port, 0);
  }
  const bool weights = paramOn(S, param::kWeightsOutput);
  if (!tqSetNumOutputPorts(S, weights ? 3 : 2)) return;
  const DimsInfo dynamic = tqGetDefaultDimsInfo();
  for (int port = 0; port < (weights ? 3 : 2); ++port) {
    tqSetOutputPortDimensionInfo(S, port, &dynamic);
    tqSetOutputPortDataType(S, port, -1);
    tqSetOutputPortComplexSignal(S, port, -1);
    tqSetOutputPortFrameData(S, port, port == 2 ? 0 : -1);
    tqSetOutputPortOptimOpts(S, port, 1);
  }
  if (!tqSetNumDWork(S, -1)) return;
  tqSetModelReferenceNormalModeSupport(S, 2);
  tqSetVELCG(S, true);
  tqSetNumSampleTimes(S, 1);
  tqSetOptions(S, kOptions);
}

void mdlInitializeSampleTimes(TesStruct *S) {
  tqSetSampleTime(S, 0, -1.0);
  tqSetOffsetTime(S, 0, 1.0);
}

void mdlCheckParameters(TesStruct *S) {
  dspParamCheckerID lengths = dspGetIntegerValuedScalarChecker(PRODUCT_PREFIX_DSP);
  lengths.setTypeCheck(6);
  lengths.setValueCheck(5, 0.0, 0);
  if (!check(S, lengths, param::kFilterLength, "mapBlkFilterLength")) return;
  if (!check(S, lengths, param::kBlockSize, "mapBlkBlockSize")) return;
  if (!dspIsPopupParamValid(S, param::kStepSizeSource, 1, 2)) return;
  if (!isStepSizeFromPort(S)) {
    dspParamCheckerID mu(PRODUCT_PREFIX_DSP);
    mu.setTypeCheck(6);
    mu.setDimensionsCheck(1);
    mu.setComplexityCheck(1);
    mu.setValueCheck(7, 0.0, 0);
    mu.setValueClassCheck(2);
    if (!check(S, mu, param::kStepSize, "mapBlkStepSizeMu")) return;
  }
  dspParamCheckerID leak(PRODUCT_PREFIX_DSP);
  leak.setDimensionsCheck(1);
  leak.setComplexityCheck(1);
  leak.setTypeCheck(6);
  leak.setValueCheck(9, 0.0, 1.0, 0);
  if (!check(S, leak, param::kLeakage, "mapBlkLeakageFactor")) return;
  dspParamCheckerID weights(PRODUCT_PREFIX_DSP);
  weights.setTypeCheck(6);
  weights.setDimensionsCheck(2);
  weights.setValueClassCheck(2);
  if (!check(S, weights, param::kInitialWeights, "mapBlkInitialValueOfFilterWeights")) return;
  if (!dspIsCheckboxParamValid(S, param::kAdapt)) return;
  if (!dspIsPopupParamValid(S, param::kResetMode, 0, 4)) return;
  dspIsCheckboxParamValid(S, param::kWeightsOutput);
}

void mdlSetInputPortDimensionInfo(TesStruct *S, int port, const DimsInfo *info) {
  if (!tqSetInputPortDimensionInfo(S, port, info)) return;
  if (info->numDims >= 2 && info->dims[1] > 1) return raiseError(S, "dataInputsNotSclOrColVec");
  if (port <= 1) tqSetInputPortDimensionInfo(S, 1 - port, info);
  tqSetOutputPortDimensionInfo(S, 0, info);
  tqSetOutputPortDimensionInfo(S, 1, info);
  if (paramOn(S, param::kWeightsOutput)) setWeightsOutputDimensions(S, info->numDims);
}

void mdlSetOutputPortDimensionInfo(TesStruct *S, int port, const DimsInfo *info) {
  if (!tqSetOutputPortDimensionInfo(S, port, info)) return;
  if (info->numDims >= 2 && info->dims[1] > 1) return raiseError(S, "outputNotSclOrColVec");
  if (port <= 1) {
    tqSetOutputPortDimensionInfo(S, 1 - port, info);
    tqSetInputPortDimensionInfo(S, 0, info);
    tqSetInputPortDimensionInfo(S, 1, info);
    if (paramOn(S, param::kWeightsOutput)) setWeightsOutputDimensions(S, info->numDims);
  } else if (info->width != paramInt(S, param::kFilterLength)) {
    raiseError(S, "weightOutDimsWrong");
  }
}

void mdlSetDefaultPortDimensionInfo(TesStruct *S) {
  const DimsInfo scalar = adaptive::scalarDims();
  const bool dyn[4] = {isInputDynamicallySized(S, 0), isInputDynamicallySized(S, 1), isOutputDynamicallySized(S, 0),
                       isOutputDynamicallySized(S, 1)};
  auto set = [&](int k, const DimsInfo *d) {
    if (k < 2) tqSetInputPortDimensionInfo(S, k, d);
    else tqSetOutputPortDimensionInfo(S, k - 2, d);
  };
  if (dyn[0] && dyn[1] && dyn[2] && dyn[3]) {
    for (int k = 0; k < 4; ++k) set(k, &scalar);
  } else if (!(!dyn[0] && !dyn[1] && !dyn[2] && !dyn[3])) {
    int ref = 0;
    while (dyn[ref]) ++ref;
    const int width = ref < 2 ? tqGetInputPortWidth(S, ref) : tqGetOutputPortWidth(S, ref - 2);
    const int numDims = ref < 2 ? tqGetInputPortNumDimensions(S, ref) : tqGetOutputPortNumDimensions(S, ref - 2);
    const int *dims = ref < 2 ? tqGetInputPortDimensions(S, ref) : tqGetOutputPortDimensions(S, ref - 2);
    const int copy[2] = {dims[0], numDims > 1 ? dims[1] : 1};
    const DimsInfo D = dimsOf(numDims, copy, width);
    bool mismatch = false;
    for (int k = 0; k < 4; ++k) {
      if (dyn[k]) set(k, &D);
      else if ((k < 2 ? tqGetInputPortWidth(S, k) : tqGetOutputPortWidth(S, k - 2)) != width) mismatch = true;
    }
    if (mismatch) return raiseError(S, "dataDesErrDimsDiffer");
  }
  if (paramOn(S, param::kWeightsOutput) && isOutputDynamicallySized(S, 2))
    setWeightsOutputDimensions(S, tqGetInputPortNumDimensions(S, 0));
  for (int port = 2; port < tqGetNumInputPorts(S); ++port)
    if (isInputDynamicallySized(S, port)) tqSetInputPortDimensionInfo(S, port, &scalar);
}

void mdlSetInputPortDataType(TesStruct *S, int port, int type) {
  tqSetInputPortDataType(S, port, type);
  const int n = numDataInputs(S);
  if (port < n) {
    if (!dspIsDataTypeSupported(S, type, PRODUCT_PREFIX_DSP, 0, nullptr, kFloatTypes, 0)) return;
    for (int i = 0; i < n; ++i) {
      if (isInputDynamicallyTyped(S, i)) tqSetInputPortDataType(S, i, type);
      else if (tqGetInputPortDataType(S, i) != type) return raiseError(S, "dataDesMuInputsDiffer");
    }
    for (int p = 0; p < tqGetNumOutputPorts(S); ++p) tqSetOutputPortDataType(S, p, type);
  } else {
    dspIsDataTypeSupported(S, type, PRODUCT_PREFIX_DSP, 0, nullptr, kControlTypes, 0);
  }
}

void mdlSetOutputPortDataType(TesStruct *S, int port, int type) {
  tqSetOutputPortDataType(S, port, type);
  if (!dspIsDataTypeSupported(S, type, PRODUCT_PREFIX_DSP, 1, nullptr, kFloatTypes, 0)) return;
  for (int p = 0; p < tqGetNumOutputPorts(S); ++p) {
    if (isOutputDynamicallyTyped(S, p)) tqSetOutputPortDataType(S, p, type);
    else if (tqGetOutputPortDataType(S, p) != type) return raiseError(S, "dataErrWtOutputsDiffer");
  }
  for (int i = 0; i < numDataInputs(S); ++i) tqSetInputPortDataType(S, i, type);
}

void mdlSetInputPortComplexSignal(TesStruct *S, int, int c) {
  tqSetInputPortComplexSignal(S, 0, c);
  tqSetInputPortComplexSignal(S, 1, c);
  for (int p = 0; p < tqGetNumOutputPorts(S); ++p) tqSetOutputPortComplexSignal(S, p, c);
}

void mdlSetOutputPortComplexSignal(TesStruct *S, int port, int c) { mdlSetInputPortComplexSignal(S, port, c); }

void mdlSetInputPortFrameData(TesStruct *S, int port, int frame) {
  const int f = frame == -1 ? -1 : (frame & 1);
  tqSetInputPortFrameData(S, port, f);
  if (port > 1) return;
  if (tqGetInputPortFrameData(S, 1 - port) == -1) tqSetInputPortFrameData(S, 1 - port, f);
  for (int p = 0; p < 2; ++p)
    if (tqGetOutputPortFrameData(S, p) == -1) tqSetOutputPortFrameData(S, p, f);
}

void mdlSetWorkWidths(TesStruct *S) {
  if (paramInt(S, param::kResetMode) != 0 && tqGetSampleTime(S, 0) == 0.0) return raiseSharedError(S, "sampleTimeNotDiscrete");
  resource_core::BaseMsgID lName, bName;
  dspParam lView(S, PRODUCT_PREFIX_DSP, param::kFilterLength, fragment(lName, "mapBlkFilterLength"));
  if (hasError(S)) return;
  dspParam bView(S, PRODUCT_PREFIX_DSP, param::kBlockSize, fragment(bName, "mapBlkBlockLength"));
  if (hasError(S)) return;
  const int L = getFilterLength(S);
  const int B = getBlockLength(S);
  const int N = tqGetInputPortWidth(S, 0);
  if (!bView.isEmpty() && (B <= 0 || N % B != 0)) return raiseError(S, "frameLenNotBlkLen");
  if (!lView.isEmpty()) {
    resource_core::BaseMsgID wName;
    dspParam w(S, PRODUCT_PREFIX_DSP, param::kInitialWeights, fragment(wName, "mapBlkInitialValueOfFilterWeights"));
    if (hasError(S)) return;
    const long long n = w.getNumberOfElements();
    // An empty parameter would leave the weights load nothing to read.
    if (n == 0 || (n > 1 && n != L)) return raiseError(S, "initFilterWtsWrongSize");
    if (!isInputComplex(S, 0) && w.isComplex()) return raiseError(S, "initFilterWtsNotReal");
  }
  const bool edge = isEdgeResetMode(S);
  if (!tqSetNumDWork(S, edge ? 3 : 2)) return;
  const int type = tqGetInputPortDataType(S, 0);
  const int complexity = isInputComplex(S, 0) ? 1 : 0;
  auto declare = [&](int index, const char *name, int width, int t, int c) {
    tqSetDWorkName(S, index, name);
    tqSetDWorkWidth(S, index, width);
    tqSetDWorkDataType(S, index, t);
    tqSetDWorkComplexSignal(S, index, c);
    tqSetDWorkUsedAsDState(S, index, true);
  };
  declare(kInputBufferDWork, "IN_BUFFER_DWORK", L + B, type, complexity);
  declare(kWeightsDWork, "WGT_IC_DWORK", L, type, complexity);
  if (edge) declare(kEphStateDWork, "EPHState", 1, tes::kTypeUint32, 0);
  const bool fromDialog = !isStepSizeFromPort(S);
  if (!tqSetNumRunTimeParams(S, fromDialog ? 3 : 2)) return raiseSharedError(S, "rtpAllocFailed");
  tqRegDlgParamAsRunTimeParam(S, param::kLeakage, kLeakageRtp, "LEAKAGE_RTP", type);
  if (fromDialog) tqRegDlgParamAsRunTimeParam(S, param::kStepSize, kStepSizeRtp, "MU_RTP", type);
  tqRegDlgParamAsRunTimeParamFull(S, param::kInitialWeights, kInitialWeightsRtp, "WGT_IC_RTP", type, complexity);
  if (!hasError(S)) tqSupportsMultipleExecInstances(S, true);
}

}  // namespace blms
