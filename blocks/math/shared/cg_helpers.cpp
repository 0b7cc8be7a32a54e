#include "mathshared/cg_helpers.h"

namespace mathshared {

CG::Node *blockUnaryNode(VELCG::VELCGCtx &ctx, int opcode, CG::Node *operand) {
  return ctx.appendNode(opcode, {operand});
}

CG::Node *wrappingIndexOp(DSPCGCtx &ctx, const char *op, CG::Node *a, CG::Node *b) {
  CG::Builder &builder = ctx.cgBuilder();
  const int overflow = builder.overflowMode();
  builder.setOverflowMode(0);
  CG::Node *n = ctx.appendBinaryOp(op, a, b);
  builder.setOverflowMode(overflow);
  return n;
}

void configOutputAndInitialize(VELCG::VELCGCtx &ctx) {
  ctx.hasInitializeFcn(true);
  ctx.hasOutputFcn(true);
}

}  // namespace mathshared
