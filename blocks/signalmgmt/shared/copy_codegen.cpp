#include <signalmgmt/copy_codegen.h>

#include <cg/dspcg.h>

namespace signalmgmt {

namespace {

const char *const kFile = "signalmgmt_copy";

class CopyCG : public DSPCG::CoreCtx {
 public:
  CopyCG(void *handle, int width) : CoreCtx(handle, 3, 0), width_(width) {}
  void config() override { hasOutputFcn(true); }
  void generateOutputFcn() override {
    if (width_ <= 0) return;
    CG::NumRef u = toStaticSingletonMatrix(getInputNumRef(0), 1);
    CG::NumRef y = toStaticSingletonMatrix(getOutputNumRef(0), 1);
    CG::IdxRef i = localIdxVar(sint32T(), "i", kFile, __LINE__);
    beginCFor(i = int64_t(0), i < idxConst(width_), ++i, kFile, __LINE__);
    append(y[i] = u[i], kFile, __LINE__);
    endCFor(kFile, __LINE__);
  }

 private:
  int width_;
};

}  // namespace

void generateInputCopy(TesStruct *S, void *cgHandle) {
  CopyCG g(cgHandle, tqGetOutputPortWidth(S, 0));
  g.constructCode();
}

}  // namespace signalmgmt
