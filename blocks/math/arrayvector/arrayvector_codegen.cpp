// Generated code of the array-vector block: the run time's three loops (high, len, low) with
// the operation between A[idxS] and V[idxV], in the fixed-point types of the block's settings. A
// variable-size A sets the loops and the output's current dimensions from its own, after the
// run-time check that V's length is A's current length along the dimension.
#include <DSPTesCommon.h>
#include <cg/dspcgctx.h>
#include <cg/velcg.h>
#include <cgctx/dspcgctx_helpers.h>
#include <entry/integer_as_fixpt.h>

#include "arrayvector_methods.h"
#include "elementary/math_messages.h"

namespace arrayvector {

namespace {

using CG::Node;
using CG::Type;

class VELCGVectorOp : public DSPCGCtx {
 public:
  VELCGVectorOp(void *host, TesStruct *S, int op, const Geometry &g, int accId, int prodId)
      : DSPCGCtx(host, mathblk::roundingCode(S, kRounding), mathblk::overflowCode(S, kOverflow)), S_(S), op_(op),
        g_(g), accId_(accId), prodId_(prodId) {
    declareKnob("CustomAccumulatorDataType");
    declareKnob("CustomProductOutputDataType");
    declareKnob("CustomOutputDataType");
  }
  void config() override { hasOutputFcn(true); }
  void output() override;

 private:
  Node *c(int v) { return getVelBlock()->CreateConst(v); }
  Node *v(Node *var) { return appendValueNode(var); }
  void currentGeometry(Node *low, Node *high, Node *len);
  void body(Node *A, Node *V, Node *Y, Node *idxS, Node *idxV, Node *acc, Node *prod);

  TesStruct *S_;
  int op_;
  Geometry g_;
  int accId_, prodId_;
};

void VELCGVectorOp::body(Node *A, Node *V, Node *Y, Node *idxS, Node *idxV, Node *acc, Node *prod) {
  const bool aComplex = tqGetInputPortComplexSignal(S_, 0) == 1;
  const bool vComplex = vFromPort(S_) ? tqGetInputPortComplexSignal(S_, 1) == 1 : DSPTesCommon::GetRTPIsComplex(S_, 0);
  const Type prodT = getType(prodId_);
  switch (op_) {
    case kMultiply: {
      if (aComplex == vComplex) {
        castAssign(Y, v(idxS), cgctx::multiplyInProdType(*this, acc, prod, A, V, v(idxS), v(idxV)));
        break;
      }
      Node *a = getIndexedVar(A, v(idxS)), *b = getIndexedVar(V, v(idxV));
      Node *re = nullptr, *im = nullptr;
      if (!aComplex) {
        re = multiply(a, appendUnaryNode(VELCG::kReal, b), prodT);
        im = multiply(getIndexedVar(A, v(idxS)), appendUnaryNode(VELCG::kImag, getIndexedVar(V, v(idxV))), prodT);
      } else {
        re = multiply(appendUnaryNode(VELCG::kReal, a), b, prodT);
        im = multiply(appendUnaryNode(VELCG::kImag, getIndexedVar(A, v(idxS))), getIndexedVar(V, v(idxV)), prodT);
      }
      castAssign(Y, v(idxS), getVelBlock()->complexJoin(re, im, getType(prodId_, 1, 1)));
      break;
    }
    case kDivide: {
      Node *quot = createLocal("quot", getType(accId_, 1, aComplex ? 1 : 0), 1);
      divide(quot, getIndexedVar(A, v(idxS)), getIndexedVar(V, v(idxV)));
      castAssign(Y, v(idxS), v(quot));
      break;
    }
    case kAdd:
      assignNode(acc, getIndexedVar(A, v(idxS)));
      plusEq(acc, castNode(getIndexedVar(V, v(idxV)), getType(accId_, 1, vComplex ? 1 : 0)));
      castAssign(Y, v(idxS), v(acc));
      break;
    default:
      assignNode(acc, getIndexedVar(A, v(idxS)));
      minusEq(acc, getIndexedVar(V, v(idxV)));
      castAssign(Y, v(idxS), v(acc));
      break;
  }
}

void VELCGVectorOp::currentGeometry(Node *low, Node *high, Node *len) {
  VELCG::CGIR_Block_IF &b = *getVelBlock();
  const int n = tqGetInputPortNumDimensions(S_, 0), d = mathblk::paramInt(S_, kDimension);
  const int vLength = vFromPort(S_) ? tqGetInputPortWidth(S_, 1) : DSPTesCommon::GetRTPNumElements(S_, 0);
  assignNode(low, c(1));
  assignNode(high, c(1));
  assignNode(len, c(1));
  if (n < 2) {
    b.setOutputDim(0, 0, getDimSizeVar(0, 0));
    if (tqGetOutputPortNumDimensions(S_, 0) >= 2) b.setOutputDim(0, 1, c(1));
    assignNode(d == 1 ? len : low, getDimSizeVar(0, 0));
  } else {
    for (int i = 0; i < n; ++i) {
      b.setOutputDim(0, i, getDimSizeVar(0, i));
      if (i == d - 1) assignNode(len, getDimSizeVar(0, i));
      if (i < d - 1) assignNode(low, appendNode("*", {v(low), getDimSizeVar(0, i)}));
      if (i > d - 1) assignNode(high, appendNode("*", {v(high), getDimSizeVar(0, i)}));
    }
  }
  append(b.sizeCheck(v(len), c(vLength)));
}

void VELCGVectorOp::output() {
  const bool yComplex = tqGetOutputPortComplexSignal(S_, 0) == 1;
  Node *idxS = createLocal("idxS", 6, 1), *idxV = createLocal("idxV", 6, 1);
  Node *i = createLocal("i", 6, 1), *j = createLocal("j", 6, 1), *k = createLocal("k", 6, 1);
  Node *acc = createLocal("acc", getType(accId_, 1, yComplex ? 1 : 0), 1);
  Node *prod = createLocal("prod", getType(prodId_), 1);
  Node *low = createLocal("low", 6, 1), *high = createLocal("high", 6, 1), *len = createLocal("len", 6, 1);
  if (DSPTesCommon::isInputVariableSize(S_, 0)) {
    currentGeometry(low, high, len);
  } else {
    assignNode(low, c(g_.low));
    assignNode(high, c(g_.high));
    assignNode(len, c(g_.len));
  }
  Node *A = getInputRef(0), *Y = getOutputVar(0);
  Node *V = vFromPort(S_) ? getInputRef(1) : getParamRef(0);
  assignNode(idxS, c(0));
  castAssign(acc, nullptr, c(0));
  beginFor(i, c(0), high);
  assignNode(idxV, c(0));
  beginFor(k, c(0), len);
  beginFor(j, c(0), low);
  body(A, V, Y, idxS, idxV, acc, prod);
  increment(idxS);
  endFor();
  increment(idxV);
  endFor();
  endFor();
}

// The model's override turns the block's fixed-point types into double or single (floating), or
// into scaled doubles.
bool overrideApplies(TesStruct *S) {
  using namespace DSPTesCommon;
  return getDTOverrideAppliesToFlag(S) != DSP_DT_OVERRIDE_APPLIES_TO_FLOATING_POINT;
}
bool floatingOverride(TesStruct *S) {
  using namespace DSPTesCommon;
  const DSP_DT_OVERRIDE_FLAG flag = getDTOverrideFlag(S);
  return (flag == DSP_DT_OVERRIDE_DOUBLE || flag == DSP_DT_OVERRIDE_SINGLE) && overrideApplies(S);
}
bool scaledDoubleOverride(TesStruct *S) {
  return DSPTesCommon::getDTOverrideFlag(S) == DSPTesCommon::DSP_DT_OVERRIDE_SCALED_DOUBLE && overrideApplies(S);
}

}  // namespace

void mdlVELCG(TesStruct *S, void *hostData) {
  const Geometry g = inputGeometry(S);
  // An integer A takes the run time's fixed-point path too: its products and sums are formed in
  // the block's product and accumulator types, not in the output's. Under a double or single
  // override those types are floating and the output's type stands for them, except for a
  // product: it is A's own, and A's values, exempt from any override (scaled doubles too), form
  // it in the product setting (and a complex one's sum in the accumulator setting) as the
  // setting reads without the override. A fixed-point A under the scaled-double override is no
  // integer: its values, products and sums are doubles.
  int accId = tqGetOutputPortDataType(S, 0), prodId = accId;
  const bool integerA = entry::isBuiltinIntegerType(tqGetInputPortDataType(S, 0));
  int pw = 0, pf = 0, aw = 0, af = 0;
  if (integerA && (floatingOverride(S) || scaledDoubleOverride(S)) && operation(S) == kMultiply)
    inputAProductLengths(S, &pw, &pf, &aw, &af);
  if (pw > 0) {
    // Signed unless both factors are unsigned integers (a floating V enters as a signed value).
    const bool vUnsigned = vFromPort(S) && !DSPTesCommon::isInputFloat(S, 1) &&
                           DSPTesCommon::dspGetInputPortSignedStatus(S, 1) != 1;
    const int isSigned = DSPTesCommon::dspGetInputPortSignedStatus(S, 0) == 1 || !vUnsigned ? 1 : 0;
    prodId = DSPTesCommon::dspGetFixPtDataTypeIDFromAttribs(S, isSigned, pw, pf, 1);
    const bool vComplex = vFromPort(S) ? DSPTesCommon::isInputComplex(S, 1) : DSPTesCommon::GetRTPIsComplex(S, 0);
    if (DSPTesCommon::isInputComplex(S, 0) && vComplex)
      accId = DSPTesCommon::dspGetFixPtDataTypeIDFromAttribs(S, isSigned, aw, af, 1);
  } else if (DSPTesCommon::isInputPortFixpt(S, 0) || (integerA && !floatingOverride(S))) {
    int productId = 0, accumulatorId = 0;
    if (!productAndAccumulatorIds(S, &productId, &accumulatorId)) return;
    lengthsOfId(S, productId, &pw, &pf);
    lengthsOfId(S, accumulatorId, &aw, &af);
    if (operation(S) == kDivide) {
      aw = DSPTesCommon::dspGetOutputPortWordLength(S, 0);
      af = DSPTesCommon::dspGetOutputPortFracLength(S, 0);
    }
    const int isSigned = DSPTesCommon::dspGetOutputPortSignedStatus(S, 0);
    prodId = DSPTesCommon::dspGetFixPtDataTypeIDFromAttribs(S, isSigned, pw, pf, 2);
    accId = DSPTesCommon::dspGetFixPtDataTypeIDFromAttribs(S, isSigned, aw, af, 2);
  }
  VELCGVectorOp generator(hostData, S, operation(S), g, accId, prodId);
  generator.constructCode();
}

}  // namespace arrayvector
