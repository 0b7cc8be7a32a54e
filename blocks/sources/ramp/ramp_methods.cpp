// The ramp source: a constant vector Offset + k Slope, k = 0 .. N-1, N taken from the size of its
// input along a chosen dimension (the input's values are never read). The vector is computed once
// into the run-time parameter RampRTP and copied to the output.
#include "ramp_methods.h"

#include <DSPTesCommon.h>
#include <inherited_ports/inherited_ports.h>
#include <srccommon/output_type.h>
#include <srccommon/source_messages.h>
#include <srccommon/source_params.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace ramp {

namespace {

using namespace DSPTesCommon;
using srccommon::fragment;
using srccommon::hasError;
using srccommon::paramInt;
using srccommon::raiseError;
using srccommon::raiseSharedError;

namespace param {
constexpr int kSelection = 0;
constexpr int kDimension = 1;
constexpr int kSlope = 2;
constexpr int kOffset = 3;
constexpr int kBestPrecision = 9;
constexpr int kCount = 10;
}  // namespace param

constexpr srccommon::TypeParams kTypeParams{4, 5, 6, 7, 8};

int code(const TesStruct *S) { return paramInt(S, kTypeParams.code); }
bool customFloat(const TesStruct *S) { return paramInt(S, kTypeParams.customFloat) == 1; }
bool bestPrecision(const TesStruct *S) {
  return code(S) == -2 && !customFloat(S) && srccommon::paramDouble(S, param::kBestPrecision) == 1.0;
}

// Element 0 of Slope or Offset through its view; false when the view set the error status.
bool readValue(TesStruct *S, int index, const char *name, double *value) {
  dspParam view(S, PRODUCT_PREFIX_DSP, index, fragment(name));
  if (hasError(S)) return false;
  *value = view.getRealValueAsDouble(0);
  return true;
}

bool readDimension(TesStruct *S, int *dimension) {
  dspParam view(S, PRODUCT_PREFIX_DSP, param::kDimension, fragment("mapBlkDimension"));
  if (hasError(S)) return false;
  const double d = view.getRealValueAsDouble(0);
  *dimension = d >= 1.0 && d < 2147483648.0 ? static_cast<int>(d) : 0;
  return true;
}

void setOutputDataType(TesStruct *S) {
  const int c = code(S);
  if (srccommon::overrideApplies(S, kTypeParams)) {
    const int ov = static_cast<int>(getDTOverrideFlag(S));
    if (ov == 1) return void(tqSetOutputPortDataType(S, 0, 0));
    if (ov == 2) return void(tqSetOutputPortDataType(S, 0, 1));
    if (ov == 3) return raiseSharedError(S, "scaledDoublesNotSupported");
  }
  if (c == -3 || c == -1 || bestPrecision(S)) return void(tqSetOutputPortDataType(S, 0, -1));
  if (c >= 0) return void(tqSetOutputPortDataType(S, 0, c));
  dspSetOutputPortFixpt(S, 0, paramInt(S, kTypeParams.wordLength), paramInt(S, kTypeParams.fractionLength),
                        paramInt(S, kTypeParams.isSigned) == 1 ? 1 : 0, 1, 0);
}

void setBestPrecisionType(TesStruct *S) {
  double s = 0.0, o = 0.0;
  if (!readValue(S, param::kSlope, "mapBlkSlope", &s)) return;
  if (!readValue(S, param::kOffset, "mapBlkOffset", &o)) return;
  const int N = tqGetOutputPortWidth(S, 0);
  const double last = static_cast<double>(N - 1) * s + o;
  double v = o;
  if (std::fabs(last) > std::fabs(o))
    v = last;
  else if (std::fabs(last) == std::fabs(o))
    v = last > o ? last : o;
  const int wl = paramInt(S, kTypeParams.wordLength);
  const int isSigned = paramInt(S, kTypeParams.isSigned) == 1 ? 1 : 0;
  dspSetOutputPortFixpt(S, 0, wl, dspComputeBestPrecFracLength(v, wl, isSigned), isSigned, 1, 0);
}

}  // namespace

void mdlInitializeSizes(TesStruct *S) {
  if (!inherited_ports::registerNonTunableParams(S, param::kCount)) return;
  tqAllowSignalsWithMoreThan2D(S);
  if (!inherited_ports::setOneInputOneOutput(
          S, {.optimOpts = 0, .overWritable = false},
          {.frameData = 0, .complexity = 0, .dataType = std::nullopt, .optimOpts = 0}))
    return;
  // The input gives the ramp its size once: a variable-size signal there is refused before the run.
  tqSetInputPortDimensionsMode(S, 0, 0);
  setOutputDataType(S);
  if (hasError(S)) return;
  tqSetVELCG(S, true);
  tqSetNumSampleTimes(S, 1);
  dspEnableVEL33PlusCodeGen(S);
  tqSetOptions(S, 0x23080002);
}

void mdlCheckParameters(TesStruct *S) {
  if (!dspIsPopupParamValid(S, param::kSelection, 1, 3)) return;
  dspParamCheckerID real(PRODUCT_PREFIX_DSP);
  real.setTypeCheck(PARAM_TYPE_DOUBLE);
  real.setComplexityCheck(1);
  real.setValueClassCheck(PARAM_VALUE_CLASS_REAL);
  if (!real.check(S, param::kSlope, fragment("mapBlkSlope"), 1, 0)) return raiseError(S, "slopeNotRealDbl");
  if (!real.check(S, param::kOffset, fragment("mapBlkOffset"), 1, 0)) return raiseError(S, "offsetNotRealDbl");
  dspParamCheckerID dimension(PRODUCT_PREFIX_DSP);
  dimension.setIntegerValuedCheck(1);
  dimension.setValueCheck(PARAM_VALUE_GREATER, 0.0, 0);
  dimension.setDimensionsCheck(PARAM_DIMS_SCALAR);
  dimension.setComplexityCheck(1);
  if (!dimension.check(S, param::kDimension, fragment("mapBlkDimension"), 1, 0))
    return raiseError(S, "dimensionNotIntGT0");
  srccommon::checkTypeParams(S, kTypeParams);
}

void mdlInitializeSampleTimes(TesStruct *S) {
  tqSetSampleTime(S, 0, std::numeric_limits<double>::infinity());
  tqSetOffsetTime(S, 0, 0.0);
}

void mdlSetInputPortDimensionInfo(TesStruct *S, int port, const DimsInfo *dims) {
  if (!tqSetInputPortDimensionInfo(S, port, dims)) return;
  if (tqGetOutputPortWidth(S, 0) != -1) return;
  const int n = tqGetInputPortNumDimensions(S, 0);
  const int *d = tqGetInputPortDimensions(S, 0);
  if (n < 1 || !d) return;
  const int m = paramInt(S, param::kSelection);
  int N = 0;
  if (n == 1) {
    if (m == 3) {
      int dimension = 0;
      if (!readDimension(S, &dimension)) return;
      if (dimension > 1) return raiseError(S, "dimNotOne");
    }
    N = d[0];
  } else if (m == 1) {
    N = d[0];
  } else if (m == 2) {
    N = d[1];
  } else if (m == 3) {
    int dimension = 0;
    if (!readDimension(S, &dimension)) return;
    if (dimension > n) return raiseSharedError(S, "dimExceedsSigDim");
    N = dimension >= 1 ? d[dimension - 1] : 0;
  }
  tqSetOutputPortVectorDimension(S, 0, N);
}

void mdlSetOutputPortDimensionInfo(TesStruct *S, int port, const DimsInfo *dims) {
  if (!tqSetOutputPortDimensionInfo(S, port, dims)) return;
  if (dims && dims->numDims >= 2) raiseSharedError(S, "outputNot1D");
}

void mdlSetInputPortDataType(TesStruct *S, int port, int id) {
  tqSetInputPortDataType(S, port, id);
  if (!dspIsDataTypeSupported(S, id, PRODUCT_PREFIX_DSP, 0, nullptr, 0x6FF, 0)) return;
  if (code(S) == -3 && tqGetOutputPortDataType(S, 0) == -1) tqSetOutputPortDataType(S, 0, id);
  if (bestPrecision(S) && tqGetOutputPortDataType(S, 0) == -1) setBestPrecisionType(S);
}

void mdlSetOutputPortDataType(TesStruct *S, int port, int id) {
  tqSetOutputPortDataType(S, port, id);
  if (!dspIsDataTypeSupported(S, id, PRODUCT_PREFIX_DSP, 1, nullptr, 0x6FF, 0)) return;
  if (code(S) == -1 && tqGetInputPortDataType(S, 0) == -1) tqSetInputPortDataType(S, 0, id);
}

void mdlSetWorkWidths(TesStruct *S) {
  if (!tqSetNumRunTimeParams(S, 1)) return raiseSharedError(S, "rtpAllocFailed");
  const int N = tqGetOutputPortWidth(S, 0);
  if (N < 0 || hasError(S)) return raiseSharedError(S, "memoryAllocationFailed");
  double s = 0.0, o = 0.0;
  if (!readValue(S, param::kSlope, "mapBlkSlope", &s)) return;
  if (!readValue(S, param::kOffset, "mapBlkOffset", &o)) return;
  std::vector<double> ramp(static_cast<size_t>(N));
  for (int k = 0; k < N; ++k) ramp[static_cast<size_t>(k)] = static_cast<double>(k) * s + o;
  const int dims[1] = {N};
  ConvertDTypeAndCreateRTP(S, ramp.data(), 1, dims, 0, 0, 0, "RampRTP", tqGetOutputPortDataType(S, 0), 0, false, 0,
                           nullptr);
  tqSupportsMultipleExecInstances(S, true);
}

void mdlOutputs(TesStruct *S, int) {
  const int width = tqGetOutputPortWidth(S, 0);
  const int size = tqGetDataTypeSize(S, tqGetOutputPortDataType(S, 0));
  const void *ramp = GetRTPDataPtr(S, 0);
  if (width <= 0 || size <= 0 || !ramp || GetRTPNumElements(S, 0) < width) return;
  std::memcpy(tqGetOutputPortSignal(S, 0), ramp, static_cast<size_t>(width) * static_cast<size_t>(size));
}

}  // namespace ramp
