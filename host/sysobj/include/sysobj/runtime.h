// The system-object runtime: loads a sob_* deliverable, gives the object an adaptor over a host
// record of its own, and calls the deliverable's exported block methods by name in the host's
// order: sizes and parameter checks when the object is made; at the first step, port propagation
// from the inputs given, sample times, work widths, allocation, start and initial conditions;
// outputs and update at every step; checks, run-time parameter conversion and process parameters
// when a parameter is tuned; terminate at release. Whatever a method reports (its error status)
// or throws is raised as zeb::HostError with the message id ("dsp:system:...", ...) and its
// arguments; the object stays usable for what its state allows.
#pragma once

#include <qy.h>
#include <sysobj/adaptor.h>
#include <sysobj/object_memory.h>
#include <zeb.h>

#include <memory>
#include <string>
#include <vector>

namespace sysobj {

struct SystemObjectOptions {
  std::string name;               // the object's path in host messages; default: the deliverable
  std::string deliverableFolder;  // empty: the host's deliverable folder
  // Frame data proposed for 2-D inputs (rows are samples, columns channels); 1-D and N-D inputs
  // are sample based.
  bool frameBasedInputs = true;
  // Inputs proposed as variable size (dimensions mode 1). Their compiled (largest) dimensions
  // are maxInputDims[port] when given, else those of the first step's input; later steps may
  // give any size within them with the same number of dimensions.
  bool variableSizeInputs = false;
  std::vector<std::vector<int>> maxInputDims;
};

class SystemObject {
 public:
  // Loads the deliverable and runs mdlInitializeSizes and the parameter checks. Throws HostError
  // on a loader failure, a missing required method or a refused parameter.
  SystemObject(const std::string &deliverable, std::vector<qy::ArrayPtr> parameters,
               SystemObjectOptions options = {});
  ~SystemObject();  // releases (errors of terminate are dropped)
  SystemObject(const SystemObject &) = delete;
  SystemObject &operator=(const SystemObject &) = delete;

  // One step: the first after creation or release sets the object up from these inputs (one per
  // input port, in order): each input's attributes are proposed to its port while the port leaves
  // them unset, and an input that disagrees with what its port agreed is refused
  // ("dsphost:sysobj:portMismatch", step_input_check.h) before any block method sees it. A
  // fixed-point array (qy_fixed_point.h) gives its port its fixed-point type and its stored
  // integers. Inputs must keep their size, type and complexity while the object is set up, except
  // on variable-size ports. Returns one new array per output port: a fixed-point output as a
  // fixed-point array of its stored integers.
  // The buffers of the ports and work vectors are charged to the object's memory limit before
  // the set-up takes them, and the copies of the outputs (their largest size) before the step's
  // block methods run: past the limit "dsphost:sysobj:memoryLimit" (arguments: the object, what,
  // its bytes, the limit) is raised with nothing taken and nothing run. The copies' charge is
  // given back on return, or added to `outputCopies` for a caller that holds it while it keeps
  // the outputs.
  std::vector<qy::ArrayPtr> step(const std::vector<const qyArray *> &inputs);
  std::vector<qy::ArrayPtr> step(const std::vector<const qyArray *> &inputs, MemoryCharge &outputCopies);

  // Charges `bytes` a caller takes for this object's data (its copy of an input on the way to
  // step) to the object's memory limit, refused as above ("what" names the memory) before the
  // caller takes it. The object makes its record first when it has none.
  MemoryCharge chargeMemory(long long bytes, const std::string &what);

  // Replaces dialog parameter `index` (zero-based). While set up: only tunable parameters; the
  // checks run on the new value (a refusal restores the old one and raises), run-time parameters
  // are converted again, then mdlProcessParameters. Otherwise the object is made again with it.
  void tune(int index, qy::ArrayPtr value);

  // Code generation of a set-up object: mdlVELCG with the host's code-generation handle (a
  // CG::BlockCodeContext). False when the build does not export it.
  bool generateCode(void *cgHandle);

  // mdlInitializeConditions again (set-up objects only).
  void reset();

  // mdlTerminate when started; the next step sets the object up again. Safe to call twice.
  void release();

  // The answer of mdlGetCompiledDataInfo (null when the build does not export it or answered
  // null). Needs a set-up object.
  qy::ArrayPtr compiledDataInfo();

  bool isLocked() const;
  int numInputs() const;
  int numOutputs() const;
  int numParameters() const;
  const std::string &deliverable() const;
  bool hasMethod(const std::string &name) const;
  // Names of the methods called, in order (the host's order is part of the contract): the
  // latest 4096 calls.
  std::vector<std::string> methodLog() const;
  SysObjAdaptorYFun *adaptor() const;
  TesStruct *record() const;

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

// The text of a message id of the system catalogs: the host catalog's text for it; for a
// ":system" id without one, the text of its block-catalog twin with the block-path argument
// taken by `name`; otherwise "catalog:key" and the arguments.
std::string systemMessageText(const std::string &id, const std::vector<std::string> &args,
                              const std::string &name);

}  // namespace sysobj
