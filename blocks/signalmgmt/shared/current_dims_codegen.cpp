#include <signalmgmt/current_dims_codegen.h>

namespace signalmgmt {

CG::IdxVal emitCarryCurrentDims(DSPCG::CoreCtx &g, TesStruct *S, const char *file, int line, int in, int out) {
  if (tqGetInputPortDimensionsMode(S, in) != 1) return g.idxConst(tqGetInputPortWidth(S, in));
  const int inDims = tqGetInputPortNumDimensions(S, in);
  CG::IdxRef n = g.localIdxVar(g.sint32T(), "n", CG::IdxVal(g.getInputDimSizeIdxRef(in, 0)), file, line);
  for (int i = 1; i < inDims; ++i) g.append(n = n * g.getInputDimSizeIdxRef(in, i), file, line);
  if (tqGetOutputPortDimensionsMode(S, out) == 1) {
    const int outDims = tqGetOutputPortNumDimensions(S, out);
    for (int i = 0; i < outDims; ++i) {
      if (i < inDims)
        g.append(g.getOutputDimSizeIdxRef(out, i) = g.getInputDimSizeIdxRef(in, i), file, line);
      else
        g.append(g.getOutputDimSizeIdxRef(out, i) = int64_t(1), file, line);
    }
  }
  return n;
}

}  // namespace signalmgmt
