// The host's code-generation handle. The engine makes one ModelCodeUnit per model and one
// BlockCodeContext per block, describes the block's ports, work vectors and run-time parameters
// in it, and passes a pointer to it as the handle of method code 135 (the `hostData` that a
// block's code-generation method hands to its generator's constructor).
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "cg/ir.h"

namespace VELCG {
class CGIR_Block_IF;
}

namespace CG {

namespace LOGGING {
class LocationLoggingCtx;
}

// A port as the generated code sees it: element type by data-type id, width, complexity, and
// (for variable-size ports) its dimensions.
struct PortDesc {
  PortDesc() = default;
  PortDesc(int id, int64_t w, bool c = false, std::vector<int64_t> d = {}, bool vs = false)
      : dataTypeId(id), width(w), complex(c), dims(std::move(d)), variableSize(vs) {}
  int dataTypeId = 0;
  int64_t width = 1;
  bool complex = false;
  std::vector<int64_t> dims;  // empty: {width}
  bool variableSize = false;
};

// A work vector or run-time parameter: name, element type, width, complexity and the values its
// storage holds when the program starts (real parts then imaginary parts interleaved per element
// for complex data; empty: zeros).
struct StorageDesc {
  StorageDesc() = default;
  StorageDesc(std::string n, int id, int64_t w, bool c = false, std::vector<double> init = {})
      : name(std::move(n)), dataTypeId(id), width(w), complex(c), initialValue(std::move(init)) {}
  std::string name;
  int dataTypeId = 0;
  int64_t width = 1;
  bool complex = false;
  std::vector<double> initialValue;
  // Byte image of the storage (the simulation's buffer); when given it replaces initialValue.
  std::vector<uint8_t> initialBytes;
};

class ModelCodeUnit {
 public:
  explicit ModelCodeUnit(std::string modelName = "model");
  ~ModelCodeUnit();
  ModelCodeUnit(const ModelCodeUnit &) = delete;
  ModelCodeUnit &operator=(const ModelCodeUnit &) = delete;

  Ctx &ctx() { return ctx_; }
  const Ctx &ctx() const { return ctx_; }
  const std::string &modelName() const { return modelName_; }
  LOGGING::LocationLoggingCtx &logging() { return *logging_; }

  // Resolves a registered fixed-point data-type id (not 0..8) into a real IR type; set by the
  // engine from the fixed-point library's registry. Unset or returning a null type: refused.
  std::function<Type(int dataTypeId)> fixptTypeOfId;

  // True while blocks build their code (knobs and logging take effect only then).
  bool inCodeGen = true;
  // The code serves simulation through generated code: it logs no ranges, so generators are
  // offered no location-logging context.
  bool forAcceleratedSimulation = false;

  // The IR type of an element of data-type id `id` (0 double, 1 single, 2..7 integers,
  // 8 boolean, others through fixptTypeOfId), complex when asked.
  Type elementType(int id, bool complex) const;

 private:
  std::string modelName_;
  Ctx ctx_;
  std::unique_ptr<LOGGING::LocationLoggingCtx> logging_;
};

class BlockCodeContext {
 public:
  // `instanceName` prefixes every function and global of the block; it must be a C identifier.
  BlockCodeContext(ModelCodeUnit &unit, const std::string &instanceName);

  ModelCodeUnit &unit() { return unit_; }
  Ctx &ctx() { return unit_.ctx(); }
  const std::string &instanceName() const { return name_; }

  std::vector<PortDesc> inputs;
  std::vector<PortDesc> outputs;
  std::vector<StorageDesc> dworks;
  std::vector<StorageDesc> params;
  int rowMajor = 0;

  // Current output dimensions the host derives, as in simulation, at the top of the block's
  // output function (the block's own statements after them have the last word): (input, output)
  // pairs whose output takes the input's current dimensions, then the code-generation parts of
  // the block's output dimensions rules.
  std::vector<std::pair<int, int>> sameDims;
  std::vector<std::function<void(VELCG::CGIR_Block_IF *)>> outputDimsRules;

  // IR type of (data-type id, width, complexity): a scalar element for width 1, a static matrix
  // of `width` elements above.
  Type typeOfId(int id, int64_t width = 1, bool complex = false) const;
  // The type of a built-in data-type id 0..8 (null otherwise).
  static Type builtinType(int id);

  // Storage of the block, made on first use as globals named <instance>_<role><index>. An input
  // can be bound to the output storage of the block that drives it.
  Var *inputVar(int port);
  Var *outputVar(int port);
  Var *dworkVar(int index);
  Var *paramVar(int index);
  Var *inputDimsVar(int port);   // int32[number of dimensions]: current sizes
  Var *outputDimsVar(int port);
  void bindInput(int port, Var *storage);
  int findDWork(const std::string &name) const;  // -1 when absent

  // Work-vector initial value given by a generator (block interface).
  void setDWorkInitialValue(int index, double value);

  // Functions of the block by role ("start", "initialize", "output", "update", "terminate",
  // and "output_tid1" ... for task sections).
  Function *openFunction(const std::string &role);
  Function *function(const std::string &role) const;
  const std::map<std::string, Function *> &functions() const { return functions_; }
  // Removes the block's functions from the unit (after a failed generation).
  void discardFunctions();

  // Failure of the block's code generation (empty when it succeeded).
  std::string error;
  // A block that an enabled subsystem cannot disable: the run-time error, "id: text", with which
  // the program stops when its enable turns off (empty: the block can be disabled).
  std::string disableError;

 private:
  // A width of 1 gives a scalar unless `array` (dimension vectors, read by element).
  Var *storage(const std::string &role, int index, Type element, int64_t width,
               const std::vector<double> &init, std::map<int, Var *> &cache,
               const std::vector<uint8_t> &bytes = {}, bool array = false);

  ModelCodeUnit &unit_;
  std::string name_;
  std::map<int, Var *> inVars_, outVars_, dworkVars_, paramVars_, inDims_, outDims_;
  std::map<std::string, Function *> functions_;
};

// A C identifier made from a block path or name: characters other than letters, digits and '_'
// become '_', a leading digit or a C keyword gets the prefix "b_". Distinct paths can map to the
// same identifier; the caller keeps them unique (for example with Ctx::uniqueGlobalName).
std::string identifierFor(const std::string &path);

// Runs a block's code-generation method: `generate` builds the block's functions; a failure
// (CodeGenError, any std::exception) is recorded in ctx.error and the partial functions are
// removed from the unit. Returns whether it succeeded.
bool runBlockCodeGen(BlockCodeContext &ctx, const std::function<void()> &generate);

}  // namespace CG
