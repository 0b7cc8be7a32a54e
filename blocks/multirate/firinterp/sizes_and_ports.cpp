// The block's shape (parameters, ports, sample times, options) and the propagation of port
// dimensions, frame status, sample times and complexity.
#include <DSPTesCommon.h>
#include <multirate/port_propagation.h>
#include <multirate/multirate_common.h>
#include <msgids/msg_id_build.h>
#include <multirate/block_messages.h>

#include <climits>
#include <string>

#include "block_methods.h"
#include "firinterp_params.h"
#include "type_rules.h"

namespace firinterp {

namespace {

using namespace DSPTesCommon;
using namespace multirate::messages;

constexpr uint32_t kOptions = 0x25280002;

void setHistoryLength(TesStruct *S) {
  const int N = getNumCoefficients(S), L = getInterpolationFactor(S);
  if (!isElementsAsChannels(S) && (isSingleRateOption(S) || L == 1) && N > 0 && L > 0)
    S->delayField = phaseLength(N, L) - 1;
}

// The output rate is the input's times L, unless the rate option keeps it. An inherited rule
// (-1, offset <= -1) is only passed on with one block rate; the output of multirate buffering
// needs its own rate.
multirate::RateChange rateChange(TesStruct *S) {
  const bool inheritedAllowed = !isMultirate(S) && (isSingleRateFrameMode(S) || tqGetNumSampleTimes(S) <= 1);
  return {isSingleRateOption(S) ? 1 : getInterpolationFactor(S), false, inheritedAllowed};
}

}  // namespace

void mdlInitializeSizes(TesStruct *S) {
  if (!registerYFunctionParams(S, param::kCount)) return;
  const bool fromPort = coeffsFromPort(S);
  const bool columns = !isElementsAsChannels(S);
  for (int i = 0; i < param::kCount; ++i) tqSetYFcnParamNotTunable(S, i);
  if (!fromPort) tqSetYFcnParamTunable(S, param::kCoefficients, 1);
  tqSetNumSampleTimes(S, isSingleRateFrameMode(S) ? 1 : -1);

  if (!multirate::initializeFirPorts(S, fromPort)) return;
  multirate::initializeDimensionsModes(S, columns,
                                       [](TesStruct *R, int port, int mode) { setPortDimensionsModes(R, port, mode); });
  if (!multirate::finishFirSizes(S, kOptions)) return;
  if (!fromPort) setHistoryLength(S);
}

int setPortDimensionsModes(TesStruct *S, int port, int mode) {
  // The coefficient port is read as its compiled count of coefficients: fixed size only.
  tqSetInputPortDimensionsMode(S, port, port == 0 ? mode : 0);
  if (port != 0) return 1;
  return tqSetOutputPortDimensionsMode(S, 0, mode) ? 1 : 0;
}

void mdlInitializeSampleTimes(TesStruct *S) { multirate::initializeMultirateSampleTimes(S, isSingleRateFrameMode(S)); }

void mdlSetInputPortDimensionInfo(TesStruct *S, int port, const DimsInfo *info) {
  if (!tqSetInputPortDimensionInfo(S, port, info)) return;
  if (port == 1) return multirate::checkCoefficientPortDims(S, info);
  const int rows = info->dims[0];
  if (rows < 0) return;
  const int cols = info->numDims > 1 ? info->dims[1] : 1;
  const bool singleRate = isSingleRateOption(S);
  const long long d = singleRate ? static_cast<long long>(rows) * getInterpolationFactor(S) : rows;
  if (isOutputDynamicallySized(S, 0)) {
    if (d > INT_MAX) {
      const std::string limit = std::to_string(INT_MAX);
      multirate::BaseMsgID id;
      return DSPTesCommon::dspError(
          S, msgids::buildMsgID(id, msgids::kCatalogBlock, "outputWidthOverHWSizeLimit", std::string_view(tqGetPath(S)),
                                std::string_view("1"), std::string_view(limit)));
    }
    multirate::setOutputDims(S, 0, static_cast<int>(d), cols, info->numDims > 1);
    return;
  }
  if (tqGetOutputPortDimensions(S, 0)[0] != d) raiseError(S, singleRate ? "outNotInFrameXInterp" : "inOutFrameSizDiff");
}

void mdlSetOutputPortDimensionInfo(TesStruct *S, int port, const DimsInfo *info) {
  if (!tqSetOutputPortDimensionInfo(S, port, info)) return;
  const int orows = info->dims[0];
  if (orows < 0) return;
  const int ocols = info->numDims > 1 ? info->dims[1] : 1;
  const bool singleRate = isSingleRateOption(S);
  const int L = getInterpolationFactor(S);
  const int d = singleRate && L > 0 ? orows / L : orows;
  if (isInputDynamicallySized(S, 0)) {
    multirate::setInputDims(S, 0, d, ocols, info->numDims > 1);
    return;
  }
  if (tqGetInputPortDimensions(S, 0)[0] != d) raiseError(S, singleRate ? "inNotOutFrameDInterp" : "inOutFrameSizDiff");
}

void mdlSetDefaultPortDimensionInfo(TesStruct *S) {
  if (isInputDynamicallySized(S, 0) && !tqSetInputPortVectorDimension(S, 0, 1)) return;
  if (coeffsFromPort(S) && isInputDynamicallySized(S, 1) && !tqSetInputPortVectorDimension(S, 1, 1)) return;
  if (isOutputDynamicallySized(S, 0)) {
    const int L = getInterpolationFactor(S);
    tqSetOutputPortVectorDimension(S, 0, isSingleRateOption(S) && L > 0 ? L : 1);
  }
}

void mdlSetInputPortFrameData(TesStruct *S, int port, int frame) {
  tqSetInputPortFrameData(S, port, frame);
  if (port != 0) return;
  tqSetOutputPortFrameData(S, 0, frame);
  if (isElementsAsChannels(S) && isSingleRateOption(S)) raiseError(S, "maintainRateNotSupported");
}

MULTIRATE_FIR_PROPAGATION_METHODS(rateChange, kTypeRules)

}  // namespace firinterp
