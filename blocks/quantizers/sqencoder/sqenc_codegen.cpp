// The scalar quantizer encoder's generated output function: per input element the linear or
// binary search of the run time, then the codeword, error and clipping-status outputs. The
// out-of-range action raises nothing in generated code.
#include <DSPTesCommon.h>
#include <quantizers/encoder_codegen.h>
#include <quantizers/quant_types.h>
#include <quantizers/variable_size_codegen.h>

#include "sqenc_methods.h"
#include "sqenc_params.h"

namespace sqenc {

namespace {

using CG::Node;
using CG::Type;

class VELCGSQEnc : public quantizers::EncoderCodegenCtx {
 public:
  VELCGSQEnc(void *block, TesStruct *S, int rounding, int overflow)
      : EncoderCodegenCtx(block, rounding, overflow), S_(S) {}
  void config() override { hasOutputFcn(true); }
  void output() override;

 private:
  Node *index(Node *var, Node *i) { return getIndexedVar(var, v(i)); }
  void setUp();
  void binarySearchLoop();
  void linearSearchLoop();
  void otherOutputs(Node *e);

  TesStruct *S_;
  Node *u_ = nullptr, *points_ = nullptr, *index_ = nullptr, *status_ = nullptr, *codeword_ = nullptr;
  Node *codebook_ = nullptr, *error_ = nullptr;
  Node *frameElems_ = nullptr;  // the loop bound: the input's width, or its current elements
  int W_ = 0, C_ = 0, N_ = 0;
};

void VELCGSQEnc::setUp() {
  const bool dialog = fromDialog(S_);
  u_ = getInputRef(0);
  points_ = dialog ? getParamRef(0) : getInputRef(1);
  if (codebookInUse(S_)) codebook_ = dialog ? getParamRef(1) : getInputRef(2);
  index_ = getOutputVar(0);
  if (codewordOn(S_)) codeword_ = getOutputVar(1);
  if (errorOn(S_)) error_ = getOutputVar(errorPort(S_));
  if (statusOn(S_)) status_ = getOutputVar(statusPort(S_));
  W_ = tqGetInputPortWidth(S_, 0);
  frameElems_ = quantizers::frameElementCount(*this, S_);
  N_ = dialog ? DSPTesCommon::GetRTPNumElements(S_, 0) : tqGetInputPortWidth(S_, 1);
  C_ = bounded(S_) ? N_ - 1 : N_ + 1;
}

void VELCGSQEnc::output() {
  setUp();
  if (binarySearch(S_))
    binarySearchLoop();
  else
    linearSearchLoop();
}

void VELCGSQEnc::binarySearchLoop() {
  Node *j = createLocal("j", 6, 1);
  beginFor(j, frameElems_);
  Node *i = createLocal("i", 6, 1), *iL = createLocal("iL", 6, 1), *iU = createLocal("iU", 6, 1);
  setIndex(iL, c(0));
  setIndex(iU, c(C_));
  beginWhile();
  whileExpr(appendBinaryOp(">", v(iU), indexOp("+", v(iL), c(1))));
  setIndex(i, indexOp("/", indexOp("+", v(iL), v(iU)), c(2)));
  Node *probe = bounded(S_) ? getIndexedVar(points_, v(i)) : getIndexedVar(points_, indexOp("-", v(i), c(1)));
  getVelBlock()->ifBegin(appendBinaryOp(higherIndexRule(S_) ? "<" : "<=", index(u_, j), probe));
  setIndex(iU, v(i));
  Else();
  setIndex(iL, v(i));
  EndIf();
  endWhile();
  castAssign(index_, v(j), v(iL));
  otherOutputs(j);
  endFor();
}

// The running index is a signed 32-bit local (an 8-bit index type could not count past its
// largest cell while scanning); it is stored to the index output after the scan.
void VELCGSQEnc::linearSearchLoop() {
  Node *i = createLocal("i", 6, 1), *k = createLocal("k", 6, 1);
  const int limit = bounded(S_) ? N_ - 1 : N_;
  beginFor(i, frameElems_);
  setIndex(k, c(0));
  beginWhile();
  whileExpr(appendBinaryOp("&&", appendBinaryOp("<", v(k), c(limit)),
                           appendBinaryOp(higherIndexRule(S_) ? ">=" : ">", index(u_, i), getIndexedVar(points_, v(k)))));
  setIndex(k, indexOp("+", v(k), c(1)));
  endWhile();
  if (bounded(S_))
    castAssign(index_, v(i), appendNode("?:", {appendBinaryOp("==", v(k), c(0)), c(0), indexOp("-", v(k), c(1))}));
  else
    castAssign(index_, v(i), v(k));
  otherOutputs(i);
  endFor();
}

void VELCGSQEnc::otherOutputs(Node *e) {
  Node *cell = index(index_, e);
  if (codeword_) castAssign(codeword_, v(e), getIndexedVar(codebook_, cell));
  if (error_) {
    const Type t = getType(tqGetOutputPortDataType(S_, errorPort(S_)));
    castAssign(error_, v(e), index(u_, e));
    Node *diff = minus(index(error_, e), castNode(getIndexedVar(codebook_, index(index_, e)), t), t);
    castAssign(error_, v(e), diff);
  }
  if (status_) {
    Node *outside = appendBinaryOp("||", appendBinaryOp("<", index(u_, e), getIndexedVar(points_, c(0))),
                                   appendBinaryOp(">", index(u_, e), getIndexedVar(points_, c(N_ - 1))));
    getVelBlock()->ifBegin(outside);
    castAssign(status_, v(e), getVelBlock()->CreateConst(true));
    Else();
    castAssign(status_, v(e), getVelBlock()->CreateConst(false));
    EndIf();
  }
}

}  // namespace

void mdlVELCG(TesStruct *S, void *cgHandle) {
  VELCGSQEnc generator(cgHandle, S, quantizers::roundingCodeOfPopup(paramInt(S, param::kRounding)),
                       paramInt(S, param::kOverflow) - 1);
  generator.constructCode();
}

}  // namespace sqenc
