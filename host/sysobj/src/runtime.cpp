// The system-object runtime (see runtime.h): method lookup, the host's call order, propagation
// of one object from its first inputs, and the exchange of signals with host arrays.
#include <sysobj/methods.h>
#include <sysobj/runtime.h>
#include <sysobj/step_input_check.h>
#include <sysobj/tq.h>
#include <tescommon/record_in_call.h>
#include <tes_block_memory.h>

#include <fixpt_minmax_log.h>
#include <qy_fixed_point.h>

#include <climits>
#include <cstring>
#include <deque>
#include <map>
#include <new>

namespace sysobj {

namespace {

qyClassID classOfDataType(int id) {
  static const qyClassID classes[] = {qyDOUBLE_CLASS, qySINGLE_CLASS, qyINT8_CLASS,
                                      qyUINT8_CLASS,  qyINT16_CLASS,  qyUINT16_CLASS,
                                      qyINT32_CLASS,  qyUINT32_CLASS, qyLOGICAL_CLASS};
  return id >= 0 && id <= 8 ? classes[id] : qyDOUBLE_CLASS;
}

// The shape of a host array as port dimensions (a fixed-point array's: that of its stored
// integers).
std::vector<int> portDimsOf(const qyArray *a) {
  std::vector<int> dims;
  if (auto fx = qy::fixedPointValue(a)) {
    for (qySize d : fx->dims) dims.push_back(static_cast<int>(d));
    return dims;
  }
  const qySize n = qyGetNumberOfDimensions(a);
  const qySize *d = qyGetDimensions(a);
  for (qySize i = 0; i < n; ++i) dims.push_back(static_cast<int>(d[i]));
  return dims;
}

long long product(const std::vector<int> &dims) {
  long long p = 1;
  for (int d : dims) p *= d;
  return p;
}

// Byte counts of buffers sized from hostile dimensions stay at LLONG_MAX rather than wrap: past
// any memory limit.
long long saturatedProduct(long long a, long long b) {
  if (a <= 0 || b <= 0) return 0;
  return a > LLONG_MAX / b ? LLONG_MAX : a * b;
}

long long saturatedSum(long long a, long long b) { return a > LLONG_MAX - b ? LLONG_MAX : a + b; }

struct Methods {
  VoidMethod sizes = nullptr, check = nullptr, process = nullptr, sampleTimes = nullptr,
             workWidths = nullptr, start = nullptr, initConditions = nullptr, terminate = nullptr,
             defaultDims = nullptr, defaultTypes = nullptr;
  PortDimsMethod inputDims = nullptr, outputDims = nullptr;
  PortSampleTimeMethod inputSampleTime = nullptr, outputSampleTime = nullptr;
  PortIntMethod inputType = nullptr, outputType = nullptr, inputComplex = nullptr,
                outputComplex = nullptr, inputNumDims = nullptr;
  PortFrameMethod inputFrame = nullptr;
  TidMethod outputs = nullptr, update = nullptr;
  CompiledDataInfoMethod compiledDataInfo = nullptr;
  CodeGenMethod codeGen = nullptr;
};

}  // namespace

struct SystemObject::Impl {
  std::string deliverableName;
  SystemObjectOptions options;
  std::unique_ptr<zeb::Deliverable> library;
  Methods m;
  std::vector<qy::ArrayPtr> parameters;  // the values a new record starts from
  std::deque<std::string> log;  // the latest kMaxLog calls
  static constexpr size_t kMaxLog = 4096;

  TesStruct *model = nullptr;
  tes::RecordPtr record;
  std::unique_ptr<SysObjAdaptorYFun> adaptor;
  bool locked = false;
  bool started = false;
  bool checkedSinceSizes = false;
  long long stepIndex = 0;
  std::vector<tes::AlignedBuffer> inputBuffers;
  long long inputBytesCharged = 0;  // inputBuffers' charge to the model
  long long outputCopyBytes = 0;    // what the copies of a step's outputs take at most
  // The charges of the copies the host holds for the object's steps.
  std::shared_ptr<ObjectMemory> memory = std::make_shared<ObjectMemory>();
  // The inputs the object was set up from (a variable-size input with its compiled dimensions):
  // what propagation proposed, and what later steps must keep.
  std::vector<StepInput> setUpInputs;

  ~Impl() { destroyRecord(); }

  bool variable() const { return options.variableSizeInputs; }

  void logCall(const char *name) {
    if (log.size() == kMaxLog) log.pop_front();
    log.emplace_back(name);
  }

  static bool fitsWithin(const std::vector<int> &dims, const std::vector<int> &max) {
    if (dims.size() != max.size()) return false;
    for (size_t i = 0; i < dims.size(); ++i)
      if (dims[i] < 0 || dims[i] > max[i]) return false;
    return true;
  }

  TesStruct *S() const { return record.get(); }
  SysObjAdaptorYFun *A() const { return adaptor.get(); }

  [[noreturn]] void fail(const std::string &key, std::vector<std::string> args) const {
    args.insert(args.begin(), options.name);
    std::string id = "dsphost:sysobj:" + key;
    throw zeb::HostError(id, systemMessageText(id, args, options.name), args);
  }

  // The refusal of memory the host would take for the object past its limit, as a refused block
  // allocation is reported.
  [[noreturn]] void refuseMemory(const std::string &what, long long bytes) const {
    fail("memoryLimit", {what, std::to_string(bytes), std::to_string(tes::modelMemoryLimit(S()))});
  }

  MemoryCharge charge(long long bytes, const char *what) {
    if (!memory->charge(bytes)) refuseMemory(what, bytes);
    return MemoryCharge(memory, bytes);
  }

  template <class T>
  T lookup(const char *name) const {
    return reinterpret_cast<T>(library->symbol(name));
  }

  void loadMethods() {
    for (const char *name : kRequiredMethods)
      if (!library->symbol(name)) fail("missingMethod", {deliverableName, name});
    m.sizes = lookup<VoidMethod>("mdlInitializeSizes");
    m.check = lookup<VoidMethod>("mdlCheckParameters");
    m.process = lookup<VoidMethod>("mdlProcessParameters");
    m.sampleTimes = lookup<VoidMethod>("mdlInitializeSampleTimes");
    m.workWidths = lookup<VoidMethod>("mdlSetWorkWidths");
    m.start = lookup<VoidMethod>("mdlStart");
    m.initConditions = lookup<VoidMethod>("mdlInitializeConditions");
    m.terminate = lookup<VoidMethod>("mdlTerminate");
    m.defaultDims = lookup<VoidMethod>("mdlSetDefaultPortDimensionInfo");
    m.defaultTypes = lookup<VoidMethod>("mdlSetDefaultPortDataTypes");
    m.inputDims = lookup<PortDimsMethod>("mdlSetInputPortDimensionInfo");
    m.outputDims = lookup<PortDimsMethod>("mdlSetOutputPortDimensionInfo");
    m.inputType = lookup<PortIntMethod>("mdlSetInputPortDataType");
    m.outputType = lookup<PortIntMethod>("mdlSetOutputPortDataType");
    m.inputComplex = lookup<PortIntMethod>("mdlSetInputPortComplexSignal");
    m.outputComplex = lookup<PortIntMethod>("mdlSetOutputPortComplexSignal");
    m.inputNumDims = lookup<PortIntMethod>("mdlSetInputPortNumberOfDimensions");
    m.inputFrame = lookup<PortFrameMethod>("mdlSetInputPortFrameData");
    m.inputSampleTime = lookup<PortSampleTimeMethod>("mdlSetInputPortSampleTime");
    m.outputSampleTime = lookup<PortSampleTimeMethod>("mdlSetOutputPortSampleTime");
    m.outputs = lookup<TidMethod>("mdlOutputs");
    m.update = lookup<TidMethod>("mdlUpdate");
    m.compiledDataInfo = lookup<CompiledDataInfoMethod>("mdlGetCompiledDataInfo");
    m.codeGen = lookup<CodeGenMethod>("mdlVELCG");
  }

  // Raises what the last method left in the error status.
  void raiseStatus() {
    const char *status = tqGetErrorStatus(S());
    if (!status) return;
    // A refused allocation is reported as the refusal, not as the block's word for a null pointer.
    const std::string refusal = tes::memoryRefusal(S());
    if (!refusal.empty()) status = refusal.c_str();
    std::string id;
    std::vector<std::string> args;
    if (auto d = tes::parseDiagnostic(status)) {
      id = d->id;
      for (const auto &a : d->args) args.push_back(a.value);
      // The object's memory limit is the model limit's twin (TESSARYN_MEMORY_LIMIT, same default).
      if (id == "dsphost:engine:memoryLimit") id = "dsphost:sysobj:memoryLimit";
    } else {
      id = "dsphost:sysobj:blockText";
      args = {options.name, status};
    }
    tes::clearErrorStatus(S());
    throw zeb::HostError(id, systemMessageText(id, args, options.name), args);
  }

  // Runs one method behind the exception boundary, then raises its error status.
  template <class Fn>
  void call(const char *name, Fn &&fn) {
    logCall(name);
    try {
      // Min/max logs a cache saves are filed under the object's name.
      fixpt::MinMaxLogs::CurrentBlock block(options.name);
      DSPTesCommon::RecordInCall inCall(S());
      qy::AllocationScope scope;
      fn();
    } catch (const zeb::HostError &e) {
      tes::Diagnostic d{e.id(), {}};
      for (const auto &a : e.args()) d.args.push_back({"string", a});
      tes::setErrorDiagnostic(S(), d);
    } catch (const std::exception &e) {
      tes::setErrorFromException(S(), e);
    } catch (...) {
      tes::setErrorFromUnknownException(S());
    }
    raiseStatus();
  }

  static void checkTrampoline(TesStruct *S) {
    SysObjAdaptorYFun *A = SysObjAdaptorYFun::ofRecord(S);
    if (!A) return;
    auto *impl = static_cast<Impl *>(A->hostContext());
    impl->logCall("mdlCheckParameters");
    impl->checkedSinceSizes = true;
    impl->m.check(A);
  }

  // A new record and adaptor from the stored parameters: sizes, then the checks.
  void makeRecord() {
    destroyRecord();
    model = tes::createModelRecord(options.name);
    tes::BlockRecordSpec recordSpec;
    recordSpec.pluginName = deliverableName;
    recordSpec.blockPath = options.name;
    for (const auto &p : parameters) recordSpec.dialogParams.emplace_back(qyDuplicateArray(p.get()));
    record.reset(tes::createBlockRecord(model, std::move(recordSpec)));
    memory->attach(record.get());
    adaptor = std::make_unique<SysObjAdaptorYFun>(record.get());
    adaptor->setHostContext(this);
    // registerYFunctionParams runs the checks through the record's method table.
    record->methods.mdlCheckParameters = &Impl::checkTrampoline;
    checkedSinceSizes = false;
    call("mdlInitializeSizes", [&] { m.sizes(A()); });
    if (!checkedSinceSizes) checkParameters();
  }

  void checkParameters() {
    checkedSinceSizes = true;
    call("mdlCheckParameters", [&] { m.check(A()); });
  }

  void destroyRecord() {
    memory->detach();
    adaptor.reset();
    record.reset();
    if (model) tes::destroyRecord(model);
    model = nullptr;
    locked = started = false;
    inputBuffers.clear();
    inputBytesCharged = outputCopyBytes = 0;
  }

  // ---- set-up ---------------------------------------------------------------------------------

  // The charge of the output copies is taken with the buffers, before the block starts: an
  // object too large for its limit is refused at its set-up, and sets up again from smaller
  // inputs.
  void setUp(const std::vector<const qyArray *> &inputs, MemoryCharge &outputCopies) {
    TesStruct *s = S();
    const int nIn = tqGetNumInputPorts(s);
    if (static_cast<int>(inputs.size()) != nIn)
      fail("inputCount", {std::to_string(nIn), std::to_string(inputs.size())});
    setUpInputs.assign(nIn, {});
    for (int p = 0; p < nIn; ++p) {
      StepInput &in = setUpInputs[p] = describeInput(p, inputs[p]);
      if (variable() && static_cast<size_t>(p) < options.maxInputDims.size() &&
          !options.maxInputDims[p].empty()) {
        const std::vector<int> &max = options.maxInputDims[p];
        if (!fitsWithin(in.dims, max)) fail("inputTooLarge", {std::to_string(p + 1)});
        in.dims = max;
      }
    }
    // Every input of an object is connected (blocks size their work on it), as a line connects
    // a block's ports before propagation; so is every output, which the step returns.
    for (TesPort &port : s->inputs) port.connected = true;
    for (TesPort &port : s->outputs) port.connected = true;
    propagate();
    // No block method sees data the block did not agree to.
    for (int p = 0; p < nIn; ++p) checkStepInput(s, p, setUpInputs[p], options.name);
    propagatePortSampleTimes();
    call("mdlInitializeSampleTimes", [&] { m.sampleTimes(A()); });
    compileSampleTimes();
    call("mdlSetWorkWidths", [&] { m.workWidths(A()); });
    allocate();
    outputCopyBytes = largestOutputCopies();
    outputCopies = chargeOutputCopies();
    // Start sees a variable-size input at its compiled size, as a block in a model does: it
    // sizes its views of the port buffers from the port widths, and a view sized from a smaller
    // first frame would leave the rest of every larger frame unread. The initial conditions then
    // see the first inputs, with their current size (the channel count objects record).
    s->model->simStatus = tes::kStatusStarting;
    started = true;
    if (m.start) call("mdlStart", [&] { m.start(A()); });
    for (int p = 0; p < nIn; ++p) writeInput(p, inputs[p]);
    if (m.initConditions) call("mdlInitializeConditions", [&] { m.initConditions(A()); });
    s->model->simStatus = tes::kStatusRunning;
    locked = true;
    stepIndex = 0;
  }

  static bool dimsSet(const TesPort &port) { return port.width != tes::kDynamicSize && port.numDims >= 1; }

  // Each input's attributes are proposed to its port while the port leaves them unset, as the
  // engine proposes a source's attributes along a line: what a block has fixed itself, in its
  // sizes or while propagating another port, stays, and the check after propagation refuses an
  // input that disagrees with it.
  void propagate() {
    TesStruct *s = S();
    const int nIn = tqGetNumInputPorts(s);
    const int nOut = tqGetNumOutputPorts(s);
    for (int p = 0; p < nIn; ++p) {
      const StepInput &in = setUpInputs[p];
      if (!dimsSet(s->inputs[p])) {
        std::vector<int> dims = in.dims;
        DimsInfo info = tqGetDefaultDimsInfo();
        info.numDims = static_cast<int>(dims.size());
        info.width = static_cast<int>(product(dims));
        info.dims = dims.data();
        if (m.inputNumDims) call("mdlSetInputPortNumberOfDimensions", [&] { m.inputNumDims(A(), p, info.numDims); });
        if (m.inputDims)
          call("mdlSetInputPortDimensionInfo", [&] { m.inputDims(A(), p, &info); });
        else if (!::tqSetInputPortDimensionInfo(s, p, &info))
          fail("portRefused", {"input", std::to_string(p + 1), "dimensions"});
      }
      if (tqGetInputPortFrameData(s, p) == -1) {
        if (m.inputFrame)
          call("mdlSetInputPortFrameData", [&] { m.inputFrame(A(), p, in.frame); });
        else
          ::tqSetInputPortFrameData(s, p, in.frame);
      }
      if (tqGetInputPortDimensionsMode(s, p) == -1) tes::proposeInputDimensionsMode(s, p, variable() ? 1 : 0);
      raiseStatus();
    }
    for (int p = 0; p < nOut; ++p) {
      if (s->outputs[p].width != tes::kDynamicSize) continue;
      if (m.defaultDims) {
        call("mdlSetDefaultPortDimensionInfo", [&] { m.defaultDims(A()); });
        break;
      }
    }
    for (int p = 0; p < nOut; ++p) {
      if (s->outputs[p].width != tes::kDynamicSize) continue;
      std::vector<int> dims = nIn > 0 ? setUpInputs[0].dims : std::vector<int>{1, 1};
      DimsInfo info = tqGetDefaultDimsInfo();
      info.numDims = static_cast<int>(dims.size());
      info.width = static_cast<int>(product(dims));
      info.dims = dims.data();
      ::tqSetOutputPortDimensionInfo(s, p, &info);
    }
    for (int p = 0; p < nIn; ++p) {
      if (tqGetInputPortDataType(s, p) == tes::kTypeInherited) {
        const int type = proposedDataType(setUpInputs[p]);
        if (m.inputType)
          call("mdlSetInputPortDataType", [&] { m.inputType(A(), p, type); });
        else
          ::tqSetInputPortDataType(s, p, type);
      }
      if (tqGetInputPortComplexSignal(s, p) == -1) {
        const int c = setUpInputs[p].complex ? 1 : 0;
        if (m.inputComplex)
          call("mdlSetInputPortComplexSignal", [&] { m.inputComplex(A(), p, c); });
        else
          ::tqSetInputPortComplexSignal(s, p, c);
      }
    }
    bool typesUnset = false;
    for (int p = 0; p < nOut; ++p) typesUnset |= tqGetOutputPortDataType(s, p) == tes::kTypeInherited;
    if (typesUnset && m.defaultTypes) call("mdlSetDefaultPortDataTypes", [&] { m.defaultTypes(A()); });
    for (int p = 0; p < nOut; ++p) {
      if (tqGetOutputPortDataType(s, p) == tes::kTypeInherited)
        ::tqSetOutputPortDataType(s, p, nIn > 0 ? tqGetInputPortDataType(s, 0) : tes::kTypeDouble);
      if (tqGetOutputPortComplexSignal(s, p) == -1)
        ::tqSetOutputPortComplexSignal(s, p, nIn > 0 ? std::max(0, tqGetInputPortComplexSignal(s, 0)) : 0);
      if (tqGetOutputPortFrameData(s, p) == -1)
        ::tqSetOutputPortFrameData(s, p, nIn > 0 ? std::max(0, tqGetInputPortFrameData(s, 0)) : 0);
      if (tqGetOutputPortDimensionsMode(s, p) != 1) ::tqSetOutputPortDimensionsMode(s, p, 0);
    }
    raiseStatus();
  }

  // A build with port-based sample times (count -1) gets the object's one rate, a step, on every
  // input, and on every output its own methods left unset.
  void propagatePortSampleTimes() {
    TesStruct *s = S();
    if (tqGetNumSampleTimes(s) != -1) return;
    for (int p = 0; p < tqGetNumInputPorts(s); ++p) {
      if (m.inputSampleTime)
        call("mdlSetInputPortSampleTime", [&] { m.inputSampleTime(A(), p, 1.0, 0.0); });
      else
        ::tqSetInputPortSampleTime(s, p, 1.0) && ::tqSetInputPortOffsetTime(s, p, 0.0);
    }
    for (int p = 0; p < tqGetNumOutputPorts(s); ++p) {
      if (tqGetOutputPortSampleTime(s, p) != -1.0) continue;
      if (m.outputSampleTime)
        call("mdlSetOutputPortSampleTime", [&] { m.outputSampleTime(A(), p, 1.0, 0.0); });
      else
        ::tqSetOutputPortSampleTime(s, p, 1.0) && ::tqSetOutputPortOffsetTime(s, p, 0.0);
    }
  }

  // Inherited and continuous sample times run at every step (period 1, offset 0).
  void compileSampleTimes() {
    TesStruct *s = S();
    const int n = std::max(1, tqGetNumSampleTimes(s));
    std::vector<double> periods, offsets;
    for (int i = 0; i < n; ++i) {
      const double t = tqGetSampleTime(s, i);
      const bool discrete = t > 0 && t != qyGetInf();
      periods.push_back(discrete ? t : 1.0);
      offsets.push_back(discrete ? tqGetOffsetTime(s, i) : 0.0);
    }
    tes::setCompiledSampleTimes(s, periods, offsets, std::vector<int>(periods.size(), 0));
    tes::configureTasks(*s->model, 1, false);
  }

  // Every buffer of the set-up is charged to the object's memory limit before any is taken: the
  // inputs' (the host's copies of each step's inputs), the outputs' and the work vectors'.
  void allocate() {
    TesStruct *s = S();
    static const std::string what = "its port buffers and work vectors";
    std::string error;
    inputBuffers.clear();
    tes::releaseModelMemory(s, inputBytesCharged);
    inputBytesCharged = 0;
    std::vector<long long> inputBytes;
    long long inputTotal = 0;
    for (int p = 0; p < tqGetNumInputPorts(s); ++p) {
      const long long bytes = std::max(
          16LL, saturatedProduct(tes::portElementCount(s->inputs[p]),
                                 tes::elementBytes(s, tqGetInputPortDataType(s, p), tqGetInputPortComplexSignal(s, p))));
      inputBytes.push_back(bytes);
      inputTotal = saturatedSum(inputTotal, bytes);
    }
    bool overLimit = false;
    if (!tes::reserveBufferMemory(s, &error, &overLimit)) {
      if (!overLimit) fail("allocation", {error});
      refuseMemory(what, saturatedSum(inputTotal, std::stoll(error)));
    }
    if (!tes::chargeModelMemory(s, inputTotal)) {
      const long long total = saturatedSum(inputTotal, s->bufferBytesCharged);
      tes::releaseModelMemory(s, s->bufferBytesCharged);
      s->bufferBytesCharged = 0;
      refuseMemory(what, total);
    }
    inputBytesCharged = inputTotal;
    for (int p = 0; p < tqGetNumInputPorts(s); ++p) {
      inputBuffers.emplace_back(static_cast<size_t>(inputBytes[p]));
      tes::connectInput(s, p, inputBuffers.back().data());
    }
    if (!tes::allocatePortBuffers(s, &error) || !tes::allocateWorkVectors(s, &error))
      fail("allocation", {error});
  }

  // The copies of a step's outputs, at the largest size of each output (a registered type's with
  // the double values it is converted through); the sizes stay while the object is set up.
  long long largestOutputCopies() const {
    TesStruct *s = S();
    long long total = 0;
    for (int p = 0; p < tqGetNumOutputPorts(s); ++p) {
      const int type = tqGetOutputPortDataType(s, p);
      const int cplx = tqGetOutputPortComplexSignal(s, p) == 1 ? 1 : 0;
      const tes::DataTypeInfo *info = tqGetDataTypeInfo(s, type);
      const bool asStored = (type >= 0 && type <= 8) || (info && info->isFixedPoint && !info->scaledDouble);
      // An output of no dimensions still comes back as one element.
      const long long count = std::max(1LL, tes::portElementCount(s->outputs[p]));
      const long long bytes = asStored ? saturatedProduct(count, tes::elementBytes(s, type, cplx))
                                       : saturatedProduct(count, 2 * (1 + cplx) * static_cast<long long>(sizeof(double)));
      total = saturatedSum(total, bytes);
    }
    return total;
  }

  // Charged before the block methods write the outputs.
  MemoryCharge chargeOutputCopies() { return charge(outputCopyBytes, "its copies of the outputs"); }

  // ---- signals --------------------------------------------------------------------------------

  // The description of a step's input `p`; a class without a port type is refused here.
  StepInput describeInput(int p, const qyArray *x) const {
    if (!x) fail("badInput", {std::to_string(p + 1), "null"});
    if (auto fx = qy::fixedPointValue(x))
      return describeFixedPointInput(fx->type.isSigned, fx->type.wordLength, fx->type.fractionLength, fx->complex,
                                     portDimsOf(x), options.frameBasedInputs);
    StepInput in = describeHostArray(x, options.frameBasedInputs);
    if (in.dataType == tes::kTypeNone && !in.fixedPoint) fail("badInput", {std::to_string(p + 1), in.className});
    return in;
  }

  // The data-type id proposed for an input: its built-in id, or the model's id of its
  // fixed-point type.
  int proposedDataType(const StepInput &in) {
    if (!in.fixedPoint) return in.dataType;
    const int id = tqRegisterFixPtDataType(S(), in.isSigned, in.wordLength, in.fractionLength, false);
    raiseStatus();
    return id;
  }

  // A set-up object keeps the type, complexity and size of its first inputs (a variable-size
  // input any size within its compiled one).
  bool keepsSetUpInput(int p, const StepInput &in) const {
    const StepInput &first = setUpInputs[p];
    if (in.dataType != first.dataType || in.fixedPoint != first.fixedPoint || in.complex != first.complex)
      return false;
    if (in.fixedPoint && (in.isSigned != first.isSigned || in.wordLength != first.wordLength ||
                          in.fractionLength != first.fractionLength))
      return false;
    return tqGetInputPortDimensionsMode(S(), p) == 1 ? fitsWithin(in.dims, first.dims) : in.dims == first.dims;
  }

  void writeInput(int p, const qyArray *x) {
    TesStruct *s = S();
    const StepInput in = describeInput(p, x);
    // A port its block fixed at fixed size takes frames of its set-up size only, even in an
    // object made for variable-size inputs: the block would read them with that geometry.
    if (variable() && tqGetInputPortDimensionsMode(s, p) == 0 && in.dims != setUpInputs[p].dims)
      fail("variableSizeNotAccepted", {std::to_string(p + 1)});
    if (!keepsSetUpInput(p, in)) fail("inputChanged", {std::to_string(p + 1)});
    checkStepInput(s, p, in, options.name);
    const bool cplx = in.complex;
    const std::vector<int> &dims = in.dims;
    if (tqGetInputPortDimensionsMode(s, p) == 1) {
      TesPort &port = s->inputs[p];
      port.curNumDims = static_cast<int>(dims.size());
      for (size_t i = 0; i < dims.size() && i < port.curDims.size(); ++i) port.curDims[i] = dims[i];
    }
    auto *dst = static_cast<unsigned char *>(inputBuffers[p].data());
    if (auto fx = qy::fixedPointValue(x)) {
      // The stored integers are already laid out as the port holds them.
      if (fx->bytes.size() > inputBuffers[p].size() ||
          qy::FixedPointValue::containerBytes(fx->type.wordLength) != tqGetDataTypeSize(s, tqGetInputPortDataType(s, p)))
        fail("inputChanged", {std::to_string(p + 1)});
      if (!fx->bytes.empty()) std::memcpy(dst, fx->bytes.data(), fx->bytes.size());
      return;
    }
    const size_t elem = qyGetElementSize(x);
    const long long n = qyGetNumberOfElements(x);
    const auto *re = static_cast<const unsigned char *>(qyGetData(x));
    const auto *im = static_cast<const unsigned char *>(qyGetImagData(x));
    if (static_cast<size_t>(n) * elem * (cplx ? 2 : 1) > inputBuffers[p].size())
      fail("inputChanged", {std::to_string(p + 1)});
    if (!cplx) {
      if (n > 0) std::memcpy(dst, re, static_cast<size_t>(n) * elem);
      return;
    }
    for (long long i = 0; i < n; ++i) {
      std::memcpy(dst + (2 * i) * elem, re + i * elem, elem);
      std::memcpy(dst + (2 * i + 1) * elem, im + i * elem, elem);
    }
  }

  // A fixed-point output as a fixed-point array of its stored integers.
  qy::ArrayPtr readFixedPointOutput(int p, const std::vector<qySize> &dims, const tes::DataTypeInfo &type,
                                    bool cplx) {
    qy::FixedPointValue v;
    v.type = {type.isSigned, type.wordLength, type.fractionLength};
    v.complex = cplx;
    v.dims = dims;
    const size_t bytes = static_cast<size_t>(v.numberOfElements()) * (cplx ? 2 : 1) * static_cast<size_t>(type.size);
    if (type.size != qy::FixedPointValue::containerBytes(type.wordLength)) fail("outputType", {std::to_string(p + 1)});
    const auto *src = static_cast<const unsigned char *>(tqGetOutputPortSignal(S(), p));
    if (bytes && !src) fail("outputType", {std::to_string(p + 1)});
    v.bytes.assign(src, src + bytes);
    qy::extendStoredIntegers(v);  // a stored integer is the low word-length bits of its container
    return qy::ArrayPtr(qy::createFixedPointArray(std::move(v)));
  }

  qy::ArrayPtr readOutput(int p) {
    TesStruct *s = S();
    const TesPort &port = s->outputs[p];
    std::vector<qySize> dims;
    const bool variable = tqGetOutputPortDimensionsMode(s, p) == 1;
    const int nd = variable ? port.curNumDims : port.numDims;
    for (int i = 0; i < nd; ++i) dims.push_back(variable ? port.curDims[i] : port.dims[i]);
    if (dims.empty()) dims = {1, 1};
    if (dims.size() == 1) dims.push_back(1);
    const int type = tqGetOutputPortDataType(s, p);
    const bool cplx = tqGetOutputPortComplexSignal(s, p) == 1;
    const bool builtin = type >= 0 && type <= 8;
    const tes::DataTypeInfo *info = tqGetDataTypeInfo(s, type);
    if (info && info->isFixedPoint && !info->scaledDouble) return readFixedPointOutput(p, dims, *info, cplx);
    qy::ArrayPtr out(qyCreateNumericArray(static_cast<qySize>(dims.size()), dims.data(),
                                          builtin ? classOfDataType(type) : qyDOUBLE_CLASS,
                                          cplx ? qyCOMPLEX : qyREAL));
    if (!out) fail("allocation", {"output"});
    const long long n = qyGetNumberOfElements(out.get());
    const size_t elem = qyGetElementSize(out.get());
    const void *src = tqGetOutputPortSignal(s, p);
    std::vector<unsigned char> converted;
    if (!builtin) {
      // Registered fixed-point types come back as their real-world values.
      converted.resize(static_cast<size_t>(n) * (cplx ? 2 : 1) * sizeof(double));
      if (!tqCallConvertBetweenForDstId(s, tes::kTypeDouble, type, static_cast<int>(n * (cplx ? 2 : 1)), src, 0,
                                        converted.data()))
        fail("outputType", {std::to_string(p + 1)});
      src = converted.data();
    }
    auto *re = static_cast<unsigned char *>(qyGetData(out.get()));
    auto *im = static_cast<unsigned char *>(qyGetImagData(out.get()));
    const auto *from = static_cast<const unsigned char *>(src);
    if (!cplx) {
      if (n > 0) std::memcpy(re, from, static_cast<size_t>(n) * elem);
    } else {
      for (long long i = 0; i < n; ++i) {
        std::memcpy(re + i * elem, from + (2 * i) * elem, elem);
        std::memcpy(im + i * elem, from + (2 * i + 1) * elem, elem);
      }
    }
    return out;
  }

  std::vector<qy::ArrayPtr> step(const std::vector<const qyArray *> &inputs, MemoryCharge &outputCopies) {
    if (!record) makeRecord();
    MemoryCharge copies;
    const bool settingUp = !locked;
    if (settingUp) setUp(inputs, copies);
    TesStruct *s = S();
    if (static_cast<int>(inputs.size()) != tqGetNumInputPorts(s))
      fail("inputCount", {std::to_string(tqGetNumInputPorts(s)), std::to_string(inputs.size())});
    // A set-up object refused here has run nothing of this step.
    if (!settingUp) copies = chargeOutputCopies();
    for (size_t p = 0; p < inputs.size(); ++p) writeInput(static_cast<int>(p), inputs[p]);
    tes::setStepHits(*s->model, stepIndex, {1}, 0.0, s->sampleTimes.periods.empty() ? 1.0 : s->sampleTimes.periods[0]);
    tes::applyOutputDimsRules(s);
    call("mdlOutputs", [&] { m.outputs(A(), 0); });
    if (m.update) call("mdlUpdate", [&] { m.update(A(), 0); });
    ++stepIndex;
    std::vector<qy::ArrayPtr> outputs;
    for (int p = 0; p < tqGetNumOutputPorts(s); ++p) outputs.push_back(readOutput(p));
    outputCopies.add(std::move(copies));
    return outputs;
  }

  void release() {
    if (!record) return;
    const bool wasStarted = started;
    locked = started = false;
    if (wasStarted) {
      S()->model->simStatus = tes::kStatusTerminating;
      try {
        call("mdlTerminate", [&] { m.terminate(A()); });
      } catch (...) {
        destroyRecord();
        throw;
      }
    }
    destroyRecord();
  }
};

SystemObject::SystemObject(const std::string &deliverable, std::vector<qy::ArrayPtr> parameters,
                           SystemObjectOptions options)
    : impl_(std::make_unique<Impl>()) {
  impl_->deliverableName = deliverable;
  impl_->options = std::move(options);
  if (impl_->options.name.empty()) impl_->options.name = deliverable;
  impl_->library = impl_->options.deliverableFolder.empty()
                       ? zeb::Deliverable::open(deliverable)
                       : zeb::Deliverable::open(deliverable, impl_->options.deliverableFolder);
  impl_->loadMethods();
  for (auto &p : parameters) {
    if (!p) impl_->fail("badParameter", {std::to_string(impl_->parameters.size() + 1)});
    impl_->parameters.push_back(std::move(p));
  }
  impl_->makeRecord();
}

SystemObject::~SystemObject() {
  try {
    impl_->release();
  } catch (...) {
  }
}

std::vector<qy::ArrayPtr> SystemObject::step(const std::vector<const qyArray *> &inputs) {
  MemoryCharge outputCopies;  // the caller's arrays: given back on return
  return step(inputs, outputCopies);
}

std::vector<qy::ArrayPtr> SystemObject::step(const std::vector<const qyArray *> &inputs,
                                             MemoryCharge &outputCopies) {
  try {
    try {
      return impl_->step(inputs, outputCopies);
    } catch (const std::bad_alloc &) {
      // Buffers the host sizes from hostile sizes (a frame of 2^30 samples) are refused with an
      // id rather than left to the caller as a bare allocation failure.
      impl_->fail("outOfMemory", {});
    }
  } catch (...) {
    // A failed set-up leaves the object unlocked; what was started is terminated.
    if (!impl_->locked && impl_->record) {
      try {
        impl_->release();
      } catch (...) {
      }
    }
    throw;
  }
}

MemoryCharge SystemObject::chargeMemory(long long bytes, const std::string &what) {
  if (!impl_->record) impl_->makeRecord();
  return impl_->charge(bytes, what.c_str());
}

void SystemObject::tune(int index, qy::ArrayPtr value) {
  Impl &d = *impl_;
  if (index < 0 || index >= static_cast<int>(d.parameters.size()))
    d.fail("badParameterIndex", {std::to_string(index + 1)});
  if (!value) d.fail("badParameter", {std::to_string(index + 1)});
  if (!d.locked) {
    qy::ArrayPtr old = std::move(d.parameters[index]);
    d.parameters[index] = std::move(value);
    try {
      d.makeRecord();
    } catch (...) {
      d.parameters[index] = std::move(old);
      d.makeRecord();
      throw;
    }
    return;
  }
  TesStruct *s = d.S();
  if (tqGetYFcnParamTunable(s, index) == 0) d.fail("notTunable", {std::to_string(index + 1)});
  qy::ArrayPtr copy(qyDuplicateArray(value.get()));
  qy::ArrayPtr old = tes::replaceDialogParameter(s, index, std::move(value));
  try {
    d.checkParameters();
  } catch (...) {
    tes::replaceDialogParameter(s, index, std::move(old));
    throw;
  }
  d.parameters[index] = std::move(copy);
  std::string error;
  if (!tes::reconvertRunTimeParams(s, index, &error)) {
    d.raiseStatus();
    d.fail("tuneFailed", {std::to_string(index + 1), error});
  }
  // The new values take effect at the next step: processed at that step's time.
  tes::setStepHits(*s->model, d.stepIndex, {1}, 0.0, s->sampleTimes.periods.empty() ? 1.0 : s->sampleTimes.periods[0]);
  if (d.m.process) d.call("mdlProcessParameters", [&] { d.m.process(d.A()); });
}

bool SystemObject::generateCode(void *cgHandle) {
  Impl &d = *impl_;
  if (!d.m.codeGen) return false;
  if (!d.locked) d.fail("notSetUp", {"mdlVELCG"});
  d.call("mdlVELCG", [&] { d.m.codeGen(d.A(), cgHandle); });
  return true;
}

void SystemObject::reset() {
  Impl &d = *impl_;
  if (d.locked && d.m.initConditions) d.call("mdlInitializeConditions", [&] { d.m.initConditions(d.A()); });
}

void SystemObject::release() { impl_->release(); }

qy::ArrayPtr SystemObject::compiledDataInfo() {
  Impl &d = *impl_;
  if (!d.m.compiledDataInfo) return nullptr;
  if (!d.locked) d.fail("notSetUp", {"mdlGetCompiledDataInfo"});
  qyArray *result = nullptr;
  qy::ArrayPtr owned;
  d.logCall("mdlGetCompiledDataInfo");
  try {
    result = d.m.compiledDataInfo(d.A());
  } catch (const std::exception &e) {
    tes::setErrorFromException(d.S(), e);
  }
  owned.reset(result);
  d.raiseStatus();
  return owned;
}

bool SystemObject::isLocked() const { return impl_->locked; }
int SystemObject::numInputs() const { return impl_->record ? tqGetNumInputPorts(impl_->S()) : -1; }
int SystemObject::numOutputs() const { return impl_->record ? tqGetNumOutputPorts(impl_->S()) : -1; }
int SystemObject::numParameters() const { return static_cast<int>(impl_->parameters.size()); }
const std::string &SystemObject::deliverable() const { return impl_->deliverableName; }
bool SystemObject::hasMethod(const std::string &name) const {
  return impl_->library->symbol(name) != nullptr;
}
std::vector<std::string> SystemObject::methodLog() const {
  return std::vector<std::string>(impl_->log.begin(), impl_->log.end());
}
SysObjAdaptorYFun *SystemObject::adaptor() const { return impl_->A(); }
TesStruct *SystemObject::record() const { return impl_->S(); }

}  // namespace sysobj
