// Generated code of the element-wise quantizers and codecs on a variable-size input: the loop
// bound is the current element count of input 0. Every output takes input 0's current
// dimensions from the host, which applies the pairs that quantizers/variable_size.h declares.
#pragma once

#include <cg/dspcg.h>
#include <cg/dspcgctx.h>
#include <quantizers/variable_size.h>
#include <tes.h>

namespace quantizers {

// The number of elements of one frame of input 0: the compiled width of a fixed-size input, else
// a local "frameElems" holding the product of the current dimensions.
inline CG::IdxVal frameElementCount(DSPCG::CoreCtx &g, TesStruct *S, const char *file, int line) {
  if (!isVariableSizeInput(S)) return g.idxConst(tqGetInputPortWidth(S, 0));
  const int dims = tqGetInputPortNumDimensions(S, 0);
  const CG::IdxRef n = g.localIdxVar(g.sint32T(), "frameElems", CG::IdxVal(g.getInputDimSizeIdxRef(0, 0)), file, line);
  for (int d = 1; d < dims; ++d) g.append(n = n * CG::IdxVal(g.getInputDimSizeIdxRef(0, d)), file, line);
  return n;
}

// The same for the generators on the node interface: a constant, or the int32 local "frameElems".
inline CG::Node *frameElementCount(DSPCGCtx &g, TesStruct *S) {
  VELCG::CGIR_Block_IF &b = *g.getVelBlock();
  if (!isVariableSizeInput(S)) return b.CreateConst(tqGetInputPortWidth(S, 0));
  const int dims = tqGetInputPortNumDimensions(S, 0);
  CG::Node *n = g.createLocal("frameElems", 6, 1);
  g.assignNode(n, g.appendValueNode(g.getDimSizeVar(0, 0)));
  for (int d = 1; d < dims; ++d)
    g.assignNode(n, g.appendNode("*", {g.appendValueNode(n), g.appendValueNode(g.getDimSizeVar(0, d))}));
  return g.appendValueNode(n);
}

}  // namespace quantizers
