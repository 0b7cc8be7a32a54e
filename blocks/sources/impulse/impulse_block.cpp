// The impulse generator: per channel, the one value at the sample whose index since the last
// initialisation equals the channel's delay, the zero value everywhere else. Its state is one
// down-counter per channel (work vector COUNT).
#include <DSPTesCommon.h>
#include <entry/block_definition.h>
#include <qy.h>
#include <srccommon/output_type.h>
#include <srccommon/source_messages.h>
#include <srccommon/source_params.h>

#include <climits>
#include <cstring>

namespace impulse {

namespace {

using namespace DSPTesCommon;
using srccommon::fragment;
using srccommon::hasError;
using srccommon::paramInt;

namespace param {
constexpr int kDelays = 0;
constexpr int kSampleTime = 1;
constexpr int kSamplesPerFrame = 2;
constexpr int kFrameBased = 3;
constexpr int kZeroOne = 9;
constexpr int kCount = 10;
}  // namespace param

constexpr srccommon::TypeParams kTypeParams{4, 5, 6, 7, 8};

int samplesPerFrame(TesStruct *S) { return srccommon::samplesPerFrame(S, param::kSamplesPerFrame); }

// A column delay vector gives channels as rows: C x N.
bool channelsAreRows(TesStruct *S) {
  dspParam view(S, PRODUCT_PREFIX_DSP, param::kDelays, fragment("mapBlkDelay"));
  return !hasError(S) && view.isColumnVector();
}

void mdlInitializeSizes(TesStruct *S) {
  if (!registerYFunctionParams(S, param::kCount)) return;
  tqSetModelReferenceSampleTimeInheritanceRule(S, 1);
  tqSetTesStateCompliance(S, 1);
  int C = 0;
  bool rows = false;
  {
    dspParam view(S, PRODUCT_PREFIX_DSP, param::kDelays, fragment("mapBlkDelay"));
    if (hasError(S)) return;
    C = view.getNumberOfElements();
    rows = view.isColumnVector();
  }
  for (int i = 0; i < param::kCount; ++i) tqSetYFcnParamTunable(S, i, 0);
  if (!tqSetNumInputPorts(S, 0) || !tqSetNumOutputPorts(S, 1)) return;
  tqSetOutputPortComplexSignal(S, 0, 0);
  tqSetOutputPortOptimOpts(S, 0, 1);
  srccommon::setSourceOutputDataType(S, 0, kTypeParams);
  if (hasError(S)) return;
  const int N = samplesPerFrame(S);
  if (hasError(S)) return;
  if (!(rows ? tqSetOutputPortMatrixDimensions(S, 0, C, N) : tqSetOutputPortMatrixDimensions(S, 0, N, C))) return;
  tqSetOutputPortFrameData(S, 0, srccommon::paramDouble(S, param::kFrameBased) == 1.0 && N != 1 ? 1 : 0);
  if (!tqSetNumDWork(S, 1)) return;
  tqSetDWorkName(S, 0, "COUNT");
  tqSetDWorkWidth(S, 0, C);
  tqSetDWorkDataType(S, 0, 6);
  tqSetDWorkUsedAsDState(S, 0, true);
  tqSetDWorkComplexSignal(S, 0, 0);
  dspEnableVEL33PlusCodeGen(S);
  tqSetNumSampleTimes(S, 1);
  tqSetOptions(S, 0x21280002);
}

void mdlCheckParameters(TesStruct *S) {
  dspParamCheckerID delays(PRODUCT_PREFIX_DSP);
  delays.setPresetChecks(PARAM_DIMS_VECTOR, PARAM_TYPE_DOUBLE, PARAM_VALUE_CLASS_INTEGER);
  delays.setDimensionsCheck(PARAM_DIMS_VECTOR);
  delays.setTypeCheck(PARAM_TYPE_DOUBLE);
  delays.setComplexityCheck(1);
  delays.setValueClassCheck(PARAM_VALUE_CLASS_INTEGER);
  delays.setValueCheck(PARAM_VALUE_AT_LEAST, 0.0);
  if (!delays.check(S, param::kDelays, fragment("mapBlkDelay"), 0, 1)) return;
  dspParamCheckerID checker(PRODUCT_PREFIX_DSP);
  checker.setComplexityCheck(1);
  checker.setDimensionsCheck(PARAM_DIMS_SCALAR);
  checker.setTypeCheck(PARAM_TYPE_DOUBLE);
  checker.setValueClassCheck(PARAM_VALUE_CLASS_REAL);
  if (!checker.check(S, param::kSampleTime, fragment("mapBlkSampleTime"), 0, 0)) return;
  checker.setValueClassCheck(PARAM_VALUE_CLASS_INTEGER);
  checker.setValueCheck(PARAM_VALUE_GREATER, 0.0, 0);
  if (!checker.check(S, param::kSamplesPerFrame, fragment("mapBlkSamplesPerFrame"), 0, 0)) return;
  {
    dspParam ts(S, PRODUCT_PREFIX_DSP, param::kSampleTime, fragment("mapBlkSampleTime"));
    if (hasError(S)) return;
    if (!ts.isGreaterThan(0.0, 0) && !ts.isEqualTo(-1.0, 0))
      return srccommon::raiseSharedError(S, "sampleTimeNotDiscrete");
  }
  if (!srccommon::checkTypeParams(S, kTypeParams)) return;
  // The zero and one values become a real run-time parameter: complex values are refused here.
  dspParamCheckerID values(PRODUCT_PREFIX_DSP);
  values.setComplexityCheck(1);
  values.check(S, param::kZeroOne, "Zero and one values", 0, 0);
}

void mdlInitializeSampleTimes(TesStruct *S) {
  const int N = samplesPerFrame(S);
  if (hasError(S)) return;
  dspParam ts(S, PRODUCT_PREFIX_DSP, param::kSampleTime, fragment("mapBlkSampleTime"));
  if (hasError(S)) return;
  const double t = ts.getRealValueAsDouble(0);
  tqSetSampleTime(S, 0, t < 0.0 ? -1.0 : static_cast<double>(N) * t);
  tqSetOffsetTime(S, 0, 0.0);
}

void mdlSetOutputPortDataType(TesStruct *S, int port, int id) { tqSetOutputPortDataType(S, port, id); }

void mdlSetWorkWidths(TesStruct *S) {
  if (!tqSetNumRunTimeParams(S, 2)) return srccommon::raiseSharedError(S, "rtpAllocFailed");
  tqRegDlgParamAsRunTimeParam(S, param::kDelays, 1, "DELAY", 6);
  const int type = tqGetOutputPortDataType(S, 0);
  if (srccommon::paramElementCount(S, param::kZeroOne) >= 2) {
    tqRegDlgParamAsRunTimeParam(S, param::kZeroOne, 0, "ZERO_ONE_VAL", type);
  } else {
    // Fewer than two values: the missing zero or one value is 0 or 1, so that the run time never
    // reads beyond the parameter's data.
    const double values[2] = {srccommon::paramElementCount(S, param::kZeroOne) == 1
                                  ? srccommon::paramDouble(S, param::kZeroOne)
                                  : 0.0,
                              1.0};
    const int dims[1] = {2};
    const int deps[1] = {param::kZeroOne};
    ConvertDTypeAndCreateRTP(S, values, 1, dims, 0, 0, 0, "ZERO_ONE_VAL", type, 0, false, 1, deps);
  }
  tqSupportsMultipleExecInstances(S, true);
}

void mdlInitializeConditions(TesStruct *S) {
  const int C = tqGetDWorkWidth(S, 0);
  const int32_t *delay = static_cast<const int32_t *>(GetRTPDataPtr(S, 1));
  if (!delay || GetRTPNumElements(S, 1) < C) return;
  int32_t *count = static_cast<int32_t *>(tqGetDWork(S, 0));
  for (int i = 0; i < C; ++i) count[i] = delay[i] == INT32_MAX ? INT32_MAX : delay[i] + 1;
}

void mdlOutputs(TesStruct *S, int) {
  const int C = tqGetDWorkWidth(S, 0);
  const int N = samplesPerFrame(S);
  if (hasError(S) || C <= 0) return;
  const int len = tqGetDataTypeSize(S, tqGetOutputPortDataType(S, 0));
  const char *values = static_cast<const char *>(GetRTPDataPtr(S, 0));
  if (len <= 0 || !values || GetRTPNumElements(S, 0) < 2) return;
  if (static_cast<long long>(C) * N > tqGetOutputPortWidth(S, 0)) return;
  const char *zero = values, *one = values + len;
  // Channels as rows (a column delay vector) lay sample n of channel c at c + n C.
  const bool rows = channelsAreRows(S) && C > 1;
  int32_t *count = static_cast<int32_t *>(tqGetDWork(S, 0));
  char *out = static_cast<char *>(tqGetOutputPortSignal(S, 0));
  for (int c = 0; c < C; ++c) {
    for (int n = 0; n < N; ++n) {
      const size_t element = rows ? static_cast<size_t>(c) + static_cast<size_t>(n) * C
                                  : static_cast<size_t>(c) * N + static_cast<size_t>(n);
      const int32_t d = count[c];
      const char *src = zero;
      if (d >= 1) {
        if (d == 1) src = one;
        count[c] = d - 1;
      }
      std::memcpy(out + element * static_cast<size_t>(len), src, static_cast<size_t>(len));
    }
  }
}

}  // namespace

void mdlVELCG(TesStruct *S, void *cgHandle);

}  // namespace impulse

const entry::BlockDefinition &entry::thisBlock() {
  using namespace impulse;
  static const BlockDefinition block{"blk_impulse",
                                     {.mdlInitializeSizes = mdlInitializeSizes,
                                      .mdlSetOutputPortDataType = mdlSetOutputPortDataType,
                                      .mdlInitializeSampleTimes = mdlInitializeSampleTimes,
                                      .mdlSetWorkWidths = mdlSetWorkWidths,
                                      .mdlVEL = [](TesStruct *) {},
                                      .mdlInitializeConditions = mdlInitializeConditions,
                                      .mdlCheckParameters = mdlCheckParameters,
                                      .mdlOutputs = mdlOutputs,
                                      .mdlTerminate = [](TesStruct *) {},
                                      .mdlVELCG = mdlVELCG}};
  return block;
}
