// The LPC/cepstrum conversion block (blk_lpctocepstrum): per channel, an LPC polynomial to N
// cepstral coefficients (c0 = ln P with the power input, else 0), or cepstral coefficients back
// to the polynomial (with P = exp(c0) on a second output). Double or single, real.
#include <DSPTesCommon.h>
#include <correlation_services/frame_data.h>
#include <entry/block_definition.h>
#include <entry/stock_methods.h>
#include <inherited_ports/inherited_ports.h>
#include <msgids/msg_id_build.h>

#include <cmath>

#include "common/first_coefficient_handlers.h"
#include "common/lpc_messages.h"
#include "common/lpc_params.h"
#include "common/lpc_ports.h"
#include "common/plain_run_record.h"
#include "common/terminate_free_user_data.h"
#include "kernels/cepstrum_kernels.h"
#include "lpc_cepstrum_codegen.h"

namespace lpc::lpctocepstrum {

namespace {

using namespace DSPTesCommon;

constexpr int kConversion = 0;      // 1 LPC to cepstrum, 2 cepstrum to LPC
constexpr int kPowerSource = 1;     // direction 1: 1 power 1, 2 input port 1
constexpr int kPowerOutput = 2;     // direction 2: output port 1
constexpr int kLengthIsInput = 3;   // direction 1: output length = input length
constexpr int kLength = 4;          // direction 1: the output length otherwise
constexpr int kFirstCoefficient = 5;

bool toCepstrum(const TesStruct *S) { return paramDouble(S, kConversion) == 1.0; }
bool powerInput(const TesStruct *S) { return toCepstrum(S) && paramDouble(S, kPowerSource) == 2.0; }
bool powerOutput(const TesStruct *S) { return paramDouble(S, kConversion) == 2.0 && paramDouble(S, kPowerOutput) != 0.0; }
bool fixedLength(const TesStruct *S) { return toCepstrum(S) && paramDouble(S, kLengthIsInput) == 0.0; }
bool normalizing(const TesStruct *S) { return toCepstrum(S) && normalizes(paramInt(S, kFirstCoefficient)); }
int cepstrumLength(const TesStruct *S) { return paramInt(S, kLength); }

struct RunState {
  const void *input = nullptr;
  void *output = nullptr;
  const void *powerIn = nullptr;
  void *powerOut = nullptr;
  void *normalized = nullptr;
  int32_t order = 0, outputLength = 0, channels = 0, samples = 0;
  int firstCoefficient = 1;
  bool single = false, toCepstrum = true;
};

template <class T>
void convertChannels(TesStruct *S, RunState &r) {
  const T *in = static_cast<const T *>(r.input);
  T *out = static_cast<T *>(r.output);
  T *norm = static_cast<T *>(r.normalized);
  if (r.samples < 1) return;  // an empty input: no polynomial to read or write
  for (int32_t c = 0; c < r.channels; ++c) {
    const T *x = in + static_cast<size_t>(c) * r.samples;
    T *y = out + static_cast<size_t>(c) * r.outputLength;
    if (r.toCepstrum) {
      const bool normalized = handleFirstCoefficient(S, r.firstCoefficient, x, norm, r.order);
      kernels::convertLpcToCepstrum(normalized ? norm : x, y, r.order, r.outputLength);
      if (r.powerIn && r.outputLength > 0) y[0] = std::log(static_cast<const T *>(r.powerIn)[c]);
    } else {
      if (r.powerOut) static_cast<T *>(r.powerOut)[c] = std::exp(x[0]);
      kernels::convertCepstrumToLpc(x, y, r.order);
    }
  }
}

void mdlInitializeSizes(TesStruct *S) {
  if (!registerYFunctionParams(S, 6)) return;
  tqSetModelReferenceSampleTimeInheritanceRule(S, 1);
  tqSetTesStateCompliance(S, 1);
  for (int i = 0; i < 6; ++i) tqSetYFcnParamNotTunable(S, i);
  DimsInfo dynamic = tqGetDefaultDimsInfo();
  const int inputs = powerInput(S) ? 2 : 1, outputs = powerOutput(S) ? 2 : 1;
  if (!tqSetNumInputPorts(S, inputs)) return;
  for (int port = 0; port < inputs; ++port) {
    if (!tqSetInputPortDimensionInfo(S, port, &dynamic)) return;
    tqSetInputPortComplexSignal(S, port, 0);
    tqSetInputPortDataType(S, port, -1);
    tqSetInputPortFrameData(S, port, -1);
    tqSetInputPortDirectFeedThrough(S, port, 1);
    tqSetInputPortOverWritable(S, port, false);
    tqSetInputPortRequiredContiguous(S, port, true);
    tqSetInputPortOptimOpts(S, port, 2);
  }
  if (!tqSetNumOutputPorts(S, outputs)) return;
  for (int port = 0; port < outputs; ++port) {
    if (!tqSetOutputPortDimensionInfo(S, port, &dynamic)) return;
    tqSetOutputPortComplexSignal(S, port, 0);
    tqSetOutputPortDataType(S, port, -1);
    tqSetOutputPortFrameData(S, port, 0);
    tqSetOutputPortOptimOpts(S, port, 2);
  }
  // The orders are the compiled lengths of input and output.
  inherited_ports::takeFixedSizeSignalsOnly(S);
  tqSetNumDWork(S, -1);
  tqSetVELCG(S, true);
  tqSetNumSampleTimes(S, 1);
  tqSetOptions(S, 0x23280002);
}

void mdlCheckParameters(TesStruct *S) {
  if (!dspIsPopupParamValid(S, kConversion, 1, 2)) return;
  if (!dspIsPopupParamValid(S, kPowerSource, 1, 2)) return;
  if (!dspIsCheckboxParamValid(S, kLengthIsInput)) return;
  if (paramDouble(S, kConversion) == 1.0 && paramDouble(S, kLengthIsInput) == 0.0) {
    dspParamCheckerID checker(PRODUCT_PREFIX_DSP);
    checker.setDimensionsCheck(1);
    checker.setValueCheck(7, 1.0, 0);
    msgids::BaseMsgID fragment;
    msgids::buildMsgID(fragment, kSystemObject ? msgids::kCatalogSystemFragment : msgids::kCatalogBlockFragment,
                       "mapBlkLengthOfOutputCepstralCoefficientVector");
    if (!checker.check(S, kLength, fragment, PARAM_ERROR_MODE_REPORT, 0)) return;
  }
  if (!dspIsPopupParamValid(S, kFirstCoefficient, 1, 4)) return;
  dspIsCheckboxParamValid(S, kPowerOutput);
}

void checkPowerChannels(TesStruct *S) {
  if (powerInput(S) && !powerMatchesChannels(S)) raiseError(S, "inNumChansDiffer");
}

void mdlSetInputPortDimensionInfo(TesStruct *S, int port, const DimsInfo *info) {
  if (!tqSetInputPortDimensionInfo(S, port, info)) return;
  if (!inputConnected(S, port)) return;
  if (port == 1) {
    if (!isInputVector(S, 1)) return raiseError(S, "pInNotSclOrVec");
  } else {
    int n = 0, c = 0;
    getInportSamplesAndChannels(S, 0, &n, &c);
    if (isOutputDynamicallySized(S, 0)) {
      if (fixedLength(S)) {
        if (!setOutputDims(S, 0, info->numDims, cepstrumLength(S), c)) return;
      } else if (!tqSetOutputPortDimensionInfo(S, 0, info)) {
        return;
      }
    }
    if (powerOutput(S)) {
      // A Power output the block behind has already sized must still hold one value per channel.
      if (!isOutputDynamicallySized(S, 1) && tqGetOutputPortWidth(S, 1) != c) return raiseError(S, "pOutWrongSize");
      if (isOutputDynamicallySized(S, 1)) tqSetOutputPortMatrixDimensions(S, 1, 1, c);
    }
  }
  checkPowerChannels(S);
}

void mdlSetOutputPortDimensionInfo(TesStruct *S, int port, const DimsInfo *info) {
  if (!tqSetOutputPortDimensionInfo(S, port, info)) return;
  if (!outputConnected(S, port)) return;
  if (port == 1) {
    if (!isOutputVector(S, 1)) raiseError(S, "pOutNotSclOrVec");
    return;
  }
  if (!isOutput1or2D(S, 0)) return raiseSharedError(S, "outputNot1D2D");
  int n = 0, c = 0;
  getOutportSamplesAndChannels(S, 0, &n, &c);
  if (isInputDynamicallySized(S, 0)) {
    if (fixedLength(S)) return raiseError(S, "lpcBackpropFailed");
    if (!tqSetInputPortDimensionInfo(S, 0, info)) return;
  }
  if (powerOutput(S) && !isOutputDynamicallySized(S, 1) && tqGetOutputPortWidth(S, 1) != c)
    return raiseError(S, "pOutWrongSize");
  if (powerInput(S) && isInputDynamicallySized(S, 1)) tqSetInputPortMatrixDimensions(S, 1, 1, c);
}

void mdlSetDefaultPortDimensionInfo(TesStruct *S) {
  int c = 1;
  if (powerOutput(S) && !isOutputDynamicallySized(S, 1))
    c = tqGetOutputPortWidth(S, 1);
  else if (powerInput(S) && !isInputDynamicallySized(S, 1))
    c = tqGetInputPortWidth(S, 1);
  if (isInputDynamicallySized(S, 0)) {
    const int s = fixedLength(S) ? cepstrumLength(S) : (c > 1 ? 2 : 1);
    if (!tqSetInputPortMatrixDimensions(S, 0, s, c)) return;
  }
  int s = 0;
  getInportSamplesAndChannels(S, 0, &s, &c);
  if (powerInput(S) && isInputDynamicallySized(S, 1)) tqSetInputPortMatrixDimensions(S, 1, 1, c);
  if (isOutputDynamicallySized(S, 0)) tqSetOutputPortMatrixDimensions(S, 0, s, c);
  if (powerOutput(S) && isOutputDynamicallySized(S, 1)) tqSetOutputPortMatrixDimensions(S, 1, 1, c);
}

void mdlSetPortDataType(TesStruct *S, int, int type) { checkAndSetAllPortsToDblOrSngl(S, type); }
void mdlSetDefaultPortDataTypes(TesStruct *S) { checkAndSetAllPortsToDblOrSngl(S, tsGetDefaultDataTypeFromBlockContext(S)); }

void mdlSetWorkWidths(TesStruct *S) {
  if (normalizing(S)) {
    if (!tqSetNumDWork(S, 1)) return;
    int n = 0, c = 0;
    getInportSamplesAndChannels(S, 0, &n, &c);
    tqSetDWorkName(S, 0, "NormalizedLPC");
    tqSetDWorkWidth(S, 0, n);
    tqSetDWorkDataType(S, 0, isInputSingle(S, 0) ? 1 : 0);
    tqSetDWorkComplexSignal(S, 0, 0);
    tqSetDWorkUsageType(S, 0, 2);
  } else if (!tqSetNumDWork(S, 0)) {
    return;
  }
  if (!tqIsStandaloneRecord(S)) tqSupportsMultipleExecInstances(S, true);
}

void mdlStart(TesStruct *S) {
  RunState *r = newRunRecord<RunState>(S);
  if (!r) return;
  r->input = tqGetInputPortSignal(S, 0);
  r->output = tqGetOutputPortSignal(S, 0);
  r->powerIn = powerInput(S) ? tqGetInputPortSignal(S, 1) : nullptr;
  r->powerOut = powerOutput(S) ? tqGetOutputPortSignal(S, 1) : nullptr;
  getInportSamplesAndChannels(S, 0, &r->samples, &r->channels);
  // No channels: nothing to convert, and no output length to divide out.
  r->outputLength = r->channels > 0 ? tqGetOutputPortWidth(S, 0) / r->channels : 0;
  r->order = r->samples - 1;
  r->normalized = normalizing(S) ? tqGetDWork(S, 0) : nullptr;
  r->single = isInputSingle(S, 0);
  r->toCepstrum = toCepstrum(S);
  r->firstCoefficient = r->toCepstrum ? paramInt(S, kFirstCoefficient) : 1;
  // Cepstrum to LPC writes p + 1 values per channel.
  if (!r->toCepstrum && r->channels > 0 && r->outputLength != r->samples) {
    r->input = nullptr;
    raiseError(S, "pOutWrongSize");
  }
}

void mdlOutputs(TesStruct *S, int) { outputsInPrecision(S, convertChannels<float>, convertChannels<double>); }

}  // namespace

}  // namespace lpc::lpctocepstrum

const entry::BlockDefinition &entry::thisBlock() {
  using namespace lpc::lpctocepstrum;
  static const BlockDefinition block{
      "blk_lpctocepstrum",
      {.mdlInitializeSizes = mdlInitializeSizes,
       .mdlSetInputPortDimensionInfo = mdlSetInputPortDimensionInfo,
       .mdlSetOutputPortDimensionInfo = mdlSetOutputPortDimensionInfo,
       .mdlSetInputPortDataType = mdlSetPortDataType,
       .mdlSetOutputPortDataType = mdlSetPortDataType,
       .mdlInitializeSampleTimes = entry::initializeSampleTimesInherited,
       .mdlSetWorkWidths = mdlSetWorkWidths,
       .mdlStart = mdlStart,
       .mdlCheckParameters = mdlCheckParameters,
       .mdlOutputs = mdlOutputs,
       .mdlTerminate = lpc::terminateFreeUserData,
       .mdlSetInputPortFrameData = correlation_services::mdlSetInputPortFrameData,
       .mdlSetDefaultPortDimensionInfo = mdlSetDefaultPortDimensionInfo,
       .mdlSetDefaultPortDataTypes = mdlSetDefaultPortDataTypes,
       .mdlVELCG = mdlVELCG}};
  return block;
}
