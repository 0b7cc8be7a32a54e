#include <signalmgmt/cg_helpers.h>

namespace signalmgmt {

CG::Node *IndexCG::indexOp(const char *op, CG::Node *a, CG::Node *b) {
  CG::Builder &builder = cgBuilder();
  const int overflow = builder.overflowMode();
  builder.setOverflowMode(0);
  CG::Node *n = appendBinaryOp(op, v(a), v(b));
  builder.setOverflowMode(overflow);
  return n;
}

void IndexCG::set(CG::Node *var, CG::Node *value) {
  CG::Builder &builder = cgBuilder();
  CG::Node *target = getIndexedVar(var, c(0));
  builder.append(builder.assignStmt(target, v(value)));
}

void IndexCG::copyLoop(CG::Node *src, CG::Node *s, CG::Node *dst, CG::Node *d, CG::Node *n) {
  CG::Node *k = local("k" + std::to_string(copies_++));
  beginFor(k, c(0), v(n));
  castAssign(dst, add(d, k), v(getIndexedVar(src, add(s, k))));
  endFor();
}

}  // namespace signalmgmt

namespace signalmgmt {

CG::Node *IndexCG::carryCurrentDims(TesStruct *S, int in, int out) {
  if (tqGetInputPortDimensionsMode(S, in) != 1) return c(tqGetInputPortWidth(S, in));
  VELCG::CGIR_Block_IF &b = *getVelBlock();
  const int inDims = tqGetInputPortNumDimensions(S, in);
  CG::Node *n = local("n");
  assignNode(n, getDimSizeVar(in, 0));
  for (int i = 1; i < inDims; ++i) assignNode(n, mul(n, getDimSizeVar(in, i)));
  if (tqGetOutputPortDimensionsMode(S, out) == 1) {
    const int outDims = tqGetOutputPortNumDimensions(S, out);
    for (int i = 0; i < outDims; ++i) b.setOutputDim(out, i, i < inDims ? getDimSizeVar(in, i) : c(1));
  }
  return v(n);
}

}  // namespace signalmgmt
