#include <signalmgmt/assign_output.h>

namespace signalmgmt {

CG::Node *assignOutputPort(DSPCGCtx &ctx, int port, CG::Node *value) {
  if (CG::cg_obj_is_var(value)) value = ctx.appendValueNode(value);
  return ctx.assignNode(ctx.getOutputVar(port), value);
}

}  // namespace signalmgmt
