// Generated code of the difference block: the run time's loops with the bounds in generated
// variables; in running mode the stored value passes through the accumulator, so it is the last
// input element converted to the accumulator type and back.
#include <DSPTesCommon.h>
#include <cg/dspcgctx.h>
#include <cgctx/dspcgctx_helpers.h>

#include "difference_methods.h"
#include "elementary/fixpt_checks.h"
#include "elementary/math_messages.h"

namespace difference {

namespace {

using CG::Node;
using CG::Type;

class VELCGDiff : public DSPCGCtx {
 public:
  VELCGDiff(void *host, TesStruct *S, int accId, int len, int stride, int outer)
      : DSPCGCtx(host, mathblk::roundingCode(S, kRounding), mathblk::overflowCode(S, kOverflow)), S_(S), accId_(accId),
        len_(len), stride_(stride), outer_(outer) {}
  void config() override { hasOutputFcn(true); }
  void output() override;

 private:
  Node *c(int v) { return getVelBlock()->CreateConst(v); }
  Node *v(Node *var) { return appendValueNode(var); }
  void setIndex(Node *var, Node *value) { assignNode(var, value); }
  // var += by, in int32 whatever the block's overflow mode.
  void advance(Node *var, Node *by) {
    CG::Builder &builder = cgBuilder();
    const int overflow = builder.overflowMode();
    builder.setOverflowMode(0);
    assignNode(var, appendBinaryOp("+", v(var), v(by)));
    builder.setOverflowMode(overflow);
  }
  // acc = u[a] (converted); acc -= u[b] or b itself; y[out] = acc.
  void differenceStep(Node *u, Node *a, Node *b, Node *y, Node *out, Node *acc) {
    assignNode(acc, getIndexedVar(u, v(a)));
    minusEq(acc, b);
    castAssign(y, v(out), v(acc));
  }
  void emitDifference(Node *low, Node *high, Node *len);
  void emitRunningDifference(Node *high, Node *len);

  TesStruct *S_;
  int accId_, len_, stride_, outer_;
};

void VELCGDiff::emitDifference(Node *low, Node *high, Node *len) {
  Node *u = getInputRef(0), *y = getOutputVar(0);
  Node *idxin = createLocal("idxinVar", 6, 1), *idxin2 = createLocal("idxin2Var", 6, 1);
  Node *idxout = createLocal("idxoutVar", 6, 1), *idxStart = createLocal("idxStartVar", 6, 1);
  Node *i = createLocal("iVar", 6, 1), *j = createLocal("jVar", 6, 1), *k = createLocal("kVar", 6, 1);
  const Type accT = getType(accId_, 1, tqGetOutputPortComplexSignal(S_, 0) == 1 ? 1 : 0);
  Node *acc = createLocal("acc", accT, 1);
  setIndex(idxStart, c(0));
  cgctx::beginWhileWithInit(*this, i, c(0), low, "<");
  setIndex(idxin, v(idxStart));
  setIndex(idxout, v(idxStart));
  setIndex(idxin2, v(idxStart));
  advance(idxin2, low);
  cgctx::beginWhileWithInit(*this, j, c(0), high, "<");
  cgctx::beginWhileWithInit(*this, k, c(1), len, "<");
  differenceStep(u, idxin2, getIndexedVar(u, v(idxin)), y, idxout, acc);
  advance(idxout, low);
  advance(idxin, low);
  advance(idxin2, low);
  increment(k);
  endWhile();
  advance(idxin, low);
  advance(idxin2, low);
  increment(j);
  endWhile();
  increment(idxStart);
  increment(i);
  endWhile();
}

void VELCGDiff::emitRunningDifference(Node *high, Node *len) {
  Node *u = getInputRef(0), *y = getOutputVar(0), *prev = getDWorkRef(1);
  Node *idxin = createLocal("idxinVar", 6, 1), *idxin2 = createLocal("idxin2Var", 6, 1);
  Node *idxout = createLocal("idxoutVar", 6, 1), *idxpre = createLocal("idxpreVar", 6, 1);
  Node *idxStart = createLocal("idxStartVar", 6, 1);
  Node *j = createLocal("jVar", 6, 1), *k = createLocal("kVar", 6, 1);
  const Type accT = getType(accId_, 1, tqGetOutputPortComplexSignal(S_, 0) == 1 ? 1 : 0);
  Node *acc = createLocal("accVar", accT, 1);
  setIndex(idxStart, c(0));
  for (Node *x : {idxin, idxout, idxpre, idxin2}) setIndex(x, v(idxStart));
  increment(idxin2);
  cgctx::beginWhileWithInit(*this, j, c(0), high, "<");
  differenceStep(u, idxin, getIndexedVar(prev, v(idxpre)), y, idxout, acc);
  increment(idxout);
  cgctx::beginWhileWithInit(*this, k, c(1), len, "<");
  differenceStep(u, idxin2, getIndexedVar(u, v(idxin)), y, idxout, acc);
  increment(idxout);
  increment(idxin);
  increment(idxin2);
  increment(k);
  endWhile();
  assignNode(acc, getIndexedVar(u, v(idxin)));
  castAssign(prev, v(idxpre), v(acc));
  increment(idxin);
  increment(idxin2);
  increment(idxpre);
  increment(j);
  endWhile();
}

void VELCGDiff::output() {
  Node *low = createLocal("lowVar", 6, 1), *high = createLocal("highVar", 6, 1), *len = createLocal("lenVar", 6, 1);
  setIndex(len, c(len_));
  setIndex(low, c(stride_));
  setIndex(high, c(outer_));
  if (runningMode(S_))
    emitRunningDifference(high, len);
  else
    emitDifference(low, high, len);
}

}  // namespace

void mdlVELCG(TesStruct *S, void *hostData) {
  int len = 0, stride = 1, outer = 1;
  diffSizes(S, &len, &stride, &outer);
  int accId = tqGetInputPortDataType(S, 0);
  if (!DSPTesCommon::isInputFloat(S, 0)) {
    int wl = 0, fl = 0;
    if (!accumulatorLengths(S, &wl, &fl)) return;
    accId = DSPTesCommon::dspGetFixPtDataTypeIDFromAttribs(S, DSPTesCommon::isInputPortSigned(S, 0), wl, fl, 2);
    if (mathblk::hasError(S)) return;
  }
  VELCGDiff generator(hostData, S, accId, len, stride, outer);
  generator.constructCode();
}

}  // namespace difference
