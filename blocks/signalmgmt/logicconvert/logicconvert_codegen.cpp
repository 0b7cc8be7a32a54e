// The generated output function: every output element assigned the input element; the
// assignment converts between the boolean and double forms. A floating value becomes a boolean
// byte as in the simulation: its integer part modulo 256 (2.7 gives 2, NaN and infinities 0),
// stored through a byte view of the output. A variable-size input converts its current elements
// and gives the output its current dimensions.
#include "logicconvert_codegen.h"

#include <cg/dspcg.h>
#include <signalmgmt/current_dims_codegen.h>

#include <string>
#include <vector>

namespace logicconvert {

namespace {

const char *const kFile = "blk_logicconvert";

class CGBoolConv : public DSPCG::CoreCtx {
 public:
  CGBoolConv(void *handle, TesStruct *S) : CoreCtx(handle, 3, 0), S_(S) {}
  void config() override { hasOutputFcn(true); }
  void generateOutputFcn() override {
    const CG::IdxVal n = signalmgmt::emitCarryCurrentDims(*this, S_, kFile, __LINE__);
    if (tqGetInputPortBufferDstPort(S_, 0) == 0) return;
    CG::NumRef u = toStaticSingletonMatrix(getInputNumRef(0), 1);
    CG::NumRef y = toStaticSingletonMatrix(getOutputNumRef(0), 1);
    CG::IdxRef i = localIdxVar(sint32T(), "i", kFile, __LINE__);
    const int in = tqGetInputPortDataType(S_, 0), out = tqGetOutputPortDataType(S_, 0);
    if (out != 8 || (in != 0 && in != 1)) {
      beginCFor(i = int64_t(0), i < n, ++i, kFile, __LINE__);
      append(y[i] = u[i], kFile, __LINE__);
      endCFor(kFile, __LINE__);
      return;
    }
    const CG::Type byteT = CG::TypeFactory::intType(8, false);
    CG::NumRef m = localNumVar(doubleT(), "m", kFile, __LINE__);
    beginCFor(i = int64_t(0), i < n, ++i, kFile, __LINE__);
    CG::NumRef byte = derefToRef(cast(addressOf(y[i]), pointerT(byteT)));
    append(m = cast(u[i], doubleT()), kFile, __LINE__);
    // m - m is 0 for a finite m only.
    beginIf(m - m == numConst(0.0, doubleT()), kFile, __LINE__);
    append(m = libm("fmod", {libm("trunc", {m}), numConst(256.0, doubleT())}), kFile, __LINE__);
    beginIf(m < numConst(0.0, doubleT()), kFile, __LINE__);
    append(m = m + numConst(256.0, doubleT()), kFile, __LINE__);
    endIf(kFile, __LINE__);
    append(byte = cast(m, byteT), kFile, __LINE__);
    beginElse(kFile, __LINE__);
    append(byte = numConst(0.0, byteT), kFile, __LINE__);
    endIf(kFile, __LINE__);
    endCFor(kFile, __LINE__);
  }

 private:
  CG::NumVal libm(const char *name, const std::vector<CG::NumVal> &args) {
    std::vector<CG::Type> types(args.size(), doubleT());
    std::vector<std::string> names = {"x", "y"};
    names.resize(args.size());
    std::vector<CG::GenericVal> values(args.begin(), args.end());
    return callNumVal(externFcn(name, types, names, {doubleT()}), values);
  }

  TesStruct *S_;
};

}  // namespace

void mdlVELCG(TesStruct *S, void *cgHandle) {
  CGBoolConv g(cgHandle, S);
  g.constructCode();
}

}  // namespace logicconvert
