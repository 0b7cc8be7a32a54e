// The vector quantizer encoder's generated output function: per input vector the distance to
// every codeword in the run time's order, the nearest under the tie rule, then the index and, on
// request, the codeword (copied element by element) and the distance.
#include <DSPTesCommon.h>
#include <quantizers/arithmetic.h>
#include <quantizers/encoder_codegen.h>
#include <quantizers/quant_types.h>

#include "vqenc_methods.h"
#include "vqenc_params.h"

namespace vqenc {

namespace {

using CG::Node;
using CG::Type;

struct Settings {
  int M = 1, N = 1, K = 1;
  int accId = 0, prodId = 0;
  int rounding = 3, overflow = 0;
};

class VELCGVQEnc : public quantizers::EncoderCodegenCtx {
 public:
  VELCGVQEnc(void *block, TesStruct *S, const Settings &s)
      : EncoderCodegenCtx(block, s.rounding, s.overflow), S_(S), s_(s) {}
  void config() override { hasOutputFcn(true); }
  void output() override;

 private:
  // d = sum over j of (U[j + chStride] - codebook[cell * K + j])^2 [* w[j]].
  void distanceStep(Node *d, Node *cell);
  // dst[loop + dstOffset] = src[loop + srcOffset] for count (a constant) elements.
  void dspCopy(Node *dst, Node *dstOffset, Node *src, Node *srcOffset, int count);

  TesStruct *S_;
  Settings s_;
  Node *u_ = nullptr, *codebook_ = nullptr, *weights_ = nullptr, *chStride_ = nullptr;
  Type accT_, prodT_;
};

// The type of the difference: the input's, as the run time's work value made from the input's
// attributes has it. A built-in integer input is fixed point of its width there, so the model's
// data-type override makes that value double, single or a scaled double (double here) as it makes
// any fixed-point quantity of the block, while the input itself keeps its integer type.
int differenceTypeId(TesStruct *S) {
  using namespace DSPTesCommon;
  const int id = tqGetInputPortDataType(S, 0);
  if (!entry::isBuiltinIntegerType(id) || getDTOverrideFlag(S) == DSP_DT_OVERRIDE_NONE ||
      getDTOverrideAppliesToFlag(S) == DSP_DT_OVERRIDE_APPLIES_TO_FLOATING_POINT)
    return id;
  return dspGetFixPtDataTypeIDFromAttribs(S, dspGetDataTypeSignedStatus(S, id), dspGetDataTypeWordLength(S, id), 0,
                                          2);
}

void VELCGVQEnc::distanceStep(Node *d, Node *cell) {
  Node *j = createLocal("j", 6, 1);
  Node *diff = createLocal("UnSquaredDist", differenceTypeId(S_), 1);
  assignNode(d, getConst(0, accT_));
  beginFor(j, c(s_.K));
  assignNode(diff, getIndexedVar(u_, indexOp("+", v(j), v(chStride_))));
  Node *element = cell ? indexOp("+", indexOp("*", v(cell), c(s_.K)), v(j)) : v(j);
  minusEq(diff, getIndexedVar(codebook_, element));
  Node *t = multiply(v(diff), v(diff), prodT_);
  if (weights_) t = multiply(t, getIndexedVar(weights_, v(j)), prodT_);
  plusEq(d, t);
  endFor();
}

void VELCGVQEnc::dspCopy(Node *dst, Node *dstOffset, Node *src, Node *srcOffset, int count) {
  Node *loop = createLocal("loop", 6, 1);
  beginFor(loop, c(count));
  Node *from = getIndexedVar(src, indexOp("+", v(loop), srcOffset));
  Node *to = elementIfMatrix(dst, indexOp("+", v(loop), dstOffset));
  assignNode(to, from);
  endFor();
}

void VELCGVQEnc::output() {
  const bool dialog = codebookFromDialog(S_);
  u_ = getInputRef(0);
  codebook_ = dialog ? getParamRef(0) : getInputRef(1);
  if (weighted(S_)) weights_ = weightRtpIndex(S_) >= 0 ? getParamRef(weightRtpIndex(S_)) : getInputRef(getWeightInputPort(S_));
  Node *index = getOutputVar(0);
  Node *q = qPort(S_) >= 0 ? getOutputVar(qPort(S_)) : nullptr;
  Node *dOut = dPort(S_) >= 0 ? getOutputVar(dPort(S_)) : nullptr;
  accT_ = getType(s_.accId);
  prodT_ = getType(s_.prodId);

  Node *i = createLocal("i", 6, 1);
  chStride_ = createLocal("chStride", 6, 1);
  setIndex(chStride_, c(0));
  beginFor(i, c(s_.M));
  Node *k = createLocal("k", 6, 1), *cell = createLocal("cell", 6, 1);
  Node *minDist = createLocal("minSquaredDist", accT_, 1), *dist = createLocal("SquaredDist", accT_, 1);
  setIndex(cell, c(0));
  distanceStep(minDist, nullptr);
  beginFor(k, c(1), c(s_.N));
  distanceStep(dist, k);
  getVelBlock()->ifBegin(appendBinaryOp(highestIndexRule(S_) ? "<=" : "<", v(dist), v(minDist)));
  setIndex(cell, v(k));
  assignNode(minDist, v(dist));
  EndIf();
  endFor();
  castAssign(index, v(i), v(cell));
  if (q) {
    Node *offset = createLocal("cellTimesCodewordVecLen", 6, 1);
    setIndex(offset, indexOp("*", v(cell), c(s_.K)));
    dspCopy(q, v(chStride_), codebook_, v(offset), s_.K);
  }
  if (dOut) castAssign(dOut, v(i), v(minDist));
  setIndex(chStride_, indexOp("+", v(chStride_), c(s_.K)));
  endFor();
}

}  // namespace

void mdlVELCG(TesStruct *S, void *cgHandle) {
  Settings s;
  s.M = tqGetInputPortNumDimensions(S, 0) >= 2 ? tqGetInputPortDimensions(S, 0)[1] : 1;
  if (codebookFromDialog(S)) {
    s.K = getCodewordLength(S);
    s.N = getNumCodewords(S);
  } else {
    const bool oriented = tqGetInputPortNumDimensions(S, 1) >= 2;
    s.K = oriented ? tqGetInputPortDimensions(S, 1)[0] : tqGetInputPortWidth(S, 1);
    s.N = oriented ? tqGetInputPortDimensions(S, 1)[1] : 1;
  }
  s.rounding = quantizers::roundingCodeOfPopup(paramInt(S, param::kRounding));
  s.overflow = paramInt(S, param::kOverflow) - 1;
  if (quantizers::useFloatingPointPath(S, 0)) {
    s.accId = s.prodId = tqGetInputPortDataType(S, 0);
  } else {
    int wl = 0, fl = 0;
    productSetting(S, &wl, &fl);
    s.prodId = DSPTesCommon::dspGetFixPtDataTypeIDFromAttribs(S, 1, wl, fl, 2);
    accumulatorSetting(S, &wl, &fl);
    s.accId = DSPTesCommon::dspGetFixPtDataTypeIDFromAttribs(S, 1, wl, fl, 2);
    if (tqGetErrorStatus(S)) return;
  }
  VELCGVQEnc generator(cgHandle, S, s);
  generator.constructCode();
}

}  // namespace vqenc
