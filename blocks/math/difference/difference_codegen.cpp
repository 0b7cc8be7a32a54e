// Generated code of the difference block: the run time's loops with the bounds in generated
// variables; in running mode the stored value is the last input element of each column, copied in
// the input's type, cleared by the initialize function (at the start, and whenever an enabled
// subsystem turns the block on again, as the run time's initialize-conditions method clears it).
// A variable-size input takes its bounds
// from the current dimensions, sets the output's as the simulation does, and an empty output
// skips the loops.
#include <DSPTesCommon.h>
#include <cg/velcg.h>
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
        len_(len), stride_(stride), outer_(outer), varSize_(DSPTesCommon::isInputVariableSize(S, 0)) {}
  void config() override {
    hasInitializeFcn(runningMode(S_) && !varSize_);
    hasOutputFcn(true);
  }
  void initialize() override;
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
  // The sizes of the run and the output's current dimensions from the input's; returns the
  // local that is 1 when the output is empty.
  Node *emitVariableSizes(Node *low, Node *high, Node *len);
  Node *equals(Node *a, int b) { return appendNode("==", {a, c(b)}); }
  Node *times(Node *a, Node *b) { return appendNode("*", {a, b}); }

  TesStruct *S_;
  int accId_, len_, stride_, outer_;
  bool varSize_;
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
  // The stored value is the input element itself, as the run time keeps it: passing it through a
  // narrower accumulator would change the next call's first difference.
  castAssign(prev, v(idxpre), getIndexedVar(u, v(idxin)));
  increment(idxin);
  increment(idxin2);
  increment(idxpre);
  increment(j);
  endWhile();
}

void VELCGDiff::initialize() {
  Node *prev = getDWorkRef(1), *j = createLocal("jVar", 6, 1);
  const Type t = getType(tqGetDWorkDataType(S_, 1), 1, tqGetDWorkComplexSignal(S_, 1) == 1 ? 1 : 0);
  beginFor(j, c(0), c(tqGetDWorkWidth(S_, 1)));
  castAssign(prev, v(j), getConst(0, t));
  endFor();
}

Node *VELCGDiff::emitVariableSizes(Node *low, Node *high, Node *len) {
  VELCG::CGIR_Block_IF &b = *getVelBlock();
  Node *empty = createLocal("emptyVar", 6, 1);
  const int n = tqGetInputPortNumDimensions(S_, 0), a = differenceDimensionIndex(S_);
  setIndex(empty, c(0));
  setIndex(low, c(1));
  setIndex(high, c(1));
  if (n < 2) {
    setIndex(len, getDimSizeVar(0, 0));
    b.ifBegin(appendNode("<=", {v(len), c(1)}));
    setIndex(empty, c(1));
    b.setOutputDim(0, 0, c(0));
    Else();
    b.setOutputDim(0, 0, appendNode("-", {v(len), c(1)}));
    EndIf();
    return empty;
  }
  setIndex(len, c(1));
  for (int i = 0; i < n; ++i) {
    Node *d = getDimSizeVar(0, i);
    b.ifBegin(equals(v(d), 0));
    b.setOutputDim(0, 0, c(0));
    setIndex(empty, c(1));
    Else();
    if (i == a) {
      b.ifBegin(equals(v(d), 1));
      b.setOutputDim(0, i, c(0));
      setIndex(empty, c(1));
      Else();
      b.setOutputDim(0, i, appendNode("-", {v(d), c(1)}));
      setIndex(len, v(d));
      EndIf();
    } else {
      b.setOutputDim(0, i, v(d));
    }
    EndIf();
    if (i < a) setIndex(low, times(v(low), v(d)));
    if (i > a) setIndex(high, times(v(high), v(d)));
  }
  return empty;
}

void VELCGDiff::output() {
  Node *low = createLocal("lowVar", 6, 1), *high = createLocal("highVar", 6, 1), *len = createLocal("lenVar", 6, 1);
  if (varSize_) {
    Node *empty = emitVariableSizes(low, high, len);
    getVelBlock()->ifBegin(equals(v(empty), 0));
    emitDifference(low, high, len);
    EndIf();
    return;
  }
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
