#include "mathshared/cg_helpers.h"

namespace mathshared {

CG::Node *blockUnaryNode(VELCG::VELCGCtx &ctx, int opcode, CG::Node *operand) {
  return ctx.appendNode(opcode, {operand});
}

void configOutputAndInitialize(VELCG::VELCGCtx &ctx) {
  ctx.hasInitializeFcn(true);
  ctx.hasOutputFcn(true);
}

}  // namespace mathshared
