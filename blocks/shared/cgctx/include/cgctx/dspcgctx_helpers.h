// Operations of the older code-generation context (DSPCGCtx) that several block generators share:
// a while loop whose index is assigned before it, a product of two array elements formed in a
// product type, and accumulation into an array element. They build on the context's node
// interface and append to the function being built.
#pragma once

#include <cg/dspcgctx.h>

#include <cstdint>
#include <string>

namespace cgctx {

// loopVar = init (the context's typed assignment); then while (loopVar <op> bound) { ... }. The
// caller appends the body and closes the loop with VELCGCtx::endWhile. Variables among init and
// bound are read as values first.
void beginWhileWithInit(DSPCGCtx &ctx, CG::Node *loopVar, CG::Node *init, CG::Node *bound, const std::string &op);

// a[ia] * b[ib] formed in the type of prodVar, which must be real (an assertion failure
// otherwise). One complex operand: one product in the complex type of prodVar's type. Both
// complex: (re a re b - im a im b, re a im b + im a re b), each product in prodVar's type and
// each sum in outVar's scalar type, joined by the block interface. Appends nothing.
CG::Node *multiplyInProdType(DSPCGCtx &ctx, CG::Node *outVar, CG::Node *prodVar, CG::Node *a, CG::Node *b,
                             CG::Node *ia, CG::Node *ib);

// var[index] = var[index] + value: value converted to the element type, added in that type with
// the context's rounding and overflow modes, and assigned.
void updateIndexedVar(DSPCGCtx &ctx, CG::Node *var, CG::Node *index, CG::Node *value);

}  // namespace cgctx
