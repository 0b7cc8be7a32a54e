// The block's shape (parameters, ports, options) and the propagation of port dimensions, frame
// status, complexity and data types.
#include <DSPTesCommon.h>
#include <entry/service_accessors.h>
#include <multirate/multirate_common.h>

#include <climits>
#include <cmath>

#include "block_methods.h"
#include "build_messages.h"
#include "firsrc_params.h"
#include "type_rules.h"

namespace firsrc {

namespace {

using namespace DSPTesCommon;

constexpr uint32_t kOptions = 0x21280022;

// Sets a port's dimensions: [rows, cols] when oriented, else [rows].
bool setDims(TesStruct *S, bool input, long long rows, int cols, bool oriented) {
  if (rows > INT_MAX) {
    raiseOutputWidthOverLimit(S);
    return false;
  }
  const int r = static_cast<int>(rows);
  if (input)
    return oriented ? tqSetInputPortMatrixDimensions(S, 0, r, cols) : tqSetInputPortVectorDimension(S, 0, r);
  return oriented ? tqSetOutputPortMatrixDimensions(S, 0, r, cols) : tqSetOutputPortVectorDimension(S, 0, r);
}

// The host's frame-size constraint {2, factor} on a port, when the factor's parameter is given and
// non-zero; the host layer keeps the pair on the port record.
void setFrameSizeConstraint(TesPort &port, const TesStruct *S, int factorParam) {
  if (paramEmpty(S, factorParam) || paramInt(S, factorParam) == 0) return;
  port.dimsRelation[0] = 2;
  port.dimsRelation[1] = paramInt(S, factorParam);
}

}  // namespace

void setPolyphaseHistoryHint(TesStruct *S) {
  if (paramEmpty(S, param::kInterpolationFactor) || paramEmpty(S, param::kDecimationFactor)) return;
  const int N = getCoefficientCount(S), L = getInterpolationFactor(S), M = getDecimationFactor(S);
  if (N <= 0 || L <= 0 || M <= 0) return;
  S->delayField = static_cast<int>(M * std::ceil(std::ceil(static_cast<double>(N) / M) / L));
}

void mdlInitializeSizes(TesStruct *S) {
  const int count = kSystemObject ? param::kSystemObjectCount : param::kCount;
  if (!registerYFunctionParams(S, count)) return;
  tqSetVELCG(S, true);
  for (int i = 0; i < count; ++i) tqSetYFcnParamNotTunable(S, i);
  if (!tqSetNumInputPorts(S, 1)) return;
  DimsInfo dynamic = tqGetDefaultDimsInfo();
  if (!tqSetInputPortDimensionInfo(S, 0, &dynamic)) return;
  tqSetInputPortFrameData(S, 0, -1);
  tqSetInputPortComplexSignal(S, 0, -1);
  tqSetInputPortDataType(S, 0, -1);
  tqSetInputPortDirectFeedThrough(S, 0, 1);
  tqSetInputPortRequiredContiguous(S, 0, true);
  setFrameSizeConstraint(S->inputs[0], S, param::kDecimationFactor);
  if (!tqSetNumOutputPorts(S, 1)) return;
  if (!tqSetOutputPortDimensionInfo(S, 0, &dynamic)) return;
  tqSetOutputPortFrameData(S, 0, -1);
  tqSetOutputPortComplexSignal(S, 0, -1);
  tqSetOutputPortDataType(S, 0, -1);
  setFrameSizeConstraint(S->outputs[0], S, param::kInterpolationFactor);
  tqSetInputPortDimensionsMode(S, 0, -1);
  tqSetOutputPortDimensionsMode(S, 0, -1);
  if constexpr (!kSystemObject)
    tqRegMdlSetInputPortDimensionsModeFcn(S, [](TesStruct *R, int port, int mode) { setInputPortDimensionsMode(R, port, mode); });
  if (!tqSetNumDWork(S, -1)) return;
  dspEnableVEL33PlusCodeGen(S);
  entry::service::send(S, tes::kSvcSetting338, 1, nullptr);
  tqSetNumSampleTimes(S, 1);
  tqSetOptions(S, kOptions);
  tqSetUserData(S, nullptr);
  setPolyphaseHistoryHint(S);
}

void mdlInitializeSampleTimes(TesStruct *S) {
  tqSetSampleTime(S, 0, -1.0);
  tqSetOffsetTime(S, 0, 0.0);
}

void setInputPortDimensionsMode(TesStruct *S, int port, int mode) {
  if (port != 0) return;
  tqSetInputPortDimensionsMode(S, 0, mode);
  tqSetOutputPortDimensionsMode(S, 0, mode == 1 || isArbitraryFrameLength(S) ? 1 : 0);
}

void mdlSetInputPortDimensionInfo(TesStruct *S, int port, const DimsInfo *info) {
  if (!tqSetInputPortDimensionInfo(S, port, info)) return;
  const int F = info->dims[0];
  if (F < 0) return;
  const bool oriented = info->numDims > 1;
  const int C = oriented ? info->dims[1] : 1;
  const int L = getInterpolationFactor(S), M = getDecimationFactor(S);
  if (L < 1 || M < 1) return;
  // The dimensions mode is proposed after the dimensions: while it is open (-1), start refuses
  // a fixed-size frame that is not a multiple of M.
  if (F % M != 0 && tqGetInputPortDimensionsMode(S, 0) == 0 && !isArbitraryFrameLength(S))
    return raiseError(S, "inputNotMultDecFacArb");
  const long long R = (static_cast<long long>(F) * L + M - 1) / M;
  if (isOutputDynamicallySized(S, 0)) {
    setDims(S, false, R, C, oriented);
    return;
  }
  if (tqGetOutputPortDimensions(S, 0)[0] != R) raiseError(S, "inOutFrmNotDecInterp");
}

void mdlSetOutputPortDimensionInfo(TesStruct *S, int port, const DimsInfo *info) {
  if (!tqSetOutputPortDimensionInfo(S, port, info)) return;
  const int R = info->dims[0];
  if (R < 0) return;
  const bool oriented = info->numDims > 1;
  const int C = oriented ? info->dims[1] : 1;
  const int L = getInterpolationFactor(S), M = getDecimationFactor(S);
  if (L < 1 || M < 1) return;
  if (R % L != 0) return raiseError(S, "outputNotMultInterpFac");
  const long long F = static_cast<long long>(R) * M / L;
  if (isInputDynamicallySized(S, 0)) {
    setDims(S, true, F, C, oriented);
    return;
  }
  if (tqGetInputPortDimensions(S, 0)[0] != F) raiseError(S, "inOutFrmNotDecInterp");
}

void mdlSetInputPortFrameData(TesStruct *S, int port, int frame) {
  tqSetInputPortFrameData(S, port, frame);
  tqSetOutputPortFrameData(S, 0, frame);
}

void mdlSetInputPortComplexSignal(TesStruct *S, int port, int c) {
  tqSetInputPortComplexSignal(S, port, c);
  if (isInputPortUnsignedFixpt(S, port) && c == 1) return raiseSharedError(S, "unsgnFixptNotReal");
  const bool coeffsComplex = areCoefficientsComplex(S);
  if (tqGetOutputPortComplexSignal(S, 0) == -1) tqSetOutputPortComplexSignal(S, 0, coeffsComplex ? 1 : c);
  const int expected = coeffsComplex || c == 1 ? 1 : 0;
  if (tqGetOutputPortComplexSignal(S, 0) != expected) raiseError(S, "outNotCmpxWhenInFiltCmpx");
}

// As the shared rule (multirate/port_propagation.h) without a coefficient port, its refusal in
// this build's catalog.
void mdlSetOutputPortComplexSignal(TesStruct *S, int port, int c) {
  tqSetOutputPortComplexSignal(S, port, c);
  const bool coeffsComplex = areCoefficientsComplex(S);
  if (tqGetInputPortComplexSignal(S, 0) == -1 && !coeffsComplex) tqSetInputPortComplexSignal(S, 0, c);
  const int in = tqGetInputPortComplexSignal(S, 0);
  const int expected = coeffsComplex || in == 1 ? 1 : 0;
  if ((in != -1 || coeffsComplex) && c != expected) raiseError(S, "outNotCmpxWhenInFiltCmpx");
}

MULTIRATE_DATA_TYPE_METHODS(kTypeRules)

void mdlSetDefaultPortDataTypes(TesStruct *S) {
  if (tqGetInputPortDataType(S, 0) == -1 && tqGetOutputPortDataType(S, 0) == -1) {
    const int t = tsGetDefaultDataTypeFromBlockContext(S);
    tqSetInputPortDataType(S, 0, t);
    tqSetOutputPortDataType(S, 0, t);
    return;
  }
  if (tqGetOutputPortDataType(S, 0) != -1) raiseSharedError(S, "fixptTypeBackPropError");
}

}  // namespace firsrc
