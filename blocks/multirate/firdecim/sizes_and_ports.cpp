// The block's shape (parameters, ports, sample times, options) and the propagation of port
// dimensions, frame status, sample times and complexity.
#include <DSPTesCommon.h>
#include <multirate/port_propagation.h>
#include <multirate/multirate_common.h>

#include <climits>

#include "block_messages.h"
#include "block_methods.h"
#include "firdecim_params.h"
#include "type_rules.h"

namespace firdecim {

namespace {

using namespace DSPTesCommon;

constexpr uint32_t kOptions = 0x25280002;

// Single-rate output rows for input rows: rows / D, rounded up when frame lengths may vary.
int singleRateOutputRows(int rows, int D) {
  if (rows < 0 || D <= 0) return rows;
  return static_cast<int>((static_cast<long long>(rows) + D - 1) / D);
}

// Frames whose length may vary, or may yet turn out to vary: the dimensions mode of the input
// is proposed after its dimensions, and the work-width method checks fixed-size frames again.
bool mayVaryFrameLength(const TesStruct *S) {
  return hasVariableFrameLength(S) || tqGetInputPortDimensionsMode(S, 0) == -1;
}

void setDelayField(TesStruct *S) {
  const int N = getNumCoefficients(S), D = getDecimationFactor(S);
  if (isFrameBased(S) && isSingleRate(S) && N > 0 && D > 0) S->delayField = D * (phaseLength(N, D) - 1);
}

}  // namespace

void mdlInitializeSizes(TesStruct *S) {
  if (!registerYFunctionParams(S, param::kCount)) return;
  const bool fromPort = coeffsFromPort(S);
  for (int i = 0; i < param::kCount; ++i) tqSetYFcnParamNotTunable(S, i);
  if (!fromPort) tqSetYFcnParamTunable(S, param::kCoefficients, 1);
  tqSetNumSampleTimes(S, isSingleRate(S) ? 1 : -1);

  if (!multirate::initializeFirPorts(S, fromPort)) return;
  multirate::initializeDimensionsModes(S, isFrameBased(S),
                                       [](TesStruct *R, int port, int mode) { setPortDimensionsModes(R, port, mode); });
  if (!multirate::finishFirSizes(S, kOptions)) return;
  if (!fromPort) setDelayField(S);
}

int setPortDimensionsModes(TesStruct *S, int port, int mode) {
  if (port != 0) return 1;
  tqSetInputPortDimensionsMode(S, 0, mode);
  int out = mode;
  if (isSingleRate(S)) out = mode == 1 || isArbitraryFrameLengthAllowed(S) ? 1 : 0;
  return tqSetOutputPortDimensionsMode(S, 0, out) ? 1 : 0;
}

void mdlInitializeSampleTimes(TesStruct *S) { multirate::initializeMultirateSampleTimes(S, isSingleRate(S)); }

void mdlSetInputPortDimensionInfo(TesStruct *S, int port, const DimsInfo *info) {
  if (!tqSetInputPortDimensionInfo(S, port, info)) return;
  if (port == 1) return multirate::checkCoefficientPortDims(S, info);
  const int D = getDecimationFactor(S);
  const int rows = info->dims[0];
  const int cols = info->numDims > 1 ? info->dims[1] : 1;
  const bool matrix = info->numDims > 1;
  int outRows = rows;
  const bool singleRate = paramInt(S, param::kRateOption) == 1;
  if (singleRate) {
    if (rows > 0 && D > 0 && rows % D != 0 && !mayVaryFrameLength(S)) raiseError(S, "inFrameSizDecMltArbErr");
    outRows = singleRateOutputRows(rows, D);
  }
  if (isOutputDynamicallySized(S, 0)) {
    if (rows < 0) return;
    multirate::setOutputDims(S, 0, outRows, cols, matrix);
    return;
  }
  const int have = tqGetOutputPortDimensions(S, 0)[0];
  if (singleRate) {
    // Arbitrary frame lengths round up, as the derivation does, whichever port comes first.
    const int expected = mayVaryFrameLength(S) ? outRows : (D > 0 ? rows / D : rows);
    if (have != expected && !hasError(S)) raiseError(S, "outFrameSizDecErr");
  } else if (have != rows) {
    raiseError(S, "inOutFrameSizDiff");
  }
}

void mdlSetOutputPortDimensionInfo(TesStruct *S, int port, const DimsInfo *info) {
  if (!tqSetOutputPortDimensionInfo(S, port, info)) return;
  const int D = getDecimationFactor(S);
  const int orows = info->dims[0];
  const int ocols = info->numDims > 1 ? info->dims[1] : 1;
  const bool singleRate = paramInt(S, param::kRateOption) == 1;
  const long long required = singleRate ? static_cast<long long>(D) * orows : orows;
  if (isInputDynamicallySized(S, 0)) {
    if (orows < 0 || required > INT_MAX) return;
    multirate::setInputDims(S, 0, static_cast<int>(required), ocols, info->numDims > 1);
    return;
  }
  const int rows = tqGetInputPortDimensions(S, 0)[0];
  if (singleRate) {
    const bool ok = mayVaryFrameLength(S)
                        ? static_cast<long long>(D) * (orows - 1) < rows && rows <= required
                        : required == rows;
    if (!ok) raiseError(S, "inFrameSizDecErr");
  } else if (orows != rows) {
    raiseError(S, "inOutFrameSizDiff");
  }
}

void mdlSetDefaultPortDimensionInfo(TesStruct *S) {
  if (isInputDynamicallySized(S, 0)) {
    const int width = paramInt(S, param::kRateOption) == 1 ? getDecimationFactor(S) : 1;
    if (!tqSetInputPortVectorDimension(S, 0, width > 0 ? width : 1)) return;
  }
  if (coeffsFromPort(S) && isInputDynamicallySized(S, 1) && !tqSetInputPortVectorDimension(S, 1, 1)) return;
  if (isOutputDynamicallySized(S, 0)) tqSetOutputPortVectorDimension(S, 0, 1);
}

void mdlSetInputPortFrameData(TesStruct *S, int port, int frame) {
  tqSetInputPortFrameData(S, port, frame);
  if (port != 0) return;
  tqSetOutputPortFrameData(S, 0, frame);
  if (paramInt(S, param::kInputProcessing) == 2 && paramInt(S, param::kRateOption) == 1 &&
      getDecimationFactor(S) != 1)
    raiseSharedError(S, "sameSmpRateErr");
}

namespace {

// The output rate is the input's over D, unless the rate option keeps it; an inherited rule
// needs one rate.
multirate::RateChange rateChange(TesStruct *S) {
  const int f = paramInt(S, param::kRateOption) == 1 ? 1 : getDecimationFactor(S);
  return {f, true, f == 1};
}

}  // namespace

MULTIRATE_FIR_PROPAGATION_METHODS(rateChange, kTypeRules)

}  // namespace firdecim
