// The convolution and correlation block's shape, parameter checks, choice of computation domain
// and work widths.
#include <DSPTesCommon.h>
#include <inherited_ports/inherited_ports.h>

#include <cmath>
#include <cstdint>

#include "convcorr_block.h"
#include "convcorr_build.h"
#include "convcorr_twiddles.h"

namespace convcorr {

using namespace DSPTesCommon;

namespace {

constexpr uint32_t kOptions = 0x23280002;
constexpr int kWorkUsage = 2;

PortGeometry geometry(int width, int numDims, const int *dims) {
  PortGeometry g;
  g.rows = numDims >= 1 && dims ? dims[0] : 1;
  g.channels = g.rows > 0 ? width / g.rows : 0;
  return g;
}

// One fixed-point setting: the mode popup, for modes 0 and 1 the word length, for mode 0 the
// fraction length.
void checkSetting(TesStruct *S, int mode, const char *name, const dspParamCheckerID &wordLength,
                  const dspParamCheckerID &fracLength) {
  if (!dspIsPopupParamValid(S, mode, -2, 5)) return;
  const double m = paramDouble(S, mode);
  if (m < 0.0 || m > 1.0) return;
  resource_core::BaseMsgID fragment;
  const auto frag = [&](std::string_view key) -> resource_core::BaseMsgID & {
    return msgFragment(fragment, key);
  };
  if (!wordLength.check(S, mode + 1, frag("mapBlkWordLength"), 1, 0)) {
    if (!hasError(S)) raiseSharedSettingError(S, "fixptWdLenWrong", name);
    return;
  }
  if (m == 0.0 && !fracLength.check(S, mode + 2, frag("mapBlkFractionLength"), 1, 0)) {
    if (!hasError(S)) raiseSharedSettingError(S, "fixptFracLenNotInt1", name);
  }
}

}  // namespace

PortGeometry inputGeometry(TesStruct *S, int port) {
  return geometry(tqGetInputPortWidth(S, port), tqGetInputPortNumDimensions(S, port),
                  tqGetInputPortDimensions(S, port));
}

PortGeometry outputGeometry(TesStruct *S, int port) {
  return geometry(tqGetOutputPortWidth(S, port), tqGetOutputPortNumDimensions(S, port),
                  tqGetOutputPortDimensions(S, port));
}

void mdlInitializeSizes(TesStruct *S) {
  if (!registerYFunctionParams(S, param::kCount)) return;
  tqAllowSignalsWithMoreThan2D(S);
  tqSetModelReferenceSampleTimeInheritanceRule(S, 1);
  tqSetTesStateCompliance(S, 1);
  for (int i = 0; i < param::kCount; ++i) tqSetYFcnParamNotTunable(S, i);

  if (!tqSetNumInputPorts(S, 2)) return;
  const DimsInfo dynamic = tqGetDefaultDimsInfo();
  for (int p = 0; p < 2; ++p) {
    if (!tqSetInputPortDimensionInfo(S, p, &dynamic)) return;
    tqSetInputPortFrameData(S, p, -1);
    tqSetInputPortDirectFeedThrough(S, p, 1);
    tqSetInputPortComplexSignal(S, p, -1);
    tqSetInputPortOptimOpts(S, p, 1);
    tqSetInputPortOverWritable(S, p, false);
    tqSetInputPortRequiredContiguous(S, p, true);
    tqSetInputPortDataType(S, p, -1);
  }
  if (!tqSetNumOutputPorts(S, 1)) return;
  if (!tqSetOutputPortDimensionInfo(S, 0, &dynamic)) return;
  tqSetOutputPortFrameData(S, 0, 0);
  tqSetOutputPortComplexSignal(S, 0, -1);
  tqSetOutputPortOptimOpts(S, 0, 1);
  tqSetOutputPortDataType(S, 0, -1);
  tqRegisterOutputPortMinMaxPrmIndices(S, 0, param::kOutputMin, param::kOutputMax);
  // Both inputs and the output length are taken at their compiled sizes.
  inherited_ports::takeFixedSizeSignalsOnly(S);
  tqSetNumDWork(S, -1);

  tqSetUserData(S, nullptr);
  tqSetVELCG(S, true);
  tqSetCrlReplacementEnabled(S, true);
  dspEnableVEL33PlusCodeGen(S);
  tqSetNumSampleTimes(S, 1);
  tqSetOptions(S, kOptions);
}

void mdlCheckParameters(TesStruct *S) {
  const dspParamCheckerID wordLength = dspGetWordLengthChecker(PRODUCT_PREFIX_DSP, 1, 128);
  const dspParamCheckerID fracLength = dspGetFracLengthChecker(PRODUCT_PREFIX_DSP);
  checkSetting(S, param::kProductMode, "product output", wordLength, fracLength);
  if (!hasError(S)) checkSetting(S, param::kAccumulatorMode, "accumulator", wordLength, fracLength);
  if (!hasError(S)) checkSetting(S, param::kOutputMode, "output", wordLength, fracLength);
  if (!hasError(S) && dspIsPopupParamValid(S, param::kRounding, 1, 7))
    dspIsPopupParamValid(S, param::kOverflow, 1, 2);
}

int selectComputationDomain(TesStruct *S, int rows1, int rows2) {
  const int domain = paramInt(S, param::kDomain);
  if (domain == kTimeDomain || domain == kFrequencyDomain) return domain;
  const int L = rows1 + rows2 - 1;
  const int64_t N = getNextPow2(L);
  if (N <= 2) return kTimeDomain;
  int e = 0;
  std::frexp(static_cast<double>(L), &e);
  // Operation counts of the two transforms and the product against the direct sums; a real
  // operand costs the complex transform twice over.
  int64_t A = 3 * static_cast<int64_t>(e) * N;
  int64_t B = static_cast<int64_t>((1.5 * e + 1.0) * static_cast<double>(N));
  for (int p = 0; p < 2; ++p)
    if (!isInputComplex(S, p)) {
      A *= 2;
      B *= 2;
    }
  return A + B < 2 * static_cast<int64_t>(rows1) * rows2 ? kFrequencyDomain : kTimeDomain;
}

void mdlSetWorkWidths(TesStruct *S) {
  const PortGeometry g1 = inputGeometry(S, 0), g2 = inputGeometry(S, 1), out = outputGeometry(S, 0);
  const int N = getNextPow2(out.rows);
  if (selectComputationDomain(S, g1.rows, g2.rows) == kTimeDomain) {
    if (!tqSetNumRunTimeParams(S, 0)) return raiseSharedError(S, "rtpAllocFailed");
    if (!hasError(S)) tqSupportsMultipleExecInstances(S, true);
    return;
  }
  if (!tqSetNumDWork(S, 2)) return;
  const char *const names[2] = {"FFT1", "FFT2"};
  for (int w = 0; w < 2; ++w) {
    tqSetDWorkName(S, w, names[w]);
    tqSetDWorkWidth(S, w, N);
    tqSetDWorkDataType(S, w, isInputSingle(S, 0) ? 1 : 0);
    tqSetDWorkComplexSignal(S, w, 1);
    tqSetDWorkUsageType(S, w, kWorkUsage);
  }
  if (!tqSetNumRunTimeParams(S, 1)) return raiseSharedError(S, "rtpAllocFailed");
  if (hasError(S)) return;
  createTwiddleTable(S, N, tqGetOutputPortDataType(S, 0));
  if (!hasError(S)) tqSupportsMultipleExecInstances(S, true);
}

}  // namespace convcorr
