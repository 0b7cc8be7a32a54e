// Generated code of the normalization block: per vector, the sum of squared magnitudes, the
// denominator step and the normalized elements, as the run time computes them. Fixed point
// generates the squared-2-norm form with a division per element; floating point multiplies by
// 1 / (sqrt(s) + b) or 1 / (s + b). A variable-size input gives the output its current dimensions
// and the vectors their current length, as the simulation does.
#include <DSPTesCommon.h>
#include <cg/dspcgctx.h>
#include <cg/velcg.h>
#include <cgctx/dspcgctx_helpers.h>

#include "elementary/fixpt_checks.h"
#include "elementary/math_messages.h"
#include "normalize_methods.h"

namespace normalize {

namespace {

using CG::Node;
using CG::Type;

class VELCG2Norm : public DSPCGCtx {
 public:
  VELCG2Norm(void *host, TesStruct *S, const Split &z, int accId, int prodId, int sumId)
      : DSPCGCtx(host, mathblk::roundingCode(S, kRounding), mathblk::overflowCode(S, kOverflow)), S_(S), z_(z),
        accId_(accId), prodId_(prodId), sumId_(sumId) {}
  void config() override { hasOutputFcn(true); }
  void output() override;

 protected:
  virtual void finishDenominator(Node *acc) = 0;
  virtual Node *elementExpression(Node *acc, Node *index) = 0;
  // |input[index]|^2: the floating norm, or in fixed point the products in the product type
  // (complex: their sum in the input's accumulator type) with the block's modes, as the
  // simulation's value objects form them (a built-in integer input's too: it is fixed point of
  // its width with fraction length 0).
  Node *squaredMagnitude(Node *index) {
    if (!fixed_) return norm(getIndexedVar(input_, v(index)));
    const Type prodT = getType(prodId_), accT = getType(sumId_);
    if (tqGetInputPortComplexSignal(S_, 0) != 1)
      return multiply(getIndexedVar(input_, v(index)), getIndexedVar(input_, v(index)), prodT);
    Node *re = multiply(appendUnaryNode(VELCG::kReal, getIndexedVar(input_, v(index))),
                        appendUnaryNode(VELCG::kReal, getIndexedVar(input_, v(index))), prodT);
    Node *im = multiply(appendUnaryNode(VELCG::kImag, getIndexedVar(input_, v(index))),
                        appendUnaryNode(VELCG::kImag, getIndexedVar(input_, v(index))), prodT);
    return plus(re, im, accT);
  }
  bool fixed_ = false;
  Node *c(int v) { return getVelBlock()->CreateConst(v); }
  Node *v(Node *var) { return appendValueNode(var); }
  void advance(Node *var, Node *by) {
    CG::Builder &builder = cgBuilder();
    const int overflow = builder.overflowMode();
    builder.setOverflowMode(0);
    assignNode(var, appendBinaryOp("+", v(var), v(by)));
    builder.setOverflowMode(overflow);
  }

  // The output's current dimensions and the split from the input's current dimensions.
  void currentSplit(Node *low, Node *high, Node *len) {
    VELCG::CGIR_Block_IF &b = *getVelBlock();
    const int n = tqGetInputPortNumDimensions(S_, 0);
    for (int i = 0; i < (n > 0 ? n : 1); ++i) b.setOutputDim(0, i, getDimSizeVar(0, i));
    assignNode(low, c(1));
    assignNode(high, c(1));
    if (n < 2) {
      assignNode(len, getDimSizeVar(0, 0));
      return;
    }
    assignNode(len, getDimSizeVar(0, z_.dim));
    for (int i = 0; i < n; ++i) {
      if (i < z_.dim) assignNode(low, appendNode("*", {v(low), getDimSizeVar(0, i)}));
      if (i > z_.dim) assignNode(high, appendNode("*", {v(high), getDimSizeVar(0, i)}));
    }
  }

  TesStruct *S_;
  Split z_;
  int accId_, prodId_, sumId_;
  Node *input_ = nullptr, *output_ = nullptr, *bias_ = nullptr;
};

void VELCG2Norm::output() {
  Node *idx1 = createLocal("idx1", 6, 1), *idx2 = createLocal("idx2", 6, 1), *idxStart = createLocal("idxStart", 6, 1);
  Node *i = createLocal("i", 6, 1), *j = createLocal("j", 6, 1), *k = createLocal("k", 6, 1);
  createLocal("prod", getType(prodId_), 1);
  Node *acc = createLocal("acc", getType(accId_), 1);
  Node *low = createLocal("lowVar", 6, 1), *high = createLocal("highVar", 6, 1), *len = createLocal("lenVar", 6, 1);
  if (DSPTesCommon::isInputVariableSize(S_, 0)) {
    currentSplit(low, high, len);
  } else {
    assignNode(len, c(z_.len));
    assignNode(low, c(z_.low));
    assignNode(high, c(z_.high));
  }
  input_ = getInputRef(0);
  output_ = getOutputVar(0);
  bias_ = getParamRef(0);
  assignNode(idxStart, c(0));
  cgctx::beginWhileWithInit(*this, i, c(0), low, "<");
  assignNode(idx1, v(idxStart));
  assignNode(idx2, v(idxStart));
  cgctx::beginWhileWithInit(*this, j, c(0), high, "<");
  assignNode(acc, getConst(0, getType(accId_)));
  cgctx::beginWhileWithInit(*this, k, c(0), len, "<");
  plusEq(acc, squaredMagnitude(idx1));
  advance(idx1, low);
  increment(k);
  endWhile();
  finishDenominator(acc);
  cgctx::beginWhileWithInit(*this, k, c(0), len, "<");
  castAssign(output_, v(idx2), elementExpression(acc, idx2));
  advance(idx2, low);
  increment(k);
  endWhile();
  increment(j);
  endWhile();
  increment(idxStart);
  increment(i);
  endWhile();
}

class FixptSq2Norm : public VELCG2Norm {
 public:
  FixptSq2Norm(void *host, TesStruct *S, const Split &z, int accId, int prodId, int sumId)
      : VELCG2Norm(host, S, z, accId, prodId, sumId) {
    fixed_ = true;
  }

 private:
  void finishDenominator(Node *acc) override { plusEq(acc, getIndexedVar(bias_, c(0))); }
  Node *elementExpression(Node *acc, Node *index) override {
    Node *zero = createLocal("zero", 6, 1);
    assignNode(zero, c(0));
    Node *quotient = createLocal("quotient", getOutputType(0).isMatrix() ? getOutputType(0).base() : getOutputType(0), 1);
    divide(quotient, getIndexedVar(input_, v(index)), v(acc));
    return v(quotient);
  }
};

class FltNorm : public VELCG2Norm {
 public:
  FltNorm(void *host, TesStruct *S, const Split &z, int accId, int prodId, bool twoNorm)
      : VELCG2Norm(host, S, z, accId, prodId, accId), twoNorm_(twoNorm) {}

 private:
  // acc = 1 / (sqrt(acc) + bias) or 1 / (acc + bias), in the output's real type.
  void finishDenominator(Node *acc) override {
    const Type t = getType(tqGetInputPortDataType(S_, 0));
    Node *root = v(acc);
    if (twoNorm_) root = castNode(getTargetLibFcnCallCGNode("sqrt", {v(acc)}), t);
    Node *sum = appendBinaryOp("+", root, getIndexedVar(bias_, c(0)));
    assignNode(acc, appendBinaryOp("/", getConst(1, t), sum));
  }
  Node *elementExpression(Node *acc, Node *index) override {
    return appendBinaryOp("*", getIndexedVar(input_, v(index)), v(acc));
  }
  bool twoNorm_;
};

}  // namespace

void mdlVELCG(TesStruct *S, void *hostData) {
  Split z;
  if (!resolveSplit(S, &z)) return;
  const bool fixed = !DSPTesCommon::isInputFloat(S, 0) && !DSPTesCommon::isInputPortScaledDouble(S, 0);
  int accId = tqGetInputPortDataType(S, 0), prodId = accId, sumId = accId;
  if (!DSPTesCommon::isInputFloat(S, 0)) {
    int aw = 0, af = 0, pw = 0, pf = 0;
    if (!accumulatorLengths(S, &aw, &af) || !productLengths(S, &pw, &pf)) return;
    const int isSigned = DSPTesCommon::isInputPortSigned(S, 0);
    accId = DSPTesCommon::dspGetFixPtDataTypeIDFromAttribs(S, isSigned, aw, af, kOverride);
    // The squared magnitudes are formed in the product and accumulator types of the input's own
    // attributes: an integer input is exempt from the model's override, so under scaled doubles
    // its products and their complex sum still wrap in the fixed-point types, as the run time's
    // input values form them.
    const int inputOverride = mathblk::portOverride(tqGetInputPortDataType(S, 0));
    prodId = DSPTesCommon::dspGetFixPtDataTypeIDFromAttribs(S, isSigned, pw, pf, inputOverride);
    sumId = DSPTesCommon::dspGetFixPtDataTypeIDFromAttribs(S, isSigned, aw, af, inputOverride);
  }
  if (fixed) {
    FixptSq2Norm generator(hostData, S, z, accId, prodId, sumId);
    generator.constructCode();
  } else {
    FltNorm generator(hostData, S, z, accId, prodId, mathblk::paramInt(S, kNorm) == 1);
    generator.constructCode();
  }
}

}  // namespace normalize
