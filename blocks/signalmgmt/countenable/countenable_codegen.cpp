// The generated initialize and output functions of the N-sample enable block: the count starts at
// 0 (the edge state at 5); each step a reset event clears the count first, then the output is
// 2 - L once the count equals N and L - 1 otherwise, the count advancing only while it differs
// from N. N and L are read from their run-time parameters at every step, as the simulation does.
#include "countenable_codegen.h"

#include <cg/dspcg.h>
#include <eventport/eph_generator.h>

#include <memory>

namespace countenable {

namespace {

using CG::IdxRef;
using CG::IdxVal;
using CG::NumRef;
using CG::NumVal;

const char *const kFile = "blk_countenable";

class VELCGCountEnable : public DSPCG::CoreCtx {
 public:
  VELCGCountEnable(void *handle, const CodeSettings &s) : CoreCtx(handle, 3, 0), s_(s) {}

  void config() override {
    hasOutputFcn(true);
    hasInitializeFcn(true);
  }

  void generateInitializeFcn() override {
    append(flat(getDWorkIdxRef(0))[int64_t(0)] = int64_t(0), kFile, __LINE__);
    if (s_.edgeState) append(flat(getDWorkIdxRef(1))[int64_t(0)] = int64_t(5), kFile, __LINE__);
  }

  void generateOutputFcn() override {
    IdxRef count = flat(getDWorkIdxRef(0));
    if (s_.resetMode != 0) {
      NumRef reset = flat(getInputNumRef(0));
      IdxVal event = reset[int64_t(0)] != 0.0;
      if (s_.edgeState) {
        eph_ = std::make_unique<eventport::EphGenerator>(*this, matrixBaseT(reset), s_.resetMode);
        event = eph_->callOutlineIdxVal({reset[int64_t(0)], addressOf(flat(getDWorkIdxRef(1))[int64_t(0)])});
      }
      beginIf(event, kFile, __LINE__);
      append(count[int64_t(0)] = int64_t(0), kFile, __LINE__);
      endIf(kFile, __LINE__);
    }
    IdxRef N = flat(getParamIdxRef(0));
    NumRef L = flat(getParamNumRef(1));
    NumRef y = flat(getOutputNumRef(0));
    const CG::Type outT = matrixBaseT(y);
    const NumVal level = cast(L[int64_t(0)], doubleT());
    beginIf(count[int64_t(0)] == N[int64_t(0)], kFile, __LINE__);
    append(y[int64_t(0)] = cast(numConst(2.0, doubleT()) - level, outT), kFile, __LINE__);
    beginElse(kFile, __LINE__);
    append(y[int64_t(0)] = cast(level - numConst(1.0, doubleT()), outT), kFile, __LINE__);
    append(++count[int64_t(0)], kFile, __LINE__);
    endIf(kFile, __LINE__);
  }

 private:
  NumRef flat(const NumRef &r) { return toStaticSingletonMatrix(r, 1); }
  IdxRef flat(const IdxRef &r) { return toStaticSingletonMatrix(r, 1); }

  CodeSettings s_;
  std::unique_ptr<eventport::EphGenerator> eph_;
};

}  // namespace

void generateCode(TesStruct *, void *cgHandle, const CodeSettings &settings) {
  VELCGCountEnable g(cgHandle, settings);
  g.constructCode();
}

}  // namespace countenable
