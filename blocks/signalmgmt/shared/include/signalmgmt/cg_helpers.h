// Index arithmetic and element copies on the older code-generation context, for the generators
// of the signal management blocks: int32 locals, constants, sums and products that wrap like C
// whatever the block's overflow mode, and the element-by-element copy loop.
#pragma once

#include <cg/dspcgctx.h>
#include <tes.h>

#include <string>

namespace signalmgmt {

class IndexCG : public DSPCGCtx {
 public:
  using DSPCGCtx::DSPCGCtx;

 protected:
  CG::Node *c(int v) { return getVelBlock()->CreateConst(v); }
  CG::Node *v(CG::Node *var) { return CG::cg_obj_is_var(var) ? appendValueNode(var) : var; }
  CG::Node *local(const std::string &name) { return createLocal(name, 6, 1); }
  CG::Node *indexOp(const char *op, CG::Node *a, CG::Node *b);
  CG::Node *add(CG::Node *a, CG::Node *b) { return indexOp("+", a, b); }
  CG::Node *sub(CG::Node *a, CG::Node *b) { return indexOp("-", a, b); }
  CG::Node *mul(CG::Node *a, CG::Node *b) { return indexOp("*", a, b); }
  // An int32 variable (a local or a one-element work vector) = value, as plain C.
  void set(CG::Node *var, CG::Node *value);
  // A one-element work vector or local read as a value.
  CG::Node *read(CG::Node *var) { return v(getIndexedVar(var, c(0))); }
  // for (k = 0; k < n; k++) dst[d + k] = src[s + k]; k is a fresh local each time.
  void copyLoop(CG::Node *src, CG::Node *s, CG::Node *dst, CG::Node *d, CG::Node *n);
  // Element access of a variable whatever its shape (a scalar serves every index).
  CG::Node *at(CG::Node *var, CG::Node *index) { return getIndexedVar(var, index); }
  // The element count of input `in` at this step: a constant (its width) for a fixed-size input;
  // for a variable-size one a local holding the product of its current dimensions, which are
  // also assigned to output `out`'s current dimensions when that output is variable size.
  CG::Node *carryCurrentDims(TesStruct *S, int in = 0, int out = 0);

 private:
  int copies_ = 0;
};

}  // namespace signalmgmt
