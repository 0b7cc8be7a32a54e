// The overwrite values block's generated output function: the input copied when the output has
// its own buffer, then the overwriting values written element by element into the resolved
// columns and rows, or along the diagonal.
#include <DSPTesCommon.h>
#include <signalmgmt/cg_helpers.h>

#include "overwrite_params.h"

namespace overwrite {

namespace {

using CG::Node;

class VELCGOverwrite : public signalmgmt::IndexCG {
 public:
  VELCGOverwrite(void *handle, TesStruct *S, const OverwritePlan &p)
      : IndexCG(handle, 3, 0), S_(S), copyInput_(tqGetInputPortBufferDstPort(S, 0) != 0), p_(p) {}
  void config() override { hasOutputFcn(true); }
  void output() override {
    Node *y = getOutputVar(0);
    Node *ovIdx = local("ovIdx"), *colIdx = local("colIdx");
    const int width = tqGetInputPortWidth(S_, 0);
    const int R = tqGetInputPortNumDimensions(S_, 0) >= 1 ? tqGetInputPortDimensions(S_, 0)[0] : width;
    if (copyInput_) copyLoop(getInputRef(0), c(0), y, c(0), c(width));
    Node *source = fromPort(S_) ? getInputRef(1) : getParam(0);
    const int n = fromPort(S_) ? tqGetInputPortWidth(S_, 1) : DSPTesCommon::GetRTPNumElements(S_, 0);
    set(ovIdx, c(0));
    beginFor(colIdx, c(p_.segStart), c(p_.segEnd + 1));
    if (targetOf(S_) == kDiagonalTarget) {
      castAssign(y, mul(colIdx, c(R + 1)), v(at(source, n == 1 ? c(0) : v(ovIdx))));
      set(ovIdx, add(ovIdx, c(1)));
    } else {
      const int count = p_.rowEnd - p_.rowStart + 1;
      Node *loop = local("loop");
      beginFor(loop, c(0), c(count));
      Node *dst = add(loop, add(mul(colIdx, c(R)), c(p_.rowStart)));
      castAssign(y, dst, v(at(source, n == 1 ? c(0) : add(loop, ovIdx))));
      endFor();
      set(ovIdx, add(ovIdx, c(count)));
    }
    endFor();
  }

 private:
  TesStruct *S_;
  bool copyInput_;
  OverwritePlan p_;
};

}  // namespace

void mdlVELCG(TesStruct *S, void *cgHandle) {
  const auto *p = static_cast<const OverwritePlan *>(tqGetUserData(S));
  if (!p) return;
  auto *g = new VELCGOverwrite(cgHandle, S, *p);
  g->constructCode();
  delete g;
}

}  // namespace overwrite
