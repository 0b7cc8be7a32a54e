// The signal-processing construction layer: DSPCG::CoreCtx (the base of most block generators:
// the driver of VELCG::VELCGCtx plus the construction facade on the same builder) and
// DSPCG::LibGenerator (one reusable function per name, registered once per model).
#pragma once

#include <map>
#include <string>
#include <vector>

#include "cg/facade.h"
#include "cg/velcg.h"

namespace DSPCG {

using fxpModeRounding_tag = int;  // 0..6
using fxpModeOverflow_tag = int;  // 0..1

class CoreCtx : public VELCG::ControlPortVELCGCtx, public ConstructionFacade {
 public:
  // `block` is the host's code-generation handle; the default accumulator and product types may
  // be null.
  CoreCtx(void *block, fxpModeRounding_tag rounding, fxpModeOverflow_tag overflow,
          Type defaultAccumType = Type(), Type defaultProdType = Type());
  ~CoreCtx() override;

  void config() override = 0;
  // Names both bases offer: the facade's meaning wins in generators.
  using ConstructionFacade::append;
  using ConstructionFacade::multiply;
  using ConstructionFacade::beginWhile;
  using ConstructionFacade::endWhile;
  using CG::Builder::beginFor;
  using CG::Builder::endFor;
  using CG::Builder::divide;
  using CG::Builder::roundingMode;
  using CG::Builder::overflowMode;

  virtual void generateOutputFcn() {}
  virtual void generateStartFcn() {}
  virtual void generateInitializeFcn() {}
  virtual void generateUpdateFcn() {}
  virtual void generateTerminateFcn() {}
  virtual void generateProcessParametersFcn() {}

  // The node interface of the base builds with this facade.
  CG::Builder &cgBuilder() override { return *this; }

  // Knob names of the generated code's data-type settings; a duplicate is refused.
  void declareKnob(const std::string &name);
  const std::vector<std::string> &knobs() const { return knobs_; }

  // References by zero-based index.
  NumRef getInputNumRef(int port);
  IdxRef getInputIdxRef(int port);
  NumRef getInputVar(int port) { return getInputNumRef(port); }
  NumRef getOutputNumRef(int port);
  IdxRef getOutputIdxRef(int port);
  Type getOutputType(int port) const { return VELCG::VELCGCtx::getOutputType(port); }
  NumRef getParamNumRef(int index);
  IdxRef getParamIdxRef(int index);
  NumRef getParamVar(int index) { return getParamNumRef(index); }
  NumRef getParamNumVarRef(int index) { return getParamNumRef(index); }
  NumRef getDWorkNumRef(int index);
  IdxRef getDWorkIdxRef(int index);
  NumRef getDWorkVar(int index) { return getDWorkNumRef(index); }
  NumRef getDWorkNumVarRef(int index) { return getDWorkNumRef(index); }
  NumRef getInputNumRefAsMatrix(int port) { return getInputNumRef(port); }
  NumRef getOutputNumRefAsMatrix(int port) { return getOutputNumRef(port); }
  IdxRef getOutputIdxRefAsMatrix(int port) { return getOutputIdxRef(port); }
  NumRef getParamNumRefAsMatrix(int index) { return getParamNumRef(index); }
  NumRef getDWorkNumRefAsMatrix(int index) { return getDWorkNumRef(index); }

  // Current sizes of variable-size ports (the output one is assignable).
  IdxRef getInputDimSizeIdxRef(int port, int dim);
  IdxRef getOutputDimSizeIdxRef(int port, int dim);

  // Task sections: statements between them go to <instance>_<function>_tid<t>.
  void startCodeForTID(int tid, const char *file = nullptr, int line = 0);
  void endCodeForTID(int tid);
  IdxVal isSpecialSampleHitIdxVal(int taskA, int taskB);

  // No code-replacement functions are registered: always null.
  GenericVal callCRLReplacement(const std::string &name, const std::vector<GenericVal> &args = {});
  bool rowMajorEnabled() const { return block_->rowMajor != 0; }
  CG::LOGGING::LocationLoggingCtx *getLocLogCtx();

 protected:
  void start() override { generateStartFcn(); }
  void initialize() override { generateInitializeFcn(); }
  void output() override { generateOutputFcn(); }
  void update() override { generateUpdateFcn(); }
  void terminate() override { generateTerminateFcn(); }
  void processParameters() override { generateProcessParametersFcn(); }

 private:
  std::vector<std::string> knobs_;
};

class LibGenerator : public ConstructionFacade {
 public:
  // A generator whose function is called from `caller`'s code (a block context or, for nested
  // functions, another generator).
  explicit LibGenerator(ConstructionFacade &caller);
  // A generator called from code of the older route, which builds the call itself.
  explicit LibGenerator(CG::Function *callerFcn);
  ~LibGenerator() override;

  virtual const void *getDefaultUtilityFcnScope() { return SimpleConstructionFacade::getDefaultUtilityFcnScope(); }
  virtual void setDefaultUtilityFcnScope(const void *s) { SimpleConstructionFacade::setDefaultUtilityFcnScope(s); }
  virtual const void *getUtilityFcnScope() { return utilityScope_; }
  virtual const void *getUtilityFcnPostProcessor() { return nullptr; }
  virtual int indexArg(int i) { return i; }
  // Builds the body of the function; called only when no function of fcnName() exists yet.
  virtual void generate() = 0;
  virtual void setFcnName(const std::string &name);
  virtual void setInput(Type t, const std::string &name);
  virtual void setInput(Type t, const std::string &name, bool readOnly);
  virtual void setReadOnlyInput(Type t, const std::string &name) { setInput(t, name, true); }
  // At most one output: the function's result (void without one).
  virtual void setOutput(Type t, const std::string &name);
  virtual void setOutput(Type t) { setOutput(t, "y"); }
  virtual std::string fcnName() const { return name_; }
  virtual int getNumInputs() const { return static_cast<int>(inputs_.size()); }
  virtual Type getInputType(int i) const;
  virtual std::string getInputName(int i) const;
  virtual bool getInputIsReadOnly(int i) const;
  virtual int getNumOutputs() const { return static_cast<int>(outputs_.size()); }
  virtual Type getOutputType(int i) const;
  virtual std::string getOutputName(int i) const;

  // The function of fcnName(), generated on first request in this model.
  CG::Function *findOrCreateFcn();
  // A call of the function (not appended; the caller places it).
  GenericVal callOutline(const std::vector<GenericVal> &args);
  NumVal callOutlineNumVal(const std::vector<GenericVal> &args);
  IdxVal callOutlineIdxVal(const std::vector<GenericVal> &args);

  // Argument access inside generate().
  NumRef getInputNumRef(int i);
  IdxRef getInputIdxRef(int i);
  NumRef getOutputNumRef(int i);
  IdxRef getOutputIdxRef(int i);

  // Naming (decision: see types.h for the spellings).
  static std::string floatTypeSymbol(Type t) { return CG::floatTypeSymbol(t); }
  static std::string fixptTypeShortName(Type t) { return CG::fixptTypeShortName(t); }
  std::string mathModeString() const;
  // The name under which a function of this signature is registered: the candidate itself when
  // free or registered with the same signature, else candidate_<n>.
  std::string getRegisteredUtilityName(const std::string &candidate);
  void declareKnob(const std::string &name);
  void setUtilityFcnScope(const void *s) { utilityScope_ = s; }

 private:
  struct Arg {
    Type type;
    std::string name;
    bool readOnly = false;
  };
  std::string signature() const;
  CG::Builder *callerBuilder_ = nullptr;
  std::string name_;
  std::vector<Arg> inputs_;
  std::vector<Arg> outputs_;
  CG::Var *result_ = nullptr;
  const void *utilityScope_ = nullptr;
  std::vector<std::string> knobs_;
};

}  // namespace DSPCG
