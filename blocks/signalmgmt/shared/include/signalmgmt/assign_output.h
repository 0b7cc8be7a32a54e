// Code generation: output port = value through the older context's typed assignment, which
// leaves any conversion (a real value into a complex output) to the block interface.
#pragma once

#include <cg/dspcgctx.h>

namespace signalmgmt {

CG::Node *assignOutputPort(DSPCGCtx &ctx, int port, CG::Node *value);

}  // namespace signalmgmt
