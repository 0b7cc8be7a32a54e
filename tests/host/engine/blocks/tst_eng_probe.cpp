// Records every method the engine calls on it (through "tstRecord") and can fail in any of them.
// Dialog parameter 1 is "<method>:<how>" with how = id (message-id error), text (plain-text
// status), diag (a host diagnostic), throw (C++ exception), warn (a plain warning only), warnid (a
// message-id warning through the block helper library), ports (declares its ports again); ""
// never fails.
// Output: input + number of updates so far; its default methods make unconnected ports width 3.
#include "test_block.h"

#include <tescommon/messages.h>
#include <tescommon/record_in_call.h>

#include <cstdint>
#include <cstring>
#include <stdexcept>

const char *const kTestBlockName = "tst_eng_probe";

namespace {

// True when the method failed on purpose (the error status is then set).
bool failHere(TesStruct *S, const std::string &method) {
  const std::string setting = tqGetYFcnParamsCount(S) > 0 ? qy::toString(tqGetYFcnParam(S, 0)) : "";
  if (setting.rfind(method + ":", 0) != 0) return false;
  const std::string how = setting.substr(method.size() + 1);
  if (how == "id") testblock::error(S, "tst:eng_probe:failed", method);
  else if (how == "text") {
    // The status must outlive the call, as a block's static texts do.
    static std::string text;
    text = "probe failed in " + method;
    tqSetErrorStatus(S, text.c_str());
  }
  else if (how == "throw") throw std::runtime_error("probe threw in " + method);
  else if (how == "warn") zebWarnMsgTxt(("probe warns in " + method).c_str());
  else if (how == "ports") tqSetNumInputPorts(S, 2);
  else if (how == "warnid") {
    resource_core::BaseMsgID id("dsphost", "model:duplicateBlock", 1);
    id.arg(0) = method;
    DSPTesCommon::dspWarning(S, id);
  }
  else if (how == "diag") tes::setErrorDiagnostic(S, {"Tessaryn:YFunctions:TesStructNoMdlZeroCrossings", {}});
  return tqGetErrorStatus(S) != nullptr;
}

bool enter(TesStruct *S, const std::string &method, const std::string &detail = {}) {
  testblock::record(S, detail.empty() ? method : method + " " + detail);
  // Helpers that get no record (event ports made from a type id) find it through the call scope
  // the host opens around every block call.
  if (DSPTesCommon::RecordInCall::current() != S) {
    testblock::error(S, "tst:eng_probe:noRecordInCall", method);
    return false;
  }
  return !failHere(S, method);
}

void sizes(TesStruct *S) {
  if (!enter(S, "sizes")) return;
  tqSetNumInputPorts(S, 1);
  tqSetNumOutputPorts(S, 1);
  tqSetInputPortDirectFeedThrough(S, 0, 1);
  tqSetNumSampleTimes(S, 1);
  tqSetNumDWork(S, 1);
}

void check(TesStruct *S) { enter(S, "check"); }

void inDims(TesStruct *S, int p, const DimsInfo *i) {
  if (enter(S, "inDims", std::to_string(p) + " " + std::to_string(i->width))) testblock::inheritDims(S, p, i, true);
}
void outDims(TesStruct *S, int p, const DimsInfo *i) {
  if (enter(S, "outDims", std::to_string(p) + " " + std::to_string(i->width))) testblock::inheritDims(S, p, i, false);
}
void inType(TesStruct *S, int p, int id) {
  if (enter(S, "inType", std::to_string(id))) testblock::inheritDataType(S, p, id, true);
}
void outType(TesStruct *S, int p, int id) {
  if (enter(S, "outType", std::to_string(id))) testblock::inheritDataType(S, p, id, false);
}
void inCplx(TesStruct *S, int p, int c) {
  if (enter(S, "inCplx", std::to_string(c))) testblock::inheritComplexity(S, p, c, true);
}
void outCplx(TesStruct *S, int p, int c) {
  if (enter(S, "outCplx", std::to_string(c))) testblock::inheritComplexity(S, p, c, false);
}
void frame(TesStruct *S, int p, int f) {
  if (!enter(S, "frame", std::to_string(f))) return;
  tqSetInputPortFrameData(S, p, f);
  tqSetOutputPortFrameData(S, 0, f);
}

void defDims(TesStruct *S) {
  if (!enter(S, "defDims")) return;
  DimsInfo three = tqGetDefaultDimsInfo();
  int d = 3;
  three.width = 3;
  three.numDims = 1;
  three.dims = &d;
  if (tqGetInputPortWidth(S, 0) == tes::kDynamicSize) testblock::inheritDims(S, 0, &three, true);
}
void defTypes(TesStruct *S) {
  if (enter(S, "defTypes") && tqGetInputPortDataType(S, 0) == -1) testblock::inheritDataType(S, 0, 0, true);
}
void defCplx(TesStruct *S) {
  if (enter(S, "defCplx") && tqGetInputPortComplexSignal(S, 0) == -1) testblock::inheritComplexity(S, 0, 0, true);
}
void pass(TesStruct *S, int) { enter(S, "pass"); }

void sampleTimes(TesStruct *S) {
  if (enter(S, "sampleTimes")) tqSetSampleTime(S, 0, -1.0);
}

void workWidths(TesStruct *S) {
  if (!enter(S, "workWidths")) return;
  tqSetDWorkName(S, 0, "COUNT");
  tqSetDWorkWidth(S, 0, 2);
  tqSetDWorkDataType(S, 0, tes::kTypeDouble);
  tqSetDWorkUsedAsDState(S, 0, true);
}

void start(TesStruct *S) {
  const auto *w = static_cast<const unsigned char *>(tqGetDWork(S, 0));
  bool zero = w != nullptr;
  for (int i = 0; zero && i < 16; ++i) zero = w[i] == 0;
  const bool aligned = reinterpret_cast<uintptr_t>(w) % 16 == 0 &&
                       reinterpret_cast<uintptr_t>(tqGetOutputPortSignal(S, 0)) % 16 == 0 &&
                       reinterpret_cast<uintptr_t>(tqGetInputPortSignal(S, 0)) % 16 == 0;
  enter(S, "start", std::string("zero=") + (zero ? "1" : "0") + " aligned=" + (aligned ? "1" : "0") +
                        " connected=" + (tqGetInputPortConnected(S, 0) ? "1" : "0") +
                        " status=" + std::to_string(tqGetTesStatus(S)));
}

void initCond(TesStruct *S) {
  if (enter(S, "initCond", "status=" + std::to_string(tqGetTesStatus(S)))) static_cast<double *>(tqGetDWork(S, 0))[0] = 0.0;
}

void outputs(TesStruct *S, int tid) {
  if (!enter(S, "outputs", std::to_string(tid))) return;
  const double count = static_cast<const double *>(tqGetDWork(S, 0))[0];
  if (tqGetOutputPortDataType(S, 0) != tes::kTypeDouble || tqGetOutputPortComplexSignal(S, 0) != 0) return;
  const auto *u = static_cast<const double *>(tqGetInputPortSignal(S, 0));
  auto *y = static_cast<double *>(tqGetOutputPortSignal(S, 0));
  for (int i = 0, n = tqGetOutputPortWidth(S, 0); i < n; ++i) y[i] = u[i] + count;
}

void update(TesStruct *S, int tid) {
  if (enter(S, "update", std::to_string(tid))) static_cast<double *>(tqGetDWork(S, 0))[0] += 1.0;
}

void processParameters(TesStruct *S) { enter(S, "processParameters"); }

// Code generation: marks the host's handle (an int here) with 42.
void codeGen(TesStruct *S, void *handle) {
  if (enter(S, "velcg") && handle) *static_cast<int *>(handle) = 42;
}
void disable(TesStruct *S) { enter(S, "disable"); }
void terminate(TesStruct *S) { enter(S, "terminate", "status=" + std::to_string(tqGetTesStatus(S))); }

}  // namespace

void installTestBlockMethods(TesMethodTable &m, TesMethodExtension &x) {
  m.mdlInitializeSizes = sizes;
  m.mdlCheckParameters = check;
  m.inputPortWidthOrDims.dims = inDims;
  m.outputPortWidthOrDims.dims = outDims;
  m.mdlSetInputPortDataType = inType;
  m.mdlSetOutputPortDataType = outType;
  m.mdlSetInputPortComplexSignal = inCplx;
  m.mdlSetOutputPortComplexSignal = outCplx;
  m.mdlInitializeSampleTimes = sampleTimes;
  m.mdlSetWorkWidths = workWidths;
  m.mdlStart = start;
  m.mdlInitializeConditions = initCond;
  m.mdlOutputs = outputs;
  m.mdlUpdate = update;
  m.mdlProcessParameters = processParameters;
  m.mdlTerminate = terminate;
  x.mdlSetInputPortFrameData = frame;
  x.mdlSetDefaultPortDimensionInfo = defDims;
  x.mdlSetDefaultPortDataTypes = defTypes;
  x.mdlSetDefaultPortComplexSignals = defCplx;
  x.mdlInitializePropagationPass = pass;
  x.mdlVELCG = codeGen;
  x.mdlDisable = disable;
}
