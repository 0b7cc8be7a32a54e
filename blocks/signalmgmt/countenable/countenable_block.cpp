// The N-sample enable block: its output holds the inactive level for the first N samples and the
// active level from sample N + 1 on; a reset event restarts the count. N and the active level are
// tunable run-time parameters; the count lives in the work vector "Counter". Its generated code
// is built in countenable_codegen.cpp.
#include <DSPTesCommon.h>
#include <inherited_ports/inherited_ports.h>
#include <entry/block_definition.h>
#include <entry/stock_methods.h>
#include <entry/vel_records.h>
#include <msgids/msg_id_build.h>
#include <signalmgmt/messages.h>
#include <signalmgmt/params.h>

#include "countenable_codegen.h"

#include <cstdint>
#include <limits>

namespace {

using namespace DSPTesCommon;
using signalmgmt::hasError;
using signalmgmt::paramInt;
using signalmgmt::raiseError;
using signalmgmt::raiseSharedError;

namespace param {
constexpr int kResetMode = 0, kTargetCount = 1, kSampleTime = 2, kActiveLevel = 3, kOutputType = 4, kResetPort = 5,
              kCount = 6;
}
constexpr int kCounterDWork = 0, kEphStateDWork = 1;
constexpr int kDouble = 0, kSingle = 1, kBoolean = 8;
constexpr uint32_t kOptions = 0x25280002;

// The output element from the count, N and the active level L: 2 - L once the count reached N,
// else L - 1 with the count advanced.
template <class T>
void countKernel(void *out, uint32_t *count, uint32_t N, uint32_t L) {
  if (*count == N) {
    *static_cast<T *>(out) = static_cast<T>(2.0 - static_cast<double>(L));
  } else {
    *static_cast<T *>(out) = static_cast<T>(static_cast<double>(L) - 1.0);
    ++*count;
  }
}

using CountKernel = void (*)(void *, uint32_t *, uint32_t, uint32_t);

struct CountEnableData {
  void *output;
  CountKernel kernel;
  EventPort *resetPort;
};

bool hasInputPort(const TesStruct *S) { return paramInt(S, param::kResetMode) != 0; }
bool usesReset(const TesStruct *S) { return paramInt(S, param::kResetPort) == 1 && hasInputPort(S); }
bool keepsEdgeState(const TesStruct *S) {
  const int mode = paramInt(S, param::kResetMode);
  return usesReset(S) && mode != 0 && mode != 4;
}

bool runChecker(TesStruct *S, const dspParamCheckerID &c, int index, const char *fragmentKey) {
  resource_core::BaseMsgID name;
  msgids::buildMsgID(name, msgids::kCatalogBlockFragment, fragmentKey);
  return c.check(S, index, name, 0, 0) && !hasError(S);
}

void mdlCheckParameters(TesStruct *S) {
  dspParamCheckerID n;
  n.setDimensionsCheck(1);
  n.setTypeCheck(6);
  n.setComplexityCheck(1);
  n.setIntegerValuedCheck(1);
  // Not below 0 and within what the uint32 count can reach: the value check bounds it, not the
  // host int.
  n.setIntegerRangeCheck(-std::numeric_limits<double>::max(), std::numeric_limits<double>::max());
  n.setValueCheck(PARAM_VALUE_INSIDE_RANGE, 0.0, 4294967295.0, PARAM_CHECK_ALL_ELEMENTS);
  if (!runChecker(S, n, param::kTargetCount, "mapBlkTriggerCountN")) return;
  if (!dspIsPopupParamValid(S, param::kActiveLevel, 1, 2)) return;
  if (!dspIsCheckboxParamValid(S, param::kResetPort)) return;
  if (paramInt(S, param::kResetPort) != 1) {
    dspParamCheckerID t;
    t.setDimensionsCheck(1);
    t.setComplexityCheck(1);
    t.setTypeCheck(6);
    t.setValueClassCheck(2);
    if (!runChecker(S, t, param::kSampleTime, "mapBlkSampleTime")) return;
    if (!(tqGetTesMode(S) == 1 && signalmgmt::paramEmpty(S, param::kSampleTime))) {
      const double v = signalmgmt::paramValue(S, param::kSampleTime);
      if (!(v > 0.0 || v == -1.0)) return raiseSharedError(S, "sampleTimeNotDiscrete");
    }
    dspIsPopupParamValid(S, param::kOutputType, 1, 3);
    return;
  }
  if (!dspIsPopupParamValid(S, param::kResetMode, 1, 4)) return;
  dspIsPopupParamValid(S, param::kOutputType, 1, 3);
}

void mdlInitializeSizes(TesStruct *S) {
  if (!inherited_ports::registerNonTunableParams(S, param::kCount)) return;
  tqSetYFcnParamTunable(S, param::kTargetCount, 1);
  tqSetYFcnParamTunable(S, param::kActiveLevel, 1);
  tqSetNumSampleTimes(S, -1);
  const bool input = hasInputPort(S);
  if (!tqSetNumInputPorts(S, input ? 1 : 0)) return;
  if (input && !inherited_ports::setInputPort(S, 0, {.complexity = 0, .inheritSampleTime = true})) return;
  // The reset input is one scalar: a variable-size signal there is refused before the run.
  if (input) tqSetInputPortDimensionsMode(S, 0, 0);
  if (!tqSetNumOutputPorts(S, 1)) return;
  if (tqSetOutputPortMatrixDimensions(S, 0, 1, 1) == 0) return;
  tqSetOutputPortFrameData(S, 0, 0);
  tqSetOutputPortComplexSignal(S, 0, 0);
  tqSetOutputPortOptimOpts(S, 0, 2);
  double t = -1.0;
  if (!input && (tqGetTesMode(S) != 1 || !signalmgmt::paramEmpty(S, param::kSampleTime))) {
    dspParam view(S, param::kSampleTime, "mapBlkSampleTime");
    t = view.getRealValueAsDouble(0);
  }
  tqSetOutputPortSampleTime(S, 0, t);
  tqSetOutputPortOffsetTime(S, 0, 0.0);
  const bool defaultType = paramInt(S, param::kOutputType) == 1 && !tqLogicSignalsAreBoolean(S);
  tqSetOutputPortDataType(S, 0, defaultType ? tsGetDefaultDataTypeFromBlockContext(S) : kBoolean);
  tqSetUserData(S, nullptr);
  if (!tqSetNumDWork(S, -1)) return;
  tqSetOptions(S, kOptions);
  tqSetArrayLayoutForCodeGen(S, 1);
}

void mdlInitializeSampleTimes(TesStruct *S) {
  if (tqGetSampleTime(S, 0) == -1.0) return;
  const double out = tqGetOutputPortSampleTime(S, 0);
  if (out == -1.0) return raiseSharedError(S, "sampleTimePropFailed");
  if (out == 0.0) return raiseSharedError(S, "sampleTimeNotDiscrete");
  if (tqGetNumInputPorts(S) < 1) return;
  const double in = tqGetInputPortSampleTime(S, 0);
  if (in == -1.0) return raiseSharedError(S, "sampleTimePropFailed");
  if (in == 0.0) raiseSharedError(S, "sampleTimeNotDiscrete");
}

void mdlSetInputPortSampleTime(TesStruct *S, int port, double t, double o) {
  tqSetInputPortSampleTime(S, port, t);
  tqSetInputPortOffsetTime(S, port, o);
  tqSetOutputPortSampleTime(S, 0, t);
  tqSetOutputPortOffsetTime(S, 0, t == -1.0 && o == -1.0 ? o : 0.0);
}

void mdlSetOutputPortSampleTime(TesStruct *S, int port, double t, double o) {
  tqSetOutputPortSampleTime(S, port, t);
  tqSetOutputPortOffsetTime(S, port, o);
  if (tqGetNumInputPorts(S) < 1) return;
  tqSetInputPortSampleTime(S, 0, t);
  tqSetInputPortOffsetTime(S, 0, t == -1.0 && o == -1.0 ? o : 0.0);
}

void mdlSetInputPortFrameData(TesStruct *S, int port, int frame) { tqSetInputPortFrameData(S, port, frame); }

void mdlSetInputPortDimensionInfo(TesStruct *S, int port, const DimsInfo *info) {
  if (!tqSetInputPortDimensionInfo(S, port, info)) return;
  if (!isInput1or2D(S, port)) return raiseSharedError(S, "inputNot1D2D");
  if (tqGetInputPortWidth(S, port) != 1) raiseError(S, "inPortNotScalar");
}

void mdlSetOutputPortDimensionInfo(TesStruct *S, int port, const DimsInfo *info) {
  if (!tqSetOutputPortDimensionInfo(S, port, info)) return;
  if (!isOutput1or2D(S, port)) return raiseSharedError(S, "outputNot1D2D");
  if (tqGetOutputPortWidth(S, port) != 1) raiseError(S, "outPortNotScalar");
}

void mdlSetWorkWidths(TesStruct *S) {
  if (paramInt(S, param::kResetPort) == 1 && tqGetSampleTime(S, 0) == 0.0)
    return raiseSharedError(S, "sampleTimeNotDiscrete");
  const bool edge = keepsEdgeState(S);
  if (!tqSetNumDWork(S, edge ? 2 : 1)) return;
  tqSetDWorkName(S, kCounterDWork, "Counter");
  tqSetDWorkWidth(S, kCounterDWork, 1);
  tqSetDWorkDataType(S, kCounterDWork, 7);
  tqSetDWorkComplexSignal(S, kCounterDWork, 0);
  tqSetDWorkUsageType(S, kCounterDWork, 1);
  if (edge) {
    tqSetDWorkName(S, kEphStateDWork, "EPHState");
    tqSetDWorkWidth(S, kEphStateDWork, 1);
    tqSetDWorkDataType(S, kEphStateDWork, 7);
    tqSetDWorkUsageType(S, kEphStateDWork, 1);
  }
  if (!tqSetNumRunTimeParams(S, 2)) return raiseSharedError(S, "rtpAllocFailed");
  tqRegDlgParamAsRunTimeParam(S, param::kTargetCount, 0, "TARGETCNT", 7);
  tqRegDlgParamAsRunTimeParam(S, param::kActiveLevel, 1, "ACTLEVEL", 7);
  if (tqIsHooked(S)) tqSupportsMultipleExecInstances(S, true);
}

void mdlInitializeConditions(TesStruct *S) {
  *static_cast<uint32_t *>(tqGetDWork(S, kCounterDWork)) = 0;
  if (keepsEdgeState(S)) *static_cast<uint32_t *>(tqGetDWork(S, kEphStateDWork)) = TES_EPH_INITIAL_STATE;
}

void mdlStart(TesStruct *S) {
  auto *d = static_cast<CountEnableData *>(tsCalloc(S, 1, sizeof(CountEnableData)));
  if (!d) return raiseSharedError(S, "memoryAllocationFailed");
  tqSetUserData(S, d);
  if (usesReset(S)) {
    const int type = tqGetInputPortDataType(S, 0);
    if (type > 8) return raiseError(S, "resetPortWrongDataType");
    uint32_t *state = keepsEdgeState(S) ? static_cast<uint32_t *>(tqGetDWork(S, kEphStateDWork)) : nullptr;
    d->resetPort = new EventPort(S, type, tqGetInputPortSignal(S, 0), 1, paramInt(S, param::kResetMode), state);
  }
  // The kernel writes the output's own type: a double, single or boolean element.
  const int out = tqGetOutputPortDataType(S, 0);
  d->kernel = out == kDouble ? countKernel<double> : out == kSingle ? countKernel<float> : countKernel<uint8_t>;
  if (out != kDouble && out != kSingle && out != kBoolean) return raiseSharedError(S, "outDataTypeNotBool");
  d->output = tqGetOutputPortSignal(S, 0);
}

void mdlOutputs(TesStruct *S, int) {
  auto *d = static_cast<CountEnableData *>(tqGetUserData(S));
  if (!d || !d->kernel) return;
  auto *count = static_cast<uint32_t *>(tqGetDWork(S, kCounterDWork));
  if (d->resetPort && d->resetPort->eventPortHasEvent()) *count = 0;
  const auto *N = static_cast<const uint32_t *>(GetRTPDataPtr(S, 0));
  const auto *L = static_cast<const uint32_t *>(GetRTPDataPtr(S, 1));
  if (!N || !L) return;
  d->kernel(d->output, count, *N, *L);
}

void mdlProcessParameters(TesStruct *S) {
  tqUpdateDlgParamAsRunTimeParam(S, 0);
  tqUpdateDlgParamAsRunTimeParam(S, 1);
}

void mdlTerminate(TesStruct *S) {
  auto *d = static_cast<CountEnableData *>(tqGetUserData(S));
  if (d) delete d->resetPort;
  tsFree(d);
  tqSetUserData(S, nullptr);
}

void mdlVEL(TesStruct *S) {
  if (paramInt(S, param::kResetPort) == 1) {
    const uint8_t mode = static_cast<uint8_t>(paramInt(S, param::kResetMode));
    entry::tqWriteVELParamSettings(
        S, {entry::vel::elementNames("IsResetPort", "Yes"), entry::vel::scalar("EventPortHandlerFcnIndex", &mode, 3)});
    return;
  }
  entry::tqWriteVELParamSettings(S, {entry::vel::elementNames("IsResetPort", "No")});
}

void mdlVELCG(TesStruct *S, void *cgHandle) {
  countenable::CodeSettings settings;
  settings.resetMode = usesReset(S) ? paramInt(S, param::kResetMode) : 0;
  settings.edgeState = keepsEdgeState(S);
  countenable::generateCode(S, cgHandle, settings);
}

}  // namespace

const entry::BlockDefinition &entry::thisBlock() {
  static const BlockDefinition block{"blk_countenable",
                                     {.mdlInitializeSizes = mdlInitializeSizes,
                                      .mdlSetInputPortDimensionInfo = mdlSetInputPortDimensionInfo,
                                      .mdlSetOutputPortDimensionInfo = mdlSetOutputPortDimensionInfo,
                                      .mdlInitializeSampleTimes = mdlInitializeSampleTimes,
                                      .mdlSetInputPortSampleTime = mdlSetInputPortSampleTime,
                                      .mdlSetOutputPortSampleTime = mdlSetOutputPortSampleTime,
                                      .mdlSetWorkWidths = mdlSetWorkWidths,
                                      .mdlVEL = mdlVEL,
                                      .mdlInitializeConditions = mdlInitializeConditions,
                                      .mdlStart = mdlStart,
                                      .mdlCheckParameters = mdlCheckParameters,
                                      .mdlProcessParameters = mdlProcessParameters,
                                      .mdlOutputs = mdlOutputs,
                                      .mdlTerminate = mdlTerminate,
                                      .mdlSetInputPortFrameData = mdlSetInputPortFrameData,
                                      .mdlVELCG = mdlVELCG}};
  return block;
}
