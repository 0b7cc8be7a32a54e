// Calls from the engine into block instances: the set-up call, method codes through zebFunction,
// and the multitasking calls through the method table. Whatever a block raises, throws or
// leaves in its error status becomes an EngineError with the block's path.
#include "simulation_impl.h"

#include <tescommon/record_in_call.h>
#include <tes_block_memory.h>

#include <qy.h>

namespace engine {

bool Simulation::Impl::hasMethod(const BlockInstance &b, int code) const {
  const TesStruct *S = b.record.get();
  const TesMethodTable &m = S->methods;
  const TesMethodExtension &x = S->methodsExt;
  const bool dimsInfo = (static_cast<unsigned>(S->sizes[tes::kSizeFlags]) & tes::kFlagDimsInfoMethods) != 0;
  const bool isDeliverable = b.deliverable != nullptr;
  switch (code) {
    case 101:
    case 107: return isDeliverable;
    case 104: return true;
    case 102: return m.mdlInitializeConditions;
    case 105: return m.mdlUpdate;
    case 111: return m.mdlSetWorkWidths;
    case 112: return m.mdlCheckParameters;
    case 113: return m.mdlSetInputPortDataType;
    case 114: return m.mdlSetOutputPortDataType;
    case 115: return !dimsInfo && m.inputPortWidthOrDims.width;
    case 116: return !dimsInfo && m.outputPortWidthOrDims.width;
    case 117: return m.mdlStart;
    case 118: return m.mdlProcessParameters;
    case 119: return m.mdlVEL;
    case 120: return m.mdlSetInputPortComplexSignal;
    case 121: return m.mdlSetOutputPortComplexSignal;
    case 122: return m.mdlSetInputPortSampleTime;
    case 123: return m.mdlSetOutputPortSampleTime;
    case 126: return dimsInfo && m.inputPortWidthOrDims.dims;
    case 127: return dimsInfo && m.outputPortWidthOrDims.dims;
    case 128: return x.mdlSetInputPortFrameData;
    case 131: return x.mdlSetDefaultPortDimensionInfo;
    case 132: return x.mdlSetDefaultPortDataTypes;
    case 133: return x.mdlSetDefaultPortComplexSignals;
    case 135: return x.mdlVELCG;
    case 140: return x.mdlDisable;
    case 142: return x.mdlInitializePropagationPass;
    default: return false;
  }
}

void Simulation::Impl::fail(const BlockInstance *b, const std::string &key, std::vector<std::string> args) {
  if (b) args.insert(args.begin(), b->path);
  throw engineError(b ? b->path : "", "dsphost:engine:" + key, std::move(args));
}

void Simulation::Impl::raiseStatus(BlockInstance &b) {
  TesStruct *S = b.record.get();
  const char *status = tes::errorStatus(S);
  // Ports are declared once, by the sizes method; the engine's connections rely on the counts.
  if (!status && b.connected && (S->inputs.size() != b.inputs.size() || S->outputs.size() != b.outputs.size()))
    fail(&b, "portCountChanged", {});
  if (!status) return;
  // A refused allocation is reported as the refusal, not as the block's word for a null pointer.
  const std::string refusal = tes::memoryRefusal(S);
  Diagnostic d = parseErrorStatus(refusal.empty() ? status : refusal.c_str());
  d.blockPath = b.path;
  tes::clearErrorStatus(S);
  throw EngineError(withCatalogText(std::move(d)));
}

namespace {

// What a deliverable raised or threw, as the record's error status.
void statusFromOutcome(TesStruct *S, const zeb::CallOutcome &outcome) {
  tes::Diagnostic d;
  d.id = outcome.id.empty() ? "dsphost:internal:exception" : outcome.id;
  if (outcome.args.empty())
    d.args.push_back({"string", outcome.message});
  else
    for (const auto &a : outcome.args) d.args.push_back({"string", a});
  tes::setErrorDiagnostic(S, d);
}

template <class Fn>
void guarded(TesStruct *S, Fn &&fn) {
  try {
    qy::AllocationScope scope;
    fn();
  } catch (const zeb::HostError &e) {
    tes::Diagnostic d{e.id(), {}};
    for (const auto &a : e.args()) d.args.push_back({"string", a});
    if (e.args().empty()) d.args.push_back({"string", e.message()});
    tes::setErrorDiagnostic(S, d);
  } catch (const std::exception &e) {
    tes::setErrorFromException(S, e);
  } catch (...) {
    tes::setErrorFromUnknownException(S);
  }
}

}  // namespace

void Simulation::Impl::send(BlockInstance &b, int code, const tes::CallArgs &args, int tid) {
  TesStruct *S = b.record.get();
  DSPTesCommon::RecordInCall inCall(S);
  if (options.trace) options.trace(b.path, code, tid);
  tes::setCallArgs(S, args);
  if (b.host) {
    if (code == 104) guarded(S, [&] { b.host->outputs(S, tid < 0 ? 0 : tid); });
    raiseStatus(b);
    return;
  }
  qyGetPr(codeArray.get())[0] = code;
  qyArray *plhs[2] = {nullptr, reinterpret_cast<qyArray *>(S)};
  qyArray *prhs[4] = {emptyArray.get(), emptyArray.get(), emptyArray.get(), codeArray.get()};
  const zeb::CallOutcome outcome = b.deliverable->call(-1, plhs, 4, prhs);
  if (!outcome.ok && !tes::errorStatus(S)) statusFromOutcome(S, outcome);
  raiseStatus(b);
}

namespace {

// One method call of the time loop, without the per-call bookkeeping of compile-time calls: the
// entry point (or table method) is called directly inside the step's allocation scope.
template <class Fn>
void stepCall(TesStruct *S, Fn &&fn) {
  try {
    fn();
  } catch (const zeb::HostError &e) {
    tes::Diagnostic d{e.id(), {}};
    for (const auto &a : e.args()) d.args.push_back({"string", a});
    if (e.args().empty()) d.args.push_back({"string", e.message()});
    tes::setErrorDiagnostic(S, d);
  } catch (const std::exception &e) {
    tes::setErrorFromException(S, e);
  } catch (...) {
    tes::setErrorFromUnknownException(S);
  }
}

}  // namespace

void Simulation::Impl::callOutputs(BlockInstance &b, int tid, bool throughTable) {
  TesStruct *S = b.record.get();
  DSPTesCommon::RecordInCall inCall(S);
  if (options.trace) options.trace(b.path, 104, tid);
  S->sizes[tes::kSizeCallIndex] = 0;
  if (b.host) {
    stepCall(S, [&] { b.host->outputs(S, tid); });
  } else if (throughTable) {
    if (TesTidMethod fn = S->methods.mdlOutputs) stepCall(S, [&] { fn(S, tid); });
  } else {
    *code = 104;
    qyArray *plhs[2] = {nullptr, reinterpret_cast<qyArray *>(S)};
    qyArray *prhs[4] = {emptyArray.get(), emptyArray.get(), emptyArray.get(), codeArray.get()};
    zebFunctionPtr entry = b.deliverable->entry();
    stepCall(S, [&] { entry(-1, plhs, 4, prhs); });
  }
  if (tes::errorStatus(S) || S->outputs.size() != b.outputs.size()) raiseStatus(b);
}

void Simulation::Impl::callUpdate(BlockInstance &b, int tid, bool throughTable) {
  TesStruct *S = b.record.get();
  TesTidMethod fn = S->methods.mdlUpdate;
  if (!fn) return;
  DSPTesCommon::RecordInCall inCall(S);
  if (options.trace) options.trace(b.path, 105, tid);
  S->sizes[tes::kSizeCallIndex] = 0;
  if (throughTable || b.host) {
    stepCall(S, [&] { fn(S, tid); });
  } else {
    *code = 105;
    qyArray *plhs[2] = {nullptr, reinterpret_cast<qyArray *>(S)};
    qyArray *prhs[4] = {emptyArray.get(), emptyArray.get(), emptyArray.get(), codeArray.get()};
    zebFunctionPtr entry = b.deliverable->entry();
    stepCall(S, [&] { entry(-1, plhs, 4, prhs); });
  }
  if (tes::errorStatus(S)) raiseStatus(b);
}

void Simulation::Impl::setUpBlock(BlockInstance &b) {
  TesStruct *S = b.record.get();
  DSPTesCommon::RecordInCall inCall(S);
  if (options.trace) options.trace(b.path, 0, -1);
  if (b.host) {
    guarded(S, [&] { b.host->initializeSizes(S); });
    raiseStatus(b);
    b.setUp = true;
    return;
  }
  qy::ArrayPtr version = tes::makeVersionRecord(S);
  qy::ArrayPtr zero(qyCreateDoubleScalar(0));
  qyArray *plhs[1] = {nullptr};
  qyArray *prhs[4] = {emptyArray.get(), version.get(), emptyArray.get(), zero.get()};
  const zeb::CallOutcome outcome = b.deliverable->call(1, plhs, 4, prhs);
  qy::ArrayPtr sizes(plhs[0]);
  if (!outcome.ok && !tes::errorStatus(S)) statusFromOutcome(S, outcome);
  raiseStatus(b);
  // The size vector: 40 doubles whose element 19 is the interface version.
  if (!sizes || !qyIsDouble(sizes.get()) || qyGetNumberOfElements(sizes.get()) != tes::kSizesCount ||
      qyGetPr(sizes.get())[tes::kSizeVersion] != tes::kInterfaceVersion)
    fail(&b, "badSizeVector", {b.deliverable->name()});
  b.setUp = true;
}

}  // namespace engine
