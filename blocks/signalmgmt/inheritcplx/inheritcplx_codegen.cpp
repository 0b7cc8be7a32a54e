// The generated output function: the output assigned the input, or its real part when the input
// is complex and the reference real; a real input into a complex output is the assignment's
// conversion.
#include "inheritcplx_codegen.h"

#include <cg/dspcgctx.h>
#include <signalmgmt/assign_output.h>

namespace inheritcplx {

namespace {

class VELCGInheritComplexity : public DSPCGCtx {
 public:
  VELCGInheritComplexity(void *handle, bool takeRealPart) : DSPCGCtx(handle, 3, 0), takeRealPart_(takeRealPart) {}
  void config() override { hasOutputFcn(true); }
  void output() override {
    CG::Node *u = getInputRef(0);
    if (takeRealPart_) u = appendUnaryNode(VELCG::kReal, appendValueNode(u));
    signalmgmt::assignOutputPort(*this, 0, u);
  }

 private:
  bool takeRealPart_;
};

}  // namespace

void mdlVELCG(TesStruct *S, void *cgHandle) {
  const bool takeRealPart = tqGetInputPortComplexSignal(S, 0) == 1 && tqGetInputPortComplexSignal(S, 1) != 1;
  auto *g = new VELCGInheritComplexity(cgHandle, takeRealPart);
  g->constructCode();
  delete g;
}

}  // namespace inheritcplx
