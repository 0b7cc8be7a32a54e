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
