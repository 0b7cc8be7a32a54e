// The generated output function: the output assigned the input, or its real part when the input
// is complex and the reference real; a real input into a complex output is the assignment's
// conversion. A variable-size input assigns its current elements and gives the output its
// current dimensions.
#include "inheritcplx_codegen.h"

#include <signalmgmt/assign_output.h>
#include <signalmgmt/cg_helpers.h>

namespace inheritcplx {

namespace {

class VELCGInheritComplexity : public signalmgmt::IndexCG {
 public:
  VELCGInheritComplexity(void *handle, TesStruct *S, bool takeRealPart)
      : IndexCG(handle, 3, 0), S_(S), takeRealPart_(takeRealPart) {}
  void config() override { hasOutputFcn(true); }
  void output() override {
    CG::Node *u = getInputRef(0);
    const bool variableSize = tqGetInputPortDimensionsMode(S_, 0) == 1;
    if (!takeRealPart_ && !variableSize) {
      signalmgmt::assignOutputPort(*this, 0, u);
      return;
    }
    // Element by element: the real part, or (a variable-size input) the current elements, a
    // real element going into a complex output through the assignment's conversion.
    CG::Node *n = carryCurrentDims(S_);
    CG::Node *y = getOutputVar(0), *i = local("i");
    beginFor(i, c(0), n);
    CG::Node *x = v(at(u, v(i)));
    castAssign(y, v(i), takeRealPart_ ? appendUnaryNode(VELCG::kReal, x) : x);
    endFor();
  }

 private:
  TesStruct *S_;
  bool takeRealPart_;
};

}  // namespace

void mdlVELCG(TesStruct *S, void *cgHandle) {
  const bool takeRealPart = tqGetInputPortComplexSignal(S, 0) == 1 && tqGetInputPortComplexSignal(S, 1) != 1;
  auto *g = new VELCGInheritComplexity(cgHandle, S, takeRealPart);
  g->constructCode();
  delete g;
}

}  // namespace inheritcplx
