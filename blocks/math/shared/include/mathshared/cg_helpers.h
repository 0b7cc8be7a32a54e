// Small code-generation helpers of the older context that the math generators share. The loop,
// product and indexed-update builders live in cgctx/dspcgctx_helpers.h.
#pragma once

#include <cg/dspcgctx.h>
#include <cgctx/dspcgctx_helpers.h>

namespace mathshared {

// The one-operand node of `opcode` (1101 real part, 1102 imaginary part) on `operand`.
CG::Node *blockUnaryNode(VELCG::VELCGCtx &ctx, int opcode, CG::Node *operand);

// `a op b` on index values: wraps like plain int32 whatever the block's overflow mode.
CG::Node *wrappingIndexOp(DSPCGCtx &ctx, const char *op, CG::Node *a, CG::Node *b);

// The configuration of generators that fill an initialize and an output function only.
void configOutputAndInitialize(VELCG::VELCGCtx &ctx);

}  // namespace mathshared
