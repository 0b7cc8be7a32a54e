// The generated output function: the output assigned the input, or its real part when the input
// is complex and the reference real; a real input into a complex output is the assignment's
// conversion.
#include "inheritcplx_codegen.h"

#include <signalmgmt/assign_output.h>
#include <signalmgmt/cg_helpers.h>

namespace inheritcplx {

namespace {

class VELCGInheritComplexity : public signalmgmt::IndexCG {
 public:
  VELCGInheritComplexity(void *handle, bool takeRealPart, int width)
      : IndexCG(handle, 3, 0), takeRealPart_(takeRealPart), width_(width) {}
  void config() override { hasOutputFcn(true); }
  void output() override {
    CG::Node *u = getInputRef(0);
    if (!takeRealPart_) {
      signalmgmt::assignOutputPort(*this, 0, u);
      return;
    }
    // The real part element by element.
    CG::Node *y = getOutputVar(0), *i = local("i");
    beginFor(i, c(0), c(width_));
    castAssign(y, v(i), appendUnaryNode(VELCG::kReal, v(at(u, v(i)))));
    endFor();
  }

 private:
  bool takeRealPart_;
  int width_;
};

}  // namespace

void mdlVELCG(TesStruct *S, void *cgHandle) {
  const bool takeRealPart = tqGetInputPortComplexSignal(S, 0) == 1 && tqGetInputPortComplexSignal(S, 1) != 1;
  auto *g = new VELCGInheritComplexity(cgHandle, takeRealPart, tqGetInputPortWidth(S, 0));
  g->constructCode();
  delete g;
}

}  // namespace inheritcplx
