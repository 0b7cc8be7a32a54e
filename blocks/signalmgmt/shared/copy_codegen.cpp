#include <signalmgmt/copy_codegen.h>

#include <cg/dspcg.h>
#include <signalmgmt/current_dims.h>
#include <signalmgmt/current_dims_codegen.h>

namespace signalmgmt {

namespace {

const char *const kFile = "signalmgmt_copy";

class CopyCG : public DSPCG::CoreCtx {
 public:
  CopyCG(void *handle, TesStruct *S)
      : CoreCtx(handle, 3, 0), S_(S), width_(static_cast<int>(compiledInputWidth(S))) {}
  void config() override { hasOutputFcn(true); }
  void generateOutputFcn() override {
    if (width_ <= 0) return;
    const CG::IdxVal n = emitCarryCurrentDims(*this, S_, kFile, __LINE__);
    CG::NumRef u = toStaticSingletonMatrix(getInputNumRef(0), 1);
    CG::NumRef y = toStaticSingletonMatrix(getOutputNumRef(0), 1);
    CG::IdxRef i = localIdxVar(sint32T(), "i", kFile, __LINE__);
    beginCFor(i = int64_t(0), i < n, ++i, kFile, __LINE__);
    append(y[i] = u[i], kFile, __LINE__);
    endCFor(kFile, __LINE__);
  }

 private:
  TesStruct *S_;
  int width_;
};

}  // namespace

void generateInputCopy(TesStruct *S, void *cgHandle) {
  CopyCG g(cgHandle, S);
  g.constructCode();
}

}  // namespace signalmgmt
