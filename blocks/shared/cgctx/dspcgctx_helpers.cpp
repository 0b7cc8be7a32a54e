#include "cgctx/dspcgctx_helpers.h"

#include <cg/errors.h>

namespace cgctx {

using CG::Node;
using CG::Type;

namespace {

// A variable is read as its value; an expression stands as it is.
Node *valueOf(DSPCGCtx &ctx, Node *n) { return CG::cg_obj_is_var(n) ? ctx.appendValueNode(n) : n; }

}  // namespace

void beginWhileWithInit(DSPCGCtx &ctx, Node *loopVar, Node *init, Node *bound, const std::string &op) {
  ctx.assignNode(loopVar, valueOf(ctx, init));
  ctx.beginWhile();
  Node *limit = valueOf(ctx, bound);
  ctx.whileExpr(ctx.appendBinaryOp(op, ctx.appendValueNode(loopVar), limit));
}

Node *multiplyInProdType(DSPCGCtx &ctx, Node *outVar, Node *prodVar, Node *a, Node *b, Node *ia, Node *ib) {
  if (CG::cg_type_contains_complex_type(CG::NodeType(prodVar)))
    velcg_assertion_failed("DSPCGCtx", __LINE__, "!cg_type_contains_complex_type(getType(prodVar))");
  const Type prodT = CG::NodeType(prodVar).elementType();
  VELCG::CGIR_Block_IF &blk = *ctx.getVelBlock();
  const int r = ctx.roundingMode(), o = ctx.overflowMode();
  Node *x = ctx.elementIfMatrix(valueOf(ctx, a), ia);
  Node *y = ctx.elementIfMatrix(valueOf(ctx, b), ib);
  const bool cx = CG::NodeType(x).isComplex(), cy = CG::NodeType(y).isComplex();
  if (!cx && !cy) return blk.typedBinary(VELCG::kMul, x, y, Type(), prodT, r, o);
  if (cx != cy) return blk.typedBinary(VELCG::kMul, x, y, Type(), CG::TypeFactory::complexType(prodT), r, o);
  const Type sumT = CG::NodeType(outVar).scalarBase();
  auto part = [&](Node *v, int code) { return ctx.appendUnaryNode(code, v); };
  auto mul = [&](Node *p, Node *q) { return blk.typedBinary(VELCG::kMul, p, q, Type(), prodT, r, o); };
  Node *re = blk.typedBinary(VELCG::kSub, mul(part(x, VELCG::kReal), part(y, VELCG::kReal)),
                             mul(part(x, VELCG::kImag), part(y, VELCG::kImag)), Type(), sumT, r, o);
  Node *im = blk.typedBinary(VELCG::kAdd, mul(part(x, VELCG::kReal), part(y, VELCG::kImag)),
                             mul(part(x, VELCG::kImag), part(y, VELCG::kReal)), Type(), sumT, r, o);
  return blk.complexJoin(re, im, CG::TypeFactory::complexType(sumT));
}

void updateIndexedVar(DSPCGCtx &ctx, Node *var, Node *index, Node *value) {
  Node *target = ctx.getIndexedVar(var, index);
  const Type t = CG::NodeType(target);
  Node *v = ctx.castNode(valueOf(ctx, value), t);
  Node *sum = ctx.getVelBlock()->typedBinary(VELCG::kAdd, target, v, t, t, ctx.roundingMode(), ctx.overflowMode());
  ctx.castAssign(var, index, sum);
}

}  // namespace cgctx
