// The autocorrelation block's set-up: sizes and options, parameter checks, the work vector
// "FFT" and the run-time parameter "TwiddleTable".
#include <DSPTesCommon.h>
#include <correlation_fft/twiddle_table.h>
#include <correlation_services/shared_methods.h>
#include <inherited_ports/inherited_ports.h>
#include <msgids/msg_id_build.h>

#include "acf_build.h"
#include "acf_methods.h"
#include "acf_params.h"

#ifndef ACF_SYSTEM_OBJECT
#include <entry/fixpt_settings.h>
#endif

namespace autocorr {

using namespace DSPTesCommon;

bool useFloatingPointPath(TesStruct *S) {
#ifdef ACF_SYSTEM_OBJECT
  // The system object's rule, on its record: floating input, unless the logging setting sends it
  // to the fixed-point path outside a simulation through generated code.
  if (!isInputFloat(S, 0)) return false;
  if (tqGetMinMaxOverflowLogging(S) != 1) return true;
  const int mode = tqGetTesMode(S);
  return (mode == 2 || mode == 3) && !isYfunInTesCG(S);
#else
  // The fixed-point path computes in the time domain only: under range logging a floating input
  // asking for the frequency domain stays on the floating path.
  return entry::useFloatingPointPath(S, 0) || (isInputFloat(S, 0) && paramInt(S, param::kDomain) == 2);
#endif
}

double getMaxNonNegLag(TesStruct *S) {
  const qyArray *p = tqGetYFcnParam(S, param::kMaxLag);
  if (!p || qyGetNumberOfElements(p) < 1) return 0.0;
  return qyGetScalar(p);
}

void mdlInitializeSizes(TesStruct *S) {
  if (!registerYFunctionParams(S, param::kCount)) return;
  tqAllowSignalsWithMoreThan2D(S);
  tqSetModelReferenceSampleTimeInheritanceRule(S, 1);
  tqSetTesStateCompliance(S, 1);
  tqSetAllPortsRetargetable(S, true);
  for (int i : {param::kAllLags, param::kMaxLag, param::kDomain, param::kScaling}) tqSetYFcnParamTunable(S, i, false);
  tqSetYFcnParamNotTunable(S, param::kOutputMin);
  tqSetYFcnParamNotTunable(S, param::kOutputMax);
  for (int i = param::kProdMode; i < param::kCount; ++i) tqSetYFcnParamTunable(S, i, false);

  DimsInfo dynamic = tqGetDefaultDimsInfo();
  if (!tqSetNumInputPorts(S, 1) || !tqSetInputPortDimensionInfo(S, 0, &dynamic)) return;
  tqSetInputPortFrameData(S, 0, -1);
  tqSetInputPortDirectFeedThrough(S, 0, 1);
  tqSetInputPortComplexSignal(S, 0, -1);
  tqSetInputPortOptimOpts(S, 0, 1);
  tqSetInputPortOverWritable(S, 0, false);
  tqSetInputPortRequiredContiguous(S, 0, true);
  tqSetInputPortDataType(S, 0, -1);

  if (!tqSetNumOutputPorts(S, 1) || !tqSetOutputPortDimensionInfo(S, 0, &dynamic)) return;
  tqSetOutputPortFrameData(S, 0, 0);
  tqSetOutputPortComplexSignal(S, 0, -1);
  tqSetOutputPortOptimOpts(S, 0, 1);
  tqSetOutputPortDataType(S, 0, -1);
  tqRegisterOutputPortMinMaxPrmIndices(S, 0, param::kOutputMin, param::kOutputMax);
  // The lags are computed over the compiled frame length.
  inherited_ports::takeFixedSizeSignalsOnly(S);

  if (!tqSetNumDWork(S, -1)) return;
  tqSetUserData(S, nullptr);
  tqSetVELCG(S, true);
  dspEnableVEL33PlusCodeGen(S);
  tqSetNumSampleTimes(S, 1);
  tqSetOptions(S, 0x23280002);
}

void mdlCheckParameters(TesStruct *S) {
  if (!dspIsCheckboxParamValid(S, param::kAllLags) || !dspIsPopupParamValid(S, param::kScaling, 1, 4) ||
      !dspIsPopupParamValid(S, param::kDomain, 1, 2))
    return;
  if (paramInt(S, param::kAllLags) == 0) {
    dspParamCheckerID lag = dspGetIntegerValuedScalarChecker(PRODUCT_PREFIX_DSP);
    lag.setValueCheck(PARAM_VALUE_AT_LEAST, 0.0);
    msgids::BaseMsgID fragment;
    msgids::buildMsgID(fragment, kSystemObject ? msgids::kCatalogSystemFragment : msgids::kCatalogBlockFragment,
                       "mapBlkMaxNonNegLag");
    if (!lag.check(S, param::kMaxLag, fragment, PARAM_ERROR_MODE_REPORT, 0)) return;
  }
  const dspParamCheckerID wordLength = dspGetWordLengthChecker(PRODUCT_PREFIX_DSP, 1, 128);
  const dspParamCheckerID fracLength = dspGetFracLengthChecker(PRODUCT_PREFIX_DSP);
  const correlation_services::FixptSettingParams settings[] = {
      {param::kProdMode, param::kProdMode + 1, param::kProdMode + 2, "product output"},
      {param::kAccMode, param::kAccMode + 1, param::kAccMode + 2, "accumulator"},
      {param::kOutMode, param::kOutMode + 1, param::kOutMode + 2, "output"}};
  for (const auto &s : settings) {
    if (hasError(S)) return;
    correlation_services::checkProductOutputFixptParams(S, s, wordLength, fracLength, kSystemObject);
  }
  if (hasError(S)) return;
  if (dspIsPopupParamValid(S, param::kRounding, 1, 7)) dspIsPopupParamValid(S, param::kOverflow, 1, 2);
}

void mdlSetWorkWidths(TesStruct *S) {
  const AcfSizes z = acfSizes(S);
  const bool fft = isFftPath(S, z);
  if (!tqSetNumRunTimeParams(S, fft ? 1 : 0)) return raiseSharedError(S, "rtpAllocFailed");
  if (fft) {
    if (!tqSetNumDWork(S, 1)) return;
    tqSetDWorkName(S, 0, "FFT");
    tqSetDWorkWidth(S, 0, z.fftLen * z.numChans);
    tqSetDWorkComplexSignal(S, 0, 1);
    tqSetDWorkDataType(S, 0, isInputSingle(S, 0) ? 1 : 0);
    tqSetDWorkUsageType(S, 0, 2);
    correlation_fft::createTwiddleTableRTP(S, true, z.fftLen, 0, tqGetOutputPortDataType(S, 0), "TwiddleTable");
    if (hasError(S)) return;
  } else if (!tqSetNumDWork(S, 0)) {
    return;
  }
  tqSupportsMultipleExecInstances(S, true);
}

}  // namespace autocorr
