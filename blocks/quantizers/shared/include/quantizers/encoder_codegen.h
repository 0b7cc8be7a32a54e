// The base of the scalar and vector quantizer encoders' generators: constants, values and the
// index arithmetic of the IR.
#pragma once

#include <cg/dspcgctx.h>

namespace quantizers {

class EncoderCodegenCtx : public DSPCGCtx {
 protected:
  using DSPCGCtx::DSPCGCtx;

  CG::Node *c(int v) { return getVelBlock()->CreateConst(v); }
  CG::Node *v(CG::Node *var) { return appendValueNode(var); }
  // Integer index arithmetic wraps as plain int32 whatever the block's overflow mode.
  CG::Node *indexOp(const char *op, CG::Node *a, CG::Node *b) {
    CG::Builder &builder = cgBuilder();
    const int overflow = builder.overflowMode();
    builder.setOverflowMode(0);
    CG::Node *n = appendBinaryOp(op, a, b);
    builder.setOverflowMode(overflow);
    return n;
  }
  void setIndex(CG::Node *var, CG::Node *value) { cgBuilder().append(cgBuilder().assignStmt(var, value)); }
};

}  // namespace quantizers
