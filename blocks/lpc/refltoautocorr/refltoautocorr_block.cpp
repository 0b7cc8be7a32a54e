// The reflection-coefficient or LPC to autocorrelation block (blk_refltoautocorr): per channel
// an LPC polynomial a(0..M) or M reflection coefficients, with the channel's prediction error
// power (input 1, or 1), to r(0..M). Double or single, real.
#include <DSPTesCommon.h>
#include <entry/block_definition.h>
#include <entry/stock_methods.h>
#include <inherited_ports/inherited_ports.h>

#include <climits>
#include <cstring>

#include "common/first_coefficient_handlers.h"
#include "common/lpc_messages.h"
#include "common/lpc_params.h"
#include "common/lpc_ports.h"
#include "common/plain_run_record.h"
#include "common/terminate_free_user_data.h"
#include "autocorr_codegen.h"
#include "kernels/autocorr_kernels.h"

namespace lpc::refltoautocorr {

namespace {

using namespace DSPTesCommon;

constexpr int kInputCoefficients = 0;  // 1 LPC, 2 reflection coefficients
constexpr int kPowerInputPort = 1;     // 1 none (power 1), 2 input port 1
constexpr int kFirstCoefficientAction = 2;

bool reflectionInput(const TesStruct *S) { return paramInt(S, kInputCoefficients) == 2; }
bool hasPowerInput(const TesStruct *S) { return paramInt(S, kPowerInputPort) != 1; }
bool normalizing(const TesStruct *S) { return !reflectionInput(S) && normalizes(paramInt(S, kFirstCoefficientAction)); }
int extraRow(const TesStruct *S) { return reflectionInput(S) ? 1 : 0; }

struct RunState {
  const void *input = nullptr;
  const void *power = nullptr;
  void *output = nullptr;
  void *lvec = nullptr;
  void *normalized = nullptr;
  int32_t order = 0, channels = 0, samples = 0, outputLength = 0, lvecWidth = 0;
  bool powerPerChannel = false, single = false, reflection = false;
  int firstCoefficient = 1;
};

template <class T>
void convertChannels(TesStruct *S, RunState &r) {
  const T *in = static_cast<const T *>(r.input);
  const T *power = static_cast<const T *>(r.power);
  T *out = static_cast<T *>(r.output), *l = static_cast<T *>(r.lvec), *norm = static_cast<T *>(r.normalized);
  if (r.outputLength < 1) return;  // an empty input: no r(0) to write
  for (int32_t c = 0; c < r.channels; ++c) {
    std::memset(l, 0, sizeof(T) * static_cast<size_t>(r.lvecWidth));
    const T *x = in + static_cast<size_t>(c) * r.samples;
    const T *p = r.powerPerChannel ? power + c : power;
    T *y = out + static_cast<size_t>(c) * r.outputLength;
    if (r.reflection) {
      kernels::convertReflToAutocorr(x, p, y, l, r.order);
    } else {
      const bool normalized = handleFirstCoefficient(S, r.firstCoefficient, x, norm, r.order);
      kernels::convertLpcToAutocorr(normalized ? norm : x, p, y, l, r.order);
    }
  }
}

void mdlInitializeSizes(TesStruct *S) {
  if (!registerYFunctionParams(S, 3)) return;
  tqSetModelReferenceSampleTimeInheritanceRule(S, 1);
  tqSetTesStateCompliance(S, 1);
  for (int i = 0; i < 3; ++i) tqSetYFcnParamNotTunable(S, i);
  const int inputs = hasPowerInput(S) ? 2 : 1;
  if (!tqSetNumInputPorts(S, inputs)) return;
  DimsInfo dynamic = tqGetDefaultDimsInfo();
  for (int port = inputs - 1; port >= 0; --port) {
    if (!tqSetInputPortDimensionInfo(S, port, &dynamic)) return;
    tqSetInputPortComplexSignal(S, port, 0);
    tqSetInputPortDirectFeedThrough(S, port, 1);
    tqSetInputPortOverWritable(S, port, false);
    tqSetInputPortDataType(S, port, -1);
    tqSetInputPortFrameData(S, port, -1);
    tqSetInputPortRequiredContiguous(S, port, true);
    tqSetInputPortOptimOpts(S, port, 1);
  }
  if (!tqSetNumOutputPorts(S, 1) || !tqSetOutputPortDimensionInfo(S, 0, &dynamic)) return;
  tqSetOutputPortDataType(S, 0, -1);
  tqSetOutputPortComplexSignal(S, 0, 0);
  tqSetOutputPortFrameData(S, 0, 0);
  tqSetOutputPortOptimOpts(S, 0, 1);
  // The order is the compiled length of the coefficients.
  inherited_ports::takeFixedSizeSignalsOnly(S);
  if (!tqSetNumDWork(S, -1)) return;
  tqSetVELCG(S, true);
  tqSetNumSampleTimes(S, 1);
  tqSetOptions(S, 0x23280002);
}

void mdlCheckParameters(TesStruct *S) {
  if (!dspIsPopupParamValid(S, kInputCoefficients, 1, 2)) return;
  if (!dspIsPopupParamValid(S, kPowerInputPort, 1, 2)) return;
  dspIsPopupParamValid(S, kFirstCoefficientAction, 1, 4);
}

void mdlSetInputPortDataType(TesStruct *S, int, int type) {
  if (type != 0 && type != 1) return raiseError(S, "inTypeNotFloat");
  assignAllIoPortDataTypes(S, type);
}
void mdlSetOutputPortDataType(TesStruct *S, int, int type) {
  if (type != 0 && type != 1) return raiseError(S, "outTypeNotFloat");
  assignAllIoPortDataTypes(S, type);
}
void mdlSetDefaultPortDataTypes(TesStruct *S) {
  const int type = tsGetDefaultDataTypeFromBlockContext(S);
  for (int i = 0; i < tqGetNumInputPorts(S); ++i)
    if (isInputDynamicallyTyped(S, i)) tqSetInputPortDataType(S, i, type);
  if (isOutputDynamicallyTyped(S, 0)) tqSetOutputPortDataType(S, 0, type);
}

void checkPowerChannels(TesStruct *S) {
  if (hasPowerInput(S) && !powerMatchesChannels(S)) raiseError(S, "pInDimNotInChans");
}

void mdlSetInputPortDimensionInfo(TesStruct *S, int port, const DimsInfo *info) {
  if (!tqSetInputPortDimensionInfo(S, port, info)) return;
  if (!inputConnected(S, port)) return;
  if (port == 1) {
    if (!isInputVector(S, 1)) return raiseError(S, "pInNotSclOrVec");
  } else if (isOutputDynamicallySized(S, 0)) {
    int s = 0, c = 0;
    getInportSamplesAndChannels(S, 0, &s, &c);
    if (!setOutputDims(S, 0, info->numDims, s + extraRow(S), c)) return;
  }
  checkPowerChannels(S);
}

void mdlSetOutputPortDimensionInfo(TesStruct *S, int port, const DimsInfo *info) {
  if (!tqSetOutputPortDimensionInfo(S, port, info)) return;
  if (!outputConnected(S, port)) return;
  const int rows = dimsRows(info), cols = dimsCols(info);
  if (reflectionInput(S) && rows < 2) return raiseError(S, "outNumSamplesWrong");
  if (isInputDynamicallySized(S, 0) && !setInputDims(S, 0, info->numDims, rows - extraRow(S), cols)) return;
  if (!hasPowerInput(S)) return;
  if (isInputDynamicallySized(S, 1)) {
    setInputDims(S, 1, info->numDims, 1, cols);
    return;
  }
  if (tqGetInputPortWidth(S, 1) != cols) raiseError(S, "pInDimNotOutChans");
}

void mdlSetDefaultPortDimensionInfo(TesStruct *S) {
  if (isInputDynamicallySized(S, 0)) {
    bool ok;
    if (!hasPowerInput(S) || isInputDynamicallySized(S, 1)) {
      ok = tqSetInputPortMatrixDimensions(S, 0, 1, 1) != 0;
    } else {
      const int w = tqGetInputPortWidth(S, 1);
      if (w > INT_MAX / 2) return;
      ok = tqSetInputPortMatrixDimensions(S, 0, 2, w) != 0;
    }
    if (!ok) return;
  }
  int s = 0, c = 0;
  getInportSamplesAndChannels(S, 0, &s, &c);
  if (hasPowerInput(S) && isInputDynamicallySized(S, 1)) tqSetInputPortMatrixDimensions(S, 1, 1, c);
  if (isOutputDynamicallySized(S, 0)) tqSetOutputPortMatrixDimensions(S, 0, s + extraRow(S), c);
}

void mdlSetWorkWidths(TesStruct *S) {
  int s = 0, c = 0;
  getInportSamplesAndChannels(S, 0, &s, &c);
  const int n = s + extraRow(S);
  const int type = isInputSingle(S, 0) ? 1 : 0;
  const bool norm = normalizing(S), power = hasPowerInput(S);
  if (!tqSetNumDWork(S, 1 + (norm ? 1 : 0) + (power ? 0 : 1))) return;
  int next = 1;
  auto declare = [&](int index, const char *name, int width, bool scratch) {
    tqSetDWorkName(S, index, name);
    tqSetDWorkWidth(S, index, width);
    tqSetDWorkDataType(S, index, type);
    tqSetDWorkComplexSignal(S, index, 0);
    if (scratch) tqSetDWorkUsageType(S, index, 2);
  };
  if (norm) declare(next++, "NormalizedLPC", n, true);
  if (!power) declare(next, "UnityPerr", 1, false);
  declare(0, "Lvec", n * n, true);
  if (!tqIsStandaloneRecord(S)) tqSupportsMultipleExecInstances(S, true);
}

void mdlStart(TesStruct *S) {
  RunState *r = newRunRecord<RunState>(S);
  if (!r) return;
  r->single = isInputSingle(S, 0);
  r->reflection = reflectionInput(S);
  r->input = tqGetInputPortSignal(S, 0);
  r->output = tqGetOutputPortSignal(S, 0);
  r->lvec = tqGetDWork(S, 0);
  getInportSamplesAndChannels(S, 0, &r->samples, &r->channels);
  r->outputLength = r->samples + extraRow(S);
  r->order = r->samples - (r->reflection ? 0 : 1);
  r->lvecWidth = tqGetDWorkWidth(S, 0);
  const bool norm = normalizing(S);
  r->normalized = norm ? tqGetDWork(S, 1) : nullptr;
  r->firstCoefficient = r->reflection ? 1 : paramInt(S, kFirstCoefficientAction);
  if (hasPowerInput(S)) {
    r->power = tqGetInputPortSignal(S, 1);
    r->powerPerChannel = true;
  } else {
    void *unity = tqGetDWork(S, norm ? 2 : 1);
    if (r->single)
      *static_cast<float *>(unity) = 1.0f;
    else
      *static_cast<double *>(unity) = 1.0;
    r->power = unity;
  }
  // The kernels write r(0..M) per channel and read (M+1)^2 scratch elements.
  if (tqGetOutputPortWidth(S, 0) != static_cast<long long>(r->outputLength) * r->channels ||
      r->lvecWidth < r->outputLength * r->outputLength)
    raiseError(S, "outNumSamplesWrong");
}

void mdlOutputs(TesStruct *S, int) { outputsInPrecision(S, convertChannels<float>, convertChannels<double>); }

}  // namespace

}  // namespace lpc::refltoautocorr

const entry::BlockDefinition &entry::thisBlock() {
  using namespace lpc::refltoautocorr;
  static const BlockDefinition block{
      "blk_refltoautocorr",
      {.mdlInitializeSizes = mdlInitializeSizes,
       .mdlSetInputPortDimensionInfo = mdlSetInputPortDimensionInfo,
       .mdlSetOutputPortDimensionInfo = mdlSetOutputPortDimensionInfo,
       .mdlSetInputPortDataType = mdlSetInputPortDataType,
       .mdlSetOutputPortDataType = mdlSetOutputPortDataType,
       .mdlInitializeSampleTimes = entry::initializeSampleTimesInherited,
       .mdlSetWorkWidths = mdlSetWorkWidths,
       .mdlStart = mdlStart,
       .mdlCheckParameters = mdlCheckParameters,
       .mdlOutputs = mdlOutputs,
       .mdlTerminate = lpc::terminateFreeUserData,
       .mdlSetDefaultPortDimensionInfo = mdlSetDefaultPortDimensionInfo,
       .mdlSetDefaultPortDataTypes = mdlSetDefaultPortDataTypes,
       .mdlVELCG = mdlVELCG}};
  return block;
}
