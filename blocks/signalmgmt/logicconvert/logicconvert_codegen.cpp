// The generated output function: every output element assigned the input element; the
// assignment converts between the boolean and double forms.
#include "logicconvert_codegen.h"

#include <cg/dspcg.h>

namespace logicconvert {

namespace {

const char *const kFile = "blk_logicconvert";

class CGBoolConv : public DSPCG::CoreCtx {
 public:
  CGBoolConv(void *handle, TesStruct *S) : CoreCtx(handle, 3, 0), S_(S) {}
  void config() override { hasOutputFcn(true); }
  void generateOutputFcn() override {
    if (tqGetInputPortBufferDstPort(S_, 0) == 0) return;
    const int width = tqGetInputPortWidth(S_, 0);
    CG::NumRef u = toStaticSingletonMatrix(getInputNumRef(0), 1);
    CG::NumRef y = toStaticSingletonMatrix(getOutputNumRef(0), 1);
    CG::IdxRef i = localIdxVar(sint32T(), "i", kFile, __LINE__);
    beginCFor(i = int64_t(0), i < idxConst(width), ++i, kFile, __LINE__);
    append(y[i] = u[i], kFile, __LINE__);
    endCFor(kFile, __LINE__);
  }

 private:
  TesStruct *S_;
};

}  // namespace

void mdlVELCG(TesStruct *S, void *cgHandle) {
  CGBoolConv g(cgHandle, S);
  g.constructCode();
}

}  // namespace logicconvert
