// The Levinson-Durbin block's generated output function: the recursion of the run time over
// every channel, emitted through the older code-generation context. In floating point the
// operations and their order are those of the simulation kernel, except that single precision
// takes 1/E in single (the simulation takes it in double and rounds it).
#include <DSPTesCommon.h>
#include <cg/dspcgctx.h>
#include <cgctx/dspcgctx_helpers.h>

#include "common/lpc_messages.h"
#include "levinson_codegen.h"
#include "levinson_fixpt.h"
#include "levinson_params.h"

#include <algorithm>
#include <cmath>

namespace lpc::levinson {

namespace {

using CG::Node;
using CG::Type;

struct Settings {
  int code = 1;
  int n = 0, channels = 0;
  int inputTypeId = 0;
  bool complex = false;
  int zeroPowerCheck = 0;
  // Fixed point: the type ids of A, K, P, the accumulator and the product, and the modes.
  bool fixpt = false;
  int aId = 0, kId = 0, pId = 0, accId = 0, prodId = 0;
  int rounding = 3, overflow = 0;
  // 1 in A's type, as the run-time parameter holds it (rounded to nearest and saturated).
  double aZero = 1.0;
};

// 1 quantised to a signed type of word length w and fraction length f: rounded to nearest (ties
// away from zero) and saturated, as run-time parameters convert their values.
double oneInType(WordFrac w) {
  if (w.wordLength < 1) return 1.0;
  const double stored = std::round(std::ldexp(1.0, w.fracLength));
  const double largest = std::ldexp(1.0, w.wordLength - 1) - 1.0;
  return std::ldexp(std::min(stored, largest), -w.fracLength);
}

class VELCGLevDurb : public DSPCGCtx {
 public:
  VELCGLevDurb(void *host, const Settings &s) : DSPCGCtx(host, s.rounding, s.overflow), s_(s) {}
  void config() override { hasOutputFcn(true); }
  void output() override;

 private:
  Node *c(int v) { return getVelBlock()->CreateConst(v); }
  Node *v(Node *var) { return appendValueNode(var); }
  // Index arithmetic wraps like plain int32 whatever the block's overflow mode.
  Node *indexOp(const char *op, Node *a, Node *b) {
    CG::Builder &builder = cgBuilder();
    const int overflow = builder.overflowMode();
    builder.setOverflowMode(0);
    Node *n = appendBinaryOp(op, a, b);
    builder.setOverflowMode(overflow);
    return n;
  }
  Node *add(Node *a, Node *b) { return indexOp("+", a, b); }
  Node *sub(Node *a, Node *b) { return indexOp("-", a, b); }
  void setIndex(Node *var, Node *value) { cgBuilder().append(cgBuilder().assignStmt(var, value)); }
  // x * y in the product type, into the complex product for complex data; returns the variable.
  Node *product(Node *x, Node *y) {
    Node *p = cgctx::multiplyInProdType(*this, acc_, prd_, x, y, nullptr, nullptr);
    Node *target = prdCplx_ ? prdCplx_ : prd_;
    assignNode(target, p);
    return target;
  }
  // a[0] = the value the simulation's run-time parameter holds: 1 converted to A's type rounded
  // to nearest (ties away from zero) and saturated, whatever the block's modes, so that an A type
  // that cannot hold 1 gets its largest value, not a wrapped one. A type kept as doubles (the
  // scaled-double override) takes that value as a constant.
  void writeOne(Node *a, Node *index, Type aT) {
    constexpr int kRoundNearestAway = 5, kSaturate = 1;
    if (!aT.isFixpt()) return castAssign(a, index, getConst(s_.aZero, aT));
    cgBuilder().append(cgBuilder().assignStmt(getIndexedVar(a, index), c(1), kRoundNearestAway, kSaturate));
  }
  // A[index] = A[index] + k * conj(value read before).
  void updateElement(Node *a, Node *index, Node *saved);
  Node *isZero(Node *element);

  Settings s_;
  Node *acc_ = nullptr, *prd_ = nullptr, *prdCplx_ = nullptr, *rTmpK_ = nullptr;
};

Node *VELCGLevDurb::isZero(Node *element) {
  const Type realT = getType(s_.inputTypeId);
  if (!s_.complex) return appendBinaryOp("==", element, getConst(0, realT));
  return appendBinaryOp("&&", appendBinaryOp("==", appendUnaryNode(VELCG::kReal, element), getConst(0, realT)),
                        appendBinaryOp("==", appendUnaryNode(VELCG::kImag, element), getConst(0, realT)));
}

void VELCGLevDurb::updateElement(Node *a, Node *index, Node *saved) {
  Node *rTmp = saved;
  // The saved element enters conjugated (a real one as it is: no self-assignment is written).
  if (s_.complex) assignNode(rTmp, conjugate(v(rTmp)));
  Node *p = product(rTmpK_, rTmp);
  assignNode(acc_, getIndexedVar(a, index));
  plusEq(acc_, v(p));
  castAssign(a, index, v(acc_));
}

void VELCGLevDurb::output() {
  const int aPort = aPortIndex(s_.code), kPort = kPortIndex(s_.code), pPort = pPortIndex(s_.code);
  const int cx = s_.complex ? 1 : 0;
  const Type elemT = getType(s_.inputTypeId, 1, cx), realT = getType(s_.inputTypeId);
  const Type aT = s_.fixpt ? getType(s_.aId) : elemT, kT = s_.fixpt ? getType(s_.kId) : elemT;
  const Type pT = s_.fixpt ? getType(s_.pId) : realT, accT = s_.fixpt ? getType(s_.accId) : elemT;
  const Type accReT = s_.fixpt ? accT : realT, prodT = s_.fixpt ? getType(s_.prodId) : realT;
  Node *u = getInputRef(0);
  Node *A = aPort >= 0 ? getOutputVar(aPort) : getDWorkRef(0);
  Node *K = kPort >= 0 ? getOutputVar(kPort) : nullptr;
  Node *P = pPort >= 0 ? getOutputVar(pPort) : nullptr;

  Node *rTmpA = createLocal("rTmpA", aT, 1);
  Node *rTmpA1 = createLocal("rTmpA1", aT, 1);
  rTmpK_ = createLocal("rTmpK", kT, 1);
  Node *rTmpP = createLocal("rTmpP", pT, 1);
  acc_ = createLocal("acc", accT, 1);
  Node *accRe = createLocal("accRe", accReT, 1);
  Node *ix = createLocal("ix", 6, 1);
  prd_ = createLocal("prd", prodT, 1);
  if (s_.complex) prdCplx_ = createLocal("prdCplx", elemT, 1);
  Node *iA = createLocal("iA", 6, 1), *iK = createLocal("iK", 6, 1), *iP = createLocal("iP", 6, 1);
  Node *iIn = createLocal("iIn", 6, 1);
  Node *i = createLocal("i", 6, 1), *j = createLocal("j", 6, 1);
  Node *offset1 = createLocal("offset1", 6, 1), *offset2 = createLocal("offset2", 6, 1);
  Node *upLim = createLocal("upLim", 6, 1);
  Node *isIEven = createLocal("isIEven", 8, 1);
  Node *tmp = s_.fixpt ? nullptr : createLocal("Tmp", pT, 1);
  for (Node *x : {iA, iK, iP, iIn}) setIndex(x, c(0));
  const int n = s_.n;

  beginFor(ix, c(0), c(s_.channels));
  getVelBlock()->ifBegin(appendBinaryOp("&&", c(s_.zeroPowerCheck), isZero(getIndexedVar(u, v(iIn)))));
  {
    if (aPort >= 0) {
      writeOne(A, v(iA), aT);
      beginFor(i, c(1), c(n));
      castAssign(A, add(v(iA), v(i)), c(0));
      endFor();
    }
    if (K) {
      beginFor(i, c(1), c(n));
      castAssign(K, sub(add(v(iK), v(i)), c(1)), c(0));
      endFor();
    }
    if (P) castAssign(P, v(iP), c(0));
  }
  Else();
  {
    assignNode(isIEven, getVelBlock()->CreateConst(false));
    Node *r0 = getIndexedVar(u, v(iIn));
    assignNode(rTmpP, s_.complex ? appendUnaryNode(VELCG::kReal, r0) : r0);
    beginFor(i, c(1), c(n));
    // acc = r[i] + sum of A[j] r[i - j], j = 1 .. i-1.
    assignNode(acc_, getIndexedVar(u, add(v(iIn), v(i))));
    setIndex(offset1, add(v(iA), c(1)));
    setIndex(offset2, sub(add(v(iIn), v(i)), c(1)));
    cgctx::beginWhileWithInit(*this, j, c(1), i, "<");
    {
      Node *p = cgctx::multiplyInProdType(*this, acc_, prd_, A, u, v(offset1), v(offset2));
      Node *target = prdCplx_ ? prdCplx_ : prd_;
      assignNode(target, p);
      plusEq(acc_, v(target));
      increment(offset1);
      decrement(offset2);
      increment(j);
    }
    endWhile();
    if (!s_.fixpt) {
      // k = acc * -(1/E); E = E (1 - |k|^2).
      divide(tmp, getConst(1, pT), v(rTmpP));
      assignNode(tmp, unaryMinus(v(tmp)));
      assignNode(rTmpK_, cgctx::multiplyInProdType(*this, acc_, prd_, acc_, tmp, nullptr, nullptr));
      assignNode(accRe, getConst(1, accReT));
      minusEq(accRe, norm(v(rTmpK_)));
      assignNode(rTmpP, cgctx::multiplyInProdType(*this, accRe, prd_, rTmpP, accRe, nullptr, nullptr));
    } else {
      // k = (-acc) / E in K's type; E = E - E |k|^2, the products in the product type.
      assignNode(acc_, unaryMinus(v(acc_)));
      divide(rTmpK_, v(acc_), v(rTmpP));
      assignNode(accRe, v(rTmpP));
      assignNode(prd_, norm(v(rTmpK_)));
      assignNode(prd_, cgctx::multiplyInProdType(*this, accRe, prd_, rTmpP, prd_, nullptr, nullptr));
      minusEq(accRe, v(prd_));
      assignNode(rTmpP, v(accRe));
    }
    // The symmetric update of the pairs (j, i - j), both read before either is written.
    setIndex(upLim, appendBinaryOp(">>", sub(v(i), c(1)), c(1)));
    setIndex(offset1, add(v(iA), c(1)));
    setIndex(offset2, sub(add(v(iA), v(i)), c(1)));
    cgctx::beginWhileWithInit(*this, j, c(1), upLim, "<=");
    {
      assignNode(rTmpA, getIndexedVar(A, v(offset1)));
      assignNode(rTmpA1, getIndexedVar(A, v(offset2)));
      updateElement(A, v(offset1), rTmpA1);
      updateElement(A, v(offset2), rTmpA);
      increment(offset1);
      decrement(offset2);
      increment(j);
    }
    endWhile();
    getVelBlock()->ifBegin(v(isIEven));
    {
      Node *middle = add(v(iA), appendBinaryOp(">>", v(i), c(1)));
      assignNode(rTmpA1, getIndexedVar(A, middle));
      updateElement(A, add(v(iA), appendBinaryOp(">>", v(i), c(1))), rTmpA1);
    }
    EndIf();
    assignNode(isIEven, appendNode("!", {v(isIEven)}));
    castAssign(A, add(v(iA), v(i)), v(rTmpK_));
    if (K) castAssign(K, sub(add(v(iK), v(i)), c(1)), v(rTmpK_));
    endFor();
    writeOne(A, v(iA), aT);
    if (P) castAssign(P, v(iP), v(rTmpP));
  }
  EndIf();
  setIndex(iIn, add(v(iIn), c(n)));
  if (aPort >= 0) setIndex(iA, add(v(iA), c(n)));
  if (K) setIndex(iK, add(v(iK), c(n - 1)));
  if (P) setIndex(iP, add(v(iP), c(1)));
  endFor();
}

}  // namespace

void mdlVELCG(TesStruct *S, void *hostData) {
  Settings s;
  s.code = outputCode(S);
  DSPTesCommon::getInportSamplesAndChannels(S, 0, &s.n, &s.channels);
  s.inputTypeId = tqGetInputPortDataType(S, 0);
  if (s.inputTypeId > 1) {
    s.fixpt = true;
    s.aId = aFixptTypeId(S);
    // Under a double or single override A is floating and its run-time parameter holds 1 itself.
    s.aZero = s.aId == tes::kTypeDouble || s.aId == tes::kTypeSingle ? 1.0 : oneInType(aSetting(S));
    auto id = [&](WordFrac w) { return DSPTesCommon::dspGetFixPtDataTypeIDFromAttribs(S, 1, w.wordLength, w.fracLength, 2); };
    s.kId = id(kSetting(S));
    s.pId = id(pSetting(S));
    s.prodId = id(productSetting(S));
    s.accId = id(accumulatorSetting(S));
    s.rounding = roundingCode(S);
    s.overflow = overflowCode(S);
    if (hasError(S)) return;
  }
  s.complex = tqGetInputPortComplexSignal(S, 0) == 1;
  s.zeroPowerCheck = paramInt(S, param::kZeroPowerCheck) != 0 ? 1 : 0;
  VELCGLevDurb generator(hostData, s);
  generator.constructCode();
}

}  // namespace lpc::levinson
