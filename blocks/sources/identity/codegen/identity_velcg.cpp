// The identity matrix's generated start function: every output element zeroed, then the one
// value written along the diagonal (the same run-time parameter the simulation copies).
#include "identity_velcg.h"

#include <cg/dspcg.h>

namespace identity {

namespace {

using CG::IdxRef;
using CG::NumRef;

const char *const kFile = "dsp/blocks/blk_identity";

class EyeCoreCtx : public DSPCG::CoreCtx {
 public:
  EyeCoreCtx(void *handle, TesStruct *S) : CoreCtx(handle, 3, 0), S_(S) {}
  void config() override { hasStartFcn(true); }

  void generateStartFcn() override {
    if (!isOutputSignalInGlobalBlockIO(0)) return;
    const int *d = tqGetOutputPortDimensions(S_, 0);
    const int64_t R = d ? d[0] : 1;
    const int64_t C = tqGetOutputPortNumDimensions(S_, 0) >= 2 ? d[1] : 1;
    const int64_t E = R * C;
    if (E <= 0) return;  // an empty matrix has nothing to write
    NumRef out = toStaticSingletonMatrix(getOutputNumRef(0), 1);
    NumRef one = toStaticSingletonMatrix(getParamNumRef(0), 1);
    IdxRef i = localIdxVar(sint32T(), "i", kFile, __LINE__);
    beginCFor(i = int64_t(0), i < idxConst(E), ++i, kFile, __LINE__);
    append(out[i] = 0.0, kFile, __LINE__);
    endCFor(kFile, __LINE__);
    append("Fill in 1's on the diagonal.", kFile, __LINE__);
    beginCFor(i = int64_t(0), i < idxConst((R < C ? R : C) * (R + 1)), i = i + idxConst(R + 1), kFile, __LINE__);
    append(out[i] = one[int64_t(0)], kFile, __LINE__);
    endCFor(kFile, __LINE__);
  }

 private:
  TesStruct *S_;
};

}  // namespace

void mdlVELCG(TesStruct *S, void *cgHandle) {
  EyeCoreCtx generator(cgHandle, S);
  generator.constructCode();
}

}  // namespace identity
